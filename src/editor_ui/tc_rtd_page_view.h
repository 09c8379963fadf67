#pragma once

#include "editor_ui/page_view.h"

class QGroupBox;
class QPushButton;
class QStackedWidget;

namespace ondrix
{

class TcRtdPageModel;
class ChannelTabs;

// fmeCAISConf: the value sub-page frmCAIS_Value and the mode sub-page
// frmCAIS_Mode (with the CJC/filter frame of the thermocouple modules) in one
// place, "Mode Conf" and "Conf." on top of each other, "Set" and "Default".
class TcRtdPageView : public PageView
{
    Q_OBJECT
public:
    TcRtdPageView(TcRtdPageModel &model, Prompter &prompter, QWidget *parent = nullptr);

    bool showSubPage(SubPage which) override;

protected:
    void refresh() override;
    void showFirstTab() override;

private:
    TcRtdPageModel &m_tc;
    QStackedWidget *m_subPages = nullptr;
    ChannelTabs *m_valueTabs = nullptr;
    ChannelTabs *m_modeTabs = nullptr;
    QGroupBox *m_cjcFrame = nullptr;
    QPushButton *m_modeButton = nullptr;
    QPushButton *m_valueButton = nullptr;
};

} // namespace ondrix
