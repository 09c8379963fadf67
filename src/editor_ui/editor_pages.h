#pragma once

#include "editor/page_catalog.h"

#include <QList>
#include <QPointer>

namespace ondrix
{

class PageView;

// The editor as the window sees it: one model and one view per page of the
// catalogs over the station. The window takes the views into its page stack
// and asks which frame to bring to the front on a slot or MCU click.
class EditorPages
{
public:
    EditorPages(Station &station, Prompter &prompter, ReportSink &sink, StationEvents &events);
    ~EditorPages();

    PageModels &models() { return m_models; }
    // The views, parentless until the window takes them.
    QList<PageView *> views() const;
    PageView *view(ConfigPage page) const;

    // The slot click: fills the slot's page and returns the object name of
    // the frame to bring to the front ("fmeNoModule" when it has none).
    QString openSlot(int slot);
    // The MCU picture click: fills the common IOM page, shows the boxes its
    // fill asks for, and returns its frame name.
    QString openCommonPage();

private:
    Prompter &m_prompter;
    PageModels m_models;
    QList<QPointer<PageView>> m_views;
};

} // namespace ondrix
