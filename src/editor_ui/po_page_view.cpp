/*
 * Builds the pulse output page around a ChannelTabs control with seven columns. Six value fields
 * share the LabelPO_1 heading array, and the fault mode column has its own heading array. The Set
 * and Default buttons sit below the tabs.
 */
#include "editor_ui/po_page_view.h"

#include "editor/po_page_model.h"
#include "editor_ui/channel_tabs.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace ondrix
{

namespace
{

// The headings of the six value columns form one label array, two per
// column (one on each tab).
ChannelColumn valueColumn(int field, int column, int width)
{
    // Column k takes heading indices 2k and 2k+1, one on each tab; for example, column 3
    // (DutySteps) uses indices 6 and 7.
    return {field, QStringLiteral("LabelPO_1"), width, 2 * column};
}

} // namespace

PoPageView::PoPageView(PoPageModel &model, Prompter &prompter, QWidget *parent)
    : PageView(model, prompter, parent)
{
    // The fault mode column numbers its labCAOFaultMode headings from index 2, separately from the
    // LabelPO_1 columns.
    m_tabs = new ChannelTabs(QStringLiteral("sstPOConf"), controls(), QStringLiteral("LabelPO"),
                             {valueColumn(PoPageModel::OutputMode, 0, 120),
                              valueColumn(PoPageModel::TimeBase, 1, 80),
                              valueColumn(PoPageModel::CycleSteps, 2, 70),
                              valueColumn(PoPageModel::DutySteps, 3, 70),
                              valueColumn(PoPageModel::Offset, 4, 70),
                              valueColumn(PoPageModel::Counter, 5, 70),
                              {PoPageModel::FaultMode, QStringLiteral("labCAOFaultMode"), 80, 2}},
                             this);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(setButton(QStringLiteral("cmdCPOSetConf")));
    buttons->addWidget(defaultButton(QStringLiteral("cmdDefCPOSetConf")));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addStretch(1);
    layout->addLayout(buttons);
    refresh();
}

} // namespace ondrix
