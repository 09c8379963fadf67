/*
 * Lays out the common IOM page as a grid. The top row holds headings for the Redundancy and
 * BreakLine fields, and below it each slot gets a labelled row with one control per field, made
 * through the page's controls. A Set button sits at the bottom right. The constructor ends with
 * refresh, so the combos show the model's cells before the view is first shown.
 */
#include "editor_ui/common_iom_page_view.h"

#include "editor/common_iom_page_model.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ondrix
{

CommonIomPageView::CommonIomPageView(CommonIomPageModel &model, Prompter &prompter, QWidget *parent)
    : PageView(model, prompter, parent)
{
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(6);
    auto *duplexHeading = new QLabel(model.field(CommonIomPageModel::Redundancy).heading, this);
    duplexHeading->setObjectName(QStringLiteral("lblDuplexMode"));
    auto *breakLineHeading = new QLabel(model.field(CommonIomPageModel::BreakLine).heading, this);
    breakLineHeading->setObjectName(QStringLiteral("lblBreakLine"));
    grid->addWidget(duplexHeading, 0, 1);
    grid->addWidget(breakLineHeading, 0, 2);
    for (int slot = 0; slot < CommonIomPageModel::kRows; ++slot) {
        auto *label = new QLabel(QStringLiteral("IOM_%1").arg(slot), this);
        label->setObjectName(QStringLiteral("lbSolt_%1").arg(slot));
        grid->addWidget(label, slot + 1, 0);
        // Each control goes into grid column field + 1, so its column follows the field's enum
        // value, while the headings above sit fixed in columns 1 and 2.
        for (int field : {int(CommonIomPageModel::Redundancy), int(CommonIomPageModel::BreakLine)}) {
            QWidget *combo = controls().create(field, slot, this);
            combo->setMinimumWidth(110);
            grid->addWidget(combo, slot + 1, field + 1);
        }
    }
    // Column 3 takes all spare width, so the label and combo columns keep their natural size at
    // the left.
    grid->setColumnStretch(3, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(setButton(QStringLiteral("Command4")));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addLayout(buttons);
    // Copies the model's cells into the new combos; without it they would stay empty until the
    // model next changes.
    refresh();
}

} // namespace ondrix
