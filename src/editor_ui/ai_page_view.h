#pragma once

#include "editor_ui/page_view.h"

namespace ondrix
{

class AiPageModel;
class ChannelTabs;

// fmeCAIConf: the AI page's channel rows on the tab control sstCAIConf, the
// (hidden) filter mode, "Set" and "Default".
class AiPageView : public PageView
{
    Q_OBJECT
public:
    AiPageView(AiPageModel &model, Prompter &prompter, QWidget *parent = nullptr);

protected:
    void refresh() override;
    void showFirstTab() override;

private:
    ChannelTabs *m_tabs = nullptr;
};

} // namespace ondrix
