#pragma once

#include "editor_ui/page_view.h"

namespace ondrix
{

class PiPageModel;

// fmePIIOMConf: eight channel rows (input mode, edge trigger, impedance, LPF
// mode) under their headings, the module's LPF interval box, "Set" and
// "Default".
class PiPageView : public PageView
{
    Q_OBJECT
public:
    PiPageView(PiPageModel &model, Prompter &prompter, QWidget *parent = nullptr);
};

} // namespace ondrix
