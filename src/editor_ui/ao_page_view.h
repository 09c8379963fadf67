#pragma once

#include "editor_ui/page_view.h"

class QPushButton;
class QStackedWidget;

namespace ondrix
{

class AoPageModel;
class ChannelTabs;

// fmeCAOConf: the mode sub-page frmCAOConf_Alarm and the value sub-page
// frmCAOConf_Value in one place, "Mode Conf" and "Conf." on top of each
// other switching between them, "Set" and "Default".
class AoPageView : public PageView
{
    Q_OBJECT
public:
    AoPageView(AoPageModel &model, Prompter &prompter, QWidget *parent = nullptr);

    bool showSubPage(SubPage which) override;

protected:
    void refresh() override;
    void showFirstTab() override;

private:
    AoPageModel &m_ao;
    QStackedWidget *m_subPages = nullptr;
    ChannelTabs *m_valueTabs = nullptr;
    ChannelTabs *m_modeTabs = nullptr;
    QPushButton *m_modeButton = nullptr;
    QPushButton *m_valueButton = nullptr;
};

} // namespace ondrix
