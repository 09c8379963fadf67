#include "app/editor_wiring.h"

#include "editor_ui/page_view.h"
#include "model/station_events.h"
#include "shell/main_window.h"

namespace ondrix
{

EditorWiring::EditorWiring(MainWindow &window, Station &station, StationEvents &events, Prompter &prompter,
                           ReportSink &sink, QObject *parent)
    : QObject(parent), m_pages(station, prompter, sink, events)
{
    m_pages.setViewMade([&window](PageView *view) { window.addPage(view); });
    connect(&events, &StationEvents::slotSelected, this,
            [this, &window](int slot) { window.showPage(m_pages.openSlot(slot)); });
    connect(&window, &MainWindow::commonPageRequested, this,
            [this, &window] { window.showPage(m_pages.openCommonPage()); });
}

} // namespace ondrix
