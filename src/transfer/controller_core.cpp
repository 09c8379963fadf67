#include "transfer/controller_core.h"

namespace ondrix
{

ControllerCore::ControllerCore(Station &station, ReportSink &sink, Prompter &prompter,
                               UploadViewSteps viewSteps)
    : station(station), link(modbusSocket, station, tables.liveValues(), prompter),
      command(commandSocket, station, prompter), runner(link, command, sink, prompter),
      connection(link, command, runner, station, tables, sink, prompter),
      poller(link, connection, station, tables, prompter), supervisor(link, command, connection, poller),
      timers(poller, supervisor), upload(station, link, runner, sink, prompter),
      download(station, link, runner, timers, sink, prompter),
      uploadCommand(upload, station, timers,
                    {std::move(viewSteps.refreshPicture), [this] { rebuildTables(); },
                     std::move(viewSteps.afterSetting)}),
      downloadCommand(download, [this] { rebuildTables(); })
{
}

ControllerCore::~ControllerCore()
{
    closeLinks();
}

void ControllerCore::closeLinks()
{
    // A sequence still running must not send on, or store into, what is
    // being closed.
    runner.abort();
    poller.Timer1().stop();
    supervisor.stop();
    modbusSocket.close();
    commandSocket.close();
    link.reset();
}

void ControllerCore::rebuildTables()
{
    tables.BuildMappingTables(station, 0);
}

} // namespace ondrix
