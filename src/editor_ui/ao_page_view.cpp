/*
 * Builds the AO page as two stacked sub-pages: modes at index 0 and values at index 1. Each
 * sub-page has its own two-tab ChannelTabs over the same controls object. The Mode Conf and Conf.
 * buttons only ask the model to switch. refresh reads the model's current sub-page, selects that
 * stack page and shows the button that leads to the other sub-page. Both tab sets get the model's
 * row layout on every refresh, so the hidden sub-page stays in step with the channel count.
 */
#include "editor_ui/ao_page_view.h"

#include "editor/ao_page_model.h"
#include "editor_ui/channel_tabs.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace ondrix
{

AoPageView::AoPageView(AoPageModel &model, Prompter &prompter, QWidget *parent)
    : PageView(model, prompter, parent), m_ao(model)
{
    m_subPages = new QStackedWidget(this);

    auto *modePage = new QWidget(m_subPages);
    modePage->setObjectName(QStringLiteral("frmCAOConf_Alarm"));
    m_modeTabs =
        new ChannelTabs(QStringLiteral("sstCAOConf_Mode"), controls(), QStringLiteral("lbCAOModeChannel"),
                        {{AoPageModel::PowerOnMode, QStringLiteral("labCAOPowerOnMode"), 110},
                         {AoPageModel::FaultMode, QStringLiteral("labCAOFaultMode"), 110},
                         {AoPageModel::BreakLine, QStringLiteral("lbCAO_PreChBreakLineMode"), 120}},
                        modePage);
    auto *modeLayout = new QVBoxLayout(modePage);
    modeLayout->setContentsMargins(0, 0, 0, 0);
    modeLayout->addWidget(m_modeTabs);

    auto *valuePage = new QWidget(m_subPages);
    valuePage->setObjectName(QStringLiteral("frmCAOConf_Value"));
    m_valueTabs = new ChannelTabs(QStringLiteral("sstCAOConf"), controls(), QStringLiteral("lbCAOChannel"),
                                  {{AoPageModel::RangeCode, QStringLiteral("lbCAO_Range"), 160},
                                   {AoPageModel::PowerOn, QStringLiteral("labCAOPowerOn"), 90},
                                   {AoPageModel::Safe, QStringLiteral("labCAOSafe"), 90},
                                   {AoPageModel::LowAlarm, QStringLiteral("labCAOLowAlarm"), 90},
                                   {AoPageModel::HighAlarm, QStringLiteral("labCAOHighAlarm"), 90},
                                   {AoPageModel::AlarmMode, QStringLiteral("lblCAOAlarmMode"), 90}},
                                  valuePage);
    auto *valueLayout = new QVBoxLayout(valuePage);
    valueLayout->setContentsMargins(0, 0, 0, 0);
    valueLayout->addWidget(m_valueTabs);

    // The order matters: refresh maps the value sub-page to stack index 1 and the mode sub-page to
    // index 0.
    m_subPages->addWidget(modePage);
    m_subPages->addWidget(valuePage);

    m_modeButton = new QPushButton(QStringLiteral("Mode Conf"), this);
    m_modeButton->setObjectName(QStringLiteral("cmdCAOModeConf"));
    m_valueButton = new QPushButton(QStringLiteral("Conf."), this);
    m_valueButton->setObjectName(QStringLiteral("cmdCAOAllConf"));
    // The buttons go straight to the model; the stack and the buttons change only in refresh.
    connect(m_modeButton, &QPushButton::clicked, &m_ao, &AoPageModel::showModeSubPage);
    connect(m_valueButton, &QPushButton::clicked, &m_ao, &AoPageModel::showValueSubPage);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_modeButton);
    buttons->addWidget(m_valueButton);
    buttons->addStretch(1);
    buttons->addWidget(setButton(QStringLiteral("cmdCAOSetConf")));
    buttons->addWidget(defaultButton(QStringLiteral("cmdCAODefault")));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_subPages);
    layout->addStretch(1);
    layout->addLayout(buttons);
    refresh();
}

void AoPageView::refresh()
{
    PageView::refresh();
    // Both tab sets are laid out, including the one on the hidden sub-page, so switching never
    // shows stale tabs or headings.
    m_valueTabs->applyLayout(model().layout());
    m_modeTabs->applyLayout(model().layout());
    const bool values = m_ao.valueSubPageShown();
    m_subPages->setCurrentIndex(values ? 1 : 0);
    // The two buttons lie on top of each other: the one in front leads to
    // the other sub-page.
    m_modeButton->setVisible(values);
    m_valueButton->setVisible(!values);
}

void AoPageView::showFirstTab()
{
    // Both tab sets go back to their first tab, including the one on the hidden sub-page.
    m_valueTabs->setCurrentIndex(0);
    m_modeTabs->setCurrentIndex(0);
}

bool AoPageView::showSubPage(SubPage which)
{
    // Any request other than Mode opens the values; every request returns true.
    if (which == SubPage::Mode)
        m_ao.showModeSubPage();
    else
        m_ao.showValueSubPage();
    return true;
}

} // namespace ondrix
