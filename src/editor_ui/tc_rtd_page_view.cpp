/*
 * Builds the TC/RTD page as a stack with two sub-pages. Index 0 holds the value ChannelTabs. Index
 * 1 holds the mode ChannelTabs next to a group box with the Cjc and Transformer controls. Both tab
 * sets and the box's controls are created through the page's controls(). Which sub-page is shown
 * is kept in the model: the two buttons only call showModeSubPage/showValueSubPage on it, and
 * refresh() reads modeSubPageShown() to pick the stack index and the visible button. The
 * constructor ends with a refresh() so the first view matches the model.
 */
#include "editor_ui/tc_rtd_page_view.h"

#include "editor/tc_rtd_page_model.h"
#include "editor_ui/channel_tabs.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace ondrix
{

TcRtdPageView::TcRtdPageView(TcRtdPageModel &model, Prompter &prompter, QWidget *parent)
    : PageView(model, prompter, parent), m_tc(model)
{
    m_subPages = new QStackedWidget(this);

    auto *valuePage = new QWidget(m_subPages);
    valuePage->setObjectName(QStringLiteral("frmCAIS_Value"));
    // Each entry names a field of the model, the object name of its column label and a number for
    // that column.
    m_valueTabs = new ChannelTabs(QStringLiteral("sstCAISConf"), controls(), QStringLiteral("lbCAISChannel"),
                                  {{TcRtdPageModel::RangeCode, QStringLiteral("lbCAIS_Range"), 210},
                                   {TcRtdPageModel::ScaleLow, QStringLiteral("lbCAISScaleLowRange"), 80},
                                   {TcRtdPageModel::ScaleHigh, QStringLiteral("lbCAISScaleHighRange"), 80},
                                   {TcRtdPageModel::LowAlarm, QStringLiteral("labCAISLowAlarm"), 80},
                                   {TcRtdPageModel::HighAlarm, QStringLiteral("labCAISHighAlarm"), 80},
                                   {TcRtdPageModel::AlarmMode, QStringLiteral("lblCAISAlarmMode"), 85}},
                                  valuePage);
    auto *valueLayout = new QVBoxLayout(valuePage);
    valueLayout->setContentsMargins(0, 0, 0, 0);
    valueLayout->addWidget(m_valueTabs);

    auto *modePage = new QWidget(m_subPages);
    modePage->setObjectName(QStringLiteral("frmCAIS_Mode"));
    m_modeTabs = new ChannelTabs(
        QStringLiteral("sstCAISConf_Mode"), controls(), QStringLiteral("lbCAISChannel_Mode"),
        {{TcRtdPageModel::BreakLine, QStringLiteral("lbCAIS_PreChBreakLineMode"), 120}}, modePage);
    m_cjcFrame = new QGroupBox(modePage);
    m_cjcFrame->setObjectName(QStringLiteral("frmCJCSetting"));
    // The headings come from the model's field descriptions. Both labels are also registered with
    // controls() through addFieldLabel.
    auto *cjcLabel = new QLabel(model.field(TcRtdPageModel::Cjc).heading, m_cjcFrame);
    cjcLabel->setObjectName(QStringLiteral("LblCJC"));
    auto *filterLabel = new QLabel(model.field(TcRtdPageModel::Transformer).heading, m_cjcFrame);
    filterLabel->setObjectName(QStringLiteral("LblTransformer"));
    controls().addFieldLabel(TcRtdPageModel::Cjc, cjcLabel);
    controls().addFieldLabel(TcRtdPageModel::Transformer, filterLabel);
    auto *cjcGrid = new QGridLayout(m_cjcFrame);
    cjcGrid->addWidget(cjcLabel, 0, 0);
    // Both controls are created with index 0, unlike the per-channel columns of the tabs.
    cjcGrid->addWidget(controls().create(TcRtdPageModel::Cjc, 0, m_cjcFrame), 0, 1);
    cjcGrid->addWidget(filterLabel, 1, 0);
    cjcGrid->addWidget(controls().create(TcRtdPageModel::Transformer, 0, m_cjcFrame), 1, 1);
    auto *modeLayout = new QHBoxLayout(modePage);
    modeLayout->setContentsMargins(0, 0, 0, 0);
    modeLayout->addWidget(m_modeTabs, 1);
    // The tabs take the spare width; the box stays its own size at the top.
    modeLayout->addWidget(m_cjcFrame, 0, Qt::AlignTop);

    // The order of addWidget fixes index 0 as the value sub-page and 1 as the mode sub-page;
    // refresh() relies on these indexes.
    m_subPages->addWidget(valuePage);
    m_subPages->addWidget(modePage);

    m_modeButton = new QPushButton(QStringLiteral("Mode Conf"), this);
    m_modeButton->setObjectName(QStringLiteral("cmdSensorModeSetting"));
    m_valueButton = new QPushButton(QStringLiteral("Conf."), this);
    m_valueButton->setObjectName(QStringLiteral("cmdSensorValueSetting"));
    // The buttons change only the model, and the view follows in refresh().
    connect(m_modeButton, &QPushButton::clicked, &m_tc, &TcRtdPageModel::showModeSubPage);
    connect(m_valueButton, &QPushButton::clicked, &m_tc, &TcRtdPageModel::showValueSubPage);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_modeButton);
    buttons->addWidget(m_valueButton);
    buttons->addStretch(1);
    buttons->addWidget(setButton(QStringLiteral("cmdCAISSetConf")));
    buttons->addWidget(defaultButton(QStringLiteral("cmdCAISDefault")));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_subPages);
    layout->addStretch(1);
    layout->addLayout(buttons);
    refresh();
}

void TcRtdPageView::refresh()
{
    PageView::refresh();
    // Both tab sets take the same layout from the model, so their channel tabs stay in step.
    m_valueTabs->applyLayout(model().layout());
    m_modeTabs->applyLayout(model().layout());
    const bool modes = m_tc.modeSubPageShown();
    m_subPages->setCurrentIndex(modes ? 1 : 0);
    // Shown only when the model is filled and thermocouple() is true.
    m_cjcFrame->setVisible(m_tc.isFilled() && m_tc.thermocouple());
    // The two buttons lie on top of each other: the one in front leads to
    // the other sub-page.
    m_modeButton->setVisible(!modes);
    m_valueButton->setVisible(modes);
}

void TcRtdPageView::showFirstTab()
{
    // Resets both tab sets, including the one on the hidden sub-page.
    m_valueTabs->setCurrentIndex(0);
    m_modeTabs->setCurrentIndex(0);
}

// Switching always succeeds, since it only sets the model's state; the view follows in refresh().
bool TcRtdPageView::showSubPage(SubPage which)
{
    if (which == SubPage::Mode)
        m_tc.showModeSubPage();
    else
        m_tc.showValueSubPage();
    return true;
}

} // namespace ondrix
