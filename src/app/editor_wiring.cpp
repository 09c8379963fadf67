/*
 * Connects the editor's pages to the main window. Page views made by the pages are added to the
 * window, and a selected slot or a request for the common page opens and shows a page. The
 * window's Download first asks the pages about entries that are not Set. storeAssignments() serves
 * as the unattended run's store step.
 */
#include "app/editor_wiring.h"

#include "app/unattended_run.h"
#include "editor/field_assignment.h"
#include "editor/silent_services.h"

#include "editor_ui/page_view.h"
#include "model/station_events.h"
#include "shell/main_window.h"

namespace ondrix
{

EditorWiring::EditorWiring(MainWindow &window, Station &station, StationEvents &events, Prompter &prompter,
                           ReportSink &sink, QObject *parent)
    : QObject(parent), m_window(window), m_station(station), m_sink(sink),
      m_pages(station, prompter, sink, events)
{
    m_pages.setViewMade([&window](PageView *view) { window.addPage(view); });
    connect(&events, &StationEvents::slotSelected, this,
            [this, &window](int slot) { window.showPage(m_pages.openSlot(slot)); });
    connect(&window, &MainWindow::commonPageRequested, this,
            [this, &window] { window.showPage(m_pages.openCommonPage()); });
    // What is typed but not Set is no part of a Download: the engineer says
    // whether it should be.
    window.setDownloadGate([this] { return m_pages.setEntriesBeforeDownload(); });
}

void EditorWiring::serve(UnattendedRun &run, const QStringList &assignments)
{
    // With no assignments, the run gets no store step.
    if (!assignments.isEmpty())
        run.setStoreStep([this, assignments] { return storeAssignments(assignments); });
}

bool EditorWiring::storeAssignments(const QStringList &assignments)
{
    QList<FieldAssignment> parsed;
    for (const QString &text : assignments) {
        const AssignmentParse p = parseFieldAssignment(text);
        // One unreadable assignment fails the whole step before anything is stored.
        if (!p.assignment)
            return false;
        parsed << *p.assignment;
    }
    // A separate PageModels, with a prompter that answers Yes and its own events object, stores
    // the values without asking the engineer and without signalling the window's listeners.
    YesPrompter yes;
    StationEvents events;
    PageModels pages({m_station, yes, m_sink, events});
    const bool ok = applyFieldAssignments(pages, m_station, parsed).ok;
    // The window's pages show what is now stored.
    for (const auto &model : m_pages.models().all())
        if (model->isFilled())
            model->fill(model->slot());
    return ok;
}

EditorWiring::~EditorWiring()
{
    // The gate's lambda holds this object, so the window must drop it before this object is
    // destroyed.
    m_window.setDownloadGate({});
}

} // namespace ondrix
