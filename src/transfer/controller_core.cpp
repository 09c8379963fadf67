#include "transfer/controller_core.h"

#include "transfer/link_loss.h"

namespace ondrix
{

ControllerCore::ControllerCore(Station &station, ReportSink &sink, Prompter &prompter)
    : ControllerCore(station, std::make_unique<StationEvents>(), nullptr, sink, prompter)
{
}

ControllerCore::ControllerCore(Station &station, StationEvents &events, ReportSink &sink, Prompter &prompter)
    : ControllerCore(station, nullptr, &events, sink, prompter)
{
}

ControllerCore::ControllerCore(Station &station, std::unique_ptr<StationEvents> ownEvents,
                               StationEvents *runEvents, ReportSink &sink, Prompter &prompter)
    : m_ownEvents(std::move(ownEvents)), station(station), events(runEvents ? *runEvents : *m_ownEvents),
      link(modbusSocket, station, tables.liveValues(), prompter), command(commandSocket, station, prompter),
      runner(link, command, sink, prompter),
      connection(link, command, runner, station, tables, sink, prompter),
      poller(link, connection, station, tables, prompter), supervisor(link, command, connection, poller),
      timers(poller, supervisor), upload(station, link, runner, sink, prompter),
      download(station, link, runner, timers, sink, prompter),
      uploadCommand(upload, station, timers, {{}, {}, [this] { emit events.stationReplaced(); }}),
      downloadCommand(download, [this] { rebuildTables(); })
{
    // The tables go with the core: a run's events may outlive it.
    QObject::connect(&events, &StationEvents::stationReplaced, &tables, [this] { rebuildTables(); });
    // A lost link keeps the station; what the engineer has not downloaded is
    // named in the event log.
    QObject::connect(&connection, &ControllerConnection::linkLost, &tables,
                     [this, &sink] { sink.report(keepStationOnLinkLoss(this->station), true); });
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
