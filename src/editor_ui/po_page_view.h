#pragma once

#include "editor_ui/page_view.h"

namespace ondrix
{

class ChannelTabs;
class PoPageModel;

// fmePOIOMConf: the sixteen channel rows on the tabs "Ch0~Ch7" and
// "Ch8~Ch15" of sstPOConf (both always shown; a fill keeps the selected
// tab), "Set" and "Default".
class PoPageView : public PageView
{
    Q_OBJECT
public:
    PoPageView(PoPageModel &model, Prompter &prompter, QWidget *parent = nullptr);

private:
    ChannelTabs *m_tabs = nullptr;
};

} // namespace ondrix
