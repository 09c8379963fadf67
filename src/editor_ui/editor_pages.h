#pragma once

#include "editor/page_catalog.h"

#include <QList>
#include <QPointer>
#include <QStringList>

#include <functional>

namespace ondrix
{

class PageView;

// The editor as the window sees it: one model per page of the catalogs over
// the station, and a view for each page once it is first opened (the views
// of all pages together are some thousands of widgets, about 10 MB, and a
// station uses few of them). The window takes each view into its page stack
// as it is made and asks which frame to bring to the front on a slot or MCU
// click.
// The question of a Download while pages hold entries not Set, naming them
// ("the page of slot 2").
QString unsetEntriesQuestion(const QStringList &pages);

class EditorPages
{
public:
    EditorPages(Station &station, Prompter &prompter, ReportSink &sink, StationEvents &events);
    ~EditorPages();

    PageModels &models() { return m_models; }
    // Called with each view as it is made, before its page is filled.
    void setViewMade(std::function<void(PageView *)> listener) { m_viewMade = std::move(listener); }
    // The views made so far, parentless until the window takes them.
    QList<PageView *> views() const;
    // The page's view, made now if it was not yet; null for a page without one.
    PageView *view(ConfigPage page);

    // The slot click: fills the slot's page and returns the object name of
    // the frame to bring to the front ("fmeNoModule" when it has none).
    QString openSlot(int slot);
    // The MCU picture click: fills the common IOM page, shows the boxes its
    // fill asks for, and returns its frame name.
    QString openCommonPage();

    // Before a Download: pages that hold entries not Set ask whether to Set
    // them first (Yes: each is Set, its question taken as answered; No: the
    // Download goes without them, they stay on their pages). False when the
    // engineer cancelled or a "Set" did not store: no Download then.
    bool setEntriesBeforeDownload();

private:
    Station &m_station;
    Prompter &m_prompter;
    PageModels m_models;
    QList<QPointer<PageView>> m_views;
    std::function<void(PageView *)> m_viewMade;
};

} // namespace ondrix
