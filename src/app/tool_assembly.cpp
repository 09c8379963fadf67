/*
 * Builds the tool's parts in member declaration order, so corePrompter exists before the core and
 * the session that take it. It then attaches the window's mapping tables to the core's tables and
 * connects the settings commands to the window.
 */
#include "app/tool_assembly.h"

#include "monitor/mapping_table_view.h"
#include "shell/main_window.h"
#include "shell/settings_wiring.h"

namespace ondrix
{

ToolAssembly::ToolAssembly(MainWindow &window, Station &station, StationEvents &events, Prompter &prompter,
                           ReportSink &sink)
    : corePrompter(prompter), core(station, events, sink, corePrompter),
      settings(station, events, prompter, sink, window.programFolder()),
      tableActions(window.mappingTables(), core.tables, core.link, station, corePrompter),
      session(window, core, corePrompter)
{
    window.mappingTables().attach(&core.tables);
    connectSettingsCommands(window, settings);
}

} // namespace ondrix
