#pragma once

#include "monitor/table_actions.h"
#include "shell/closable_prompter.h"
#include "shell/settings_commands.h"
#include "shell/shell_session.h"
#include "transfer/controller_core.h"

namespace ondrix
{

class MainWindow;

// The working parts of the engineering tool behind its window, built from
// the run's Station, its events, the Prompter and the window's report sink in
// the order they depend on each other: the controller core with the prompter
// that Exit silences, the settings commands, the table actions and the
// session that carries out the window's online commands. Each is wired to
// the window here; the window itself hands out none of them.
class ToolAssembly
{
public:
    ToolAssembly(MainWindow &window, Station &station, StationEvents &events, Prompter &prompter,
                 ReportSink &sink);

    ToolAssembly(const ToolAssembly &) = delete;
    ToolAssembly &operator=(const ToolAssembly &) = delete;

    ClosablePrompter corePrompter;
    ControllerCore core;
    SettingsCommands settings;
    TableActions tableActions;
    ShellSession session;
};

} // namespace ondrix
