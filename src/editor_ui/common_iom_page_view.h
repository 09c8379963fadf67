#pragma once

#include "editor_ui/page_view.h"

namespace ondrix
{

class CommonIomPageModel;

// fmeIOMPoolConf: one row per slot (IOM_0 .. IOM_7) with its Duplex Mode and
// Break Line combos, and "Set" (Command4).
class CommonIomPageView : public PageView
{
    Q_OBJECT
public:
    CommonIomPageView(CommonIomPageModel &model, Prompter &prompter, QWidget *parent = nullptr);
};

} // namespace ondrix
