#include "app/editor_wiring.h"

#include "editor_ui/page_view.h"
#include "shell/main_window.h"

namespace ondrix
{

EditorWiring::EditorWiring(MainWindow &window, StationEvents &events)
    : m_pages(window.station(), window.prompter(), window.reportSink(), events)
{
    for (PageView *view : m_pages.views())
        window.addPage(view);
    window.setSlotPageHandler([this, &window](int slot) { window.showPage(m_pages.openSlot(slot)); });
    window.setMcuPageHandler([this, &window](int) { window.showPage(m_pages.openCommonPage()); });
}

} // namespace ondrix
