/*
 * Builds the digital output page as two tabs, one for the safe (fault) value and one for the
 * power-on value. patternTab makes each tab from a page-level mode field and a per-channel pattern
 * field, with Set and Default below the tabs. After each fill of the model, showFirstTab brings
 * the first tab back to the front.
 */
#include "editor_ui/do_page_view.h"

#include "editor/do_page_model.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace ondrix
{

namespace
{

// Check boxes per grid row: channel i goes to row i / 8, column i % 8, so channel 11 lands in row
// 1, column 3.
constexpr int kBoxesPerRow = 8;

} // namespace

DoPageView::DoPageView(DoPageModel &model, Prompter &prompter, QWidget *parent)
    : PageView(model, prompter, parent)
{
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("sstDOConf"));
    m_tabs->addTab(patternTab(DoPageModel::SafeMode, QStringLiteral("Fault Mode"), DoPageModel::SafeValue),
                   QStringLiteral("Fault Value"));
    m_tabs->addTab(
        patternTab(DoPageModel::PowerOnMode, QStringLiteral("PowerOn Mode"), DoPageModel::PowerOnValue),
        QStringLiteral("PowerOn Value"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(setButton(QStringLiteral("cmdSetDOConf")));
    buttons->addWidget(defaultButton(QStringLiteral("cmdCDODefault")));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addStretch(1);
    layout->addLayout(buttons);
    refresh();
}

QWidget *DoPageView::patternTab(int modeField, const QString &frameCaption, int patternField)
{
    // The tab is made without a parent; addTab in the constructor reparents it into m_tabs.
    auto *tab = new QWidget;
    auto *frame = new QGroupBox(frameCaption, tab);
    auto *frameLayout = new QHBoxLayout(frame);
    frameLayout->addWidget(controls().create(modeField, 0, frame));
    frameLayout->addStretch(1);

    auto *grid = new QGridLayout;
    for (int i = 0; i < DoPageModel::kRows; ++i) {
        QWidget *box = controls().create(patternField, i, tab);
        // Only a check box gets the channel caption; a control of another kind is placed without
        // one.
        if (auto *check = qobject_cast<QCheckBox *>(box))
            check->setText(QStringLiteral("Ch%1").arg(i));
        grid->addWidget(box, i / kBoxesPerRow, i % kBoxesPerRow);
    }

    auto *layout = new QVBoxLayout(tab);
    layout->addWidget(frame);
    layout->addLayout(grid);
    layout->addStretch(1);
    return tab;
}

void DoPageView::showFirstTab()
{
    m_tabs->setCurrentIndex(0);
}

} // namespace ondrix
