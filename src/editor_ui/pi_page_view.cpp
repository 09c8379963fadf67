/*
 * Lays out the pulse input page as a grid with a heading row and one row per channel, where each
 * row holds a label and four channel controls. Every column pairs a field with its heading's index
 * in the lbPI array and a minimum width. Below the grid sit the page-level LPF interval box and
 * its heading, which the controls show and enable with that field, and then Set and Default.
 */
#include "editor_ui/pi_page_view.h"

#include "editor/pi_page_model.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <iterator>

namespace ondrix
{

namespace
{

// One grid column: the channel field, the index of its heading in lbPI, and the minimum width of
// its controls.
struct PiColumn {
    int field;
    int headingIndex; // of the heading array lbPI
    int width;
};

const QString kFilterToolTip = QStringLiteral("Time period to update frequency");

} // namespace

PiPageView::PiPageView(PiPageModel &model, Prompter &prompter, QWidget *parent)
    : PageView(model, prompter, parent)
{
    // Heading index 2 goes to the interval heading below the grid, and index 3 is not used on this
    // page.
    const PiColumn columns[] = {{PiPageModel::InputMode, 0, 130},
                                {PiPageModel::EdgeTrigger, 1, 100},
                                {PiPageModel::Impedance, 4, 100},
                                {PiPageModel::LpfMode, 5, 90}};
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(6);
    for (int c = 0; c < int(std::size(columns)); ++c) {
        auto *heading = new QLabel(model.field(columns[c].field).heading, this);
        heading->setObjectName(QStringLiteral("lbPI_%1").arg(columns[c].headingIndex));
        // Both filter columns, impedance and LPF mode, get the update-period tool tip.
        if (columns[c].field == PiPageModel::Impedance || columns[c].field == PiPageModel::LpfMode)
            heading->setToolTip(kFilterToolTip);
        grid->addWidget(heading, 0, c + 1);
    }
    for (int row = 0; row < PiPageModel::kRows; ++row) {
        auto *label = new QLabel(QStringLiteral("Ch%1").arg(row), this);
        label->setObjectName(QStringLiteral("Label13_%1").arg(row));
        grid->addWidget(label, row + 1, 0);
        // Through sync, the channel label is shown with its row and disabled when the page is
        // read-only.
        controls().addRowWidget(row, label);
        for (int c = 0; c < int(std::size(columns)); ++c) {
            QWidget *control = controls().create(columns[c].field, row, this);
            control->setMinimumWidth(columns[c].width);
            grid->addWidget(control, row + 1, c + 1);
        }
    }
    // The column after the last control takes the spare width, keeping the controls packed at the
    // left; with four columns that is grid column 5.
    grid->setColumnStretch(int(std::size(columns)) + 1, 1);

    auto *intervalHeading = new QLabel(model.field(PiPageModel::LpfInterval).heading, this);
    intervalHeading->setObjectName(QStringLiteral("lbPI_2"));
    // Row 0 addresses the cell of this page-level field.
    QWidget *interval = controls().create(PiPageModel::LpfInterval, 0, this);
    interval->setToolTip(QStringLiteral("Unit: 0.001 ms"));
    interval->setMinimumWidth(90);
    // The heading is shown and enabled together with the interval field.
    controls().addFieldLabel(PiPageModel::LpfInterval, intervalHeading);
    auto *intervalRow = new QHBoxLayout;
    intervalRow->addWidget(intervalHeading);
    intervalRow->addWidget(interval);
    intervalRow->addStretch(1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(setButton(QStringLiteral("cmdCPISetConf")));
    buttons->addWidget(defaultButton(QStringLiteral("cmdCPIDefConf")));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addLayout(intervalRow);
    layout->addStretch(1);
    layout->addLayout(buttons);
    refresh();
}

} // namespace ondrix
