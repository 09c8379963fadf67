#pragma once

#include "editor_ui/page_view.h"

class QTabWidget;

namespace ondrix
{

class DoPageModel;

// fmeDigitalOut: the tabs "Fault Value" and "PowerOn Value" of sstDOConf,
// each a mode frame above 32 check boxes, then "Set" and "Default".
class DoPageView : public PageView
{
    Q_OBJECT
public:
    DoPageView(DoPageModel &model, Prompter &prompter, QWidget *parent = nullptr);

protected:
    void showFirstTab() override;

private:
    QWidget *patternTab(int modeField, const QString &frameCaption, int patternField);

    QTabWidget *m_tabs = nullptr;
};

} // namespace ondrix
