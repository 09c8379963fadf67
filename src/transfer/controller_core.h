#pragma once

#include "link/command_channel.h"
#include "link/controller_connection.h"
#include "link/link_supervisor.h"
#include "link/modbus_link.h"
#include "link/monitor_poller.h"
#include "link/step_runner.h"
#include "link/tcp_link_socket.h"
#include "model/prompter.h"
#include "model/report_sink.h"
#include "model/station.h"
#include "model/station_events.h"
#include "monitor/mapping_tables.h"
#include "transfer/download_command.h"
#include "transfer/link_transfer_timers.h"
#include "transfer/upload_command.h"

#include <memory>

namespace ondrix
{

// The objects that talk to one controller, built in the order they depend on
// each other: both sockets, the Modbus link and the command channel, the step
// runner, the connection, the polling cycle and the link supervision, Upload
// and Download with their commands, and the mapping tables they fill. The
// engineering tool and the command-line tool each build one.
//
// An Upload's follow-up, once ConfigReal is copied to ConfigSetting, tells the
// station's events that the station was replaced. The mapping tables listen
// and rebuild; whoever shows the station listens too.
struct ControllerCore {
private:
    // The command-line tool has no events of its own: the core keeps them.
    std::unique_ptr<StationEvents> m_ownEvents;

public:
    ControllerCore(Station &station, ReportSink &sink, Prompter &prompter);
    ControllerCore(Station &station, StationEvents &events, ReportSink &sink, Prompter &prompter);
    ~ControllerCore();

    ControllerCore(const ControllerCore &) = delete;
    ControllerCore &operator=(const ControllerCore &) = delete;

    void rebuildTables();
    // Ends a running sequence, stops both timers and closes both sockets
    // without the Disconnect sequence: for Exit and for teardown.
    void closeLinks();

    Station &station;
    StationEvents &events;
    MappingTables tables;
    TcpLinkSocket modbusSocket;
    TcpLinkSocket commandSocket;
    ModbusLink link;
    CommandChannel command;
    StepRunner runner;
    ControllerConnection connection;
    MonitorPoller poller;
    LinkSupervisor supervisor;
    LinkTransferTimers timers;
    UploadSequence upload;
    DownloadSequence download;
    UploadCommand uploadCommand;
    DownloadCommand downloadCommand;

private:
    ControllerCore(Station &station, std::unique_ptr<StationEvents> ownEvents, StationEvents *runEvents,
                   ReportSink &sink, Prompter &prompter);
};

} // namespace ondrix
