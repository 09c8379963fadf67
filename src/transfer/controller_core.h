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
#include "monitor/mapping_tables.h"
#include "transfer/download_command.h"
#include "transfer/link_transfer_timers.h"
#include "transfer/upload_command.h"

#include <functional>

namespace ondrix
{

// The objects that talk to one controller, built in the order they depend on
// each other: both sockets, the Modbus link and the command channel, the step
// runner, the connection, the polling cycle and the link supervision, Upload
// and Download with their commands, and the mapping tables they fill. The
// window and the command-line tool each own one and add their own steps.
struct ControllerCore {
    // The Upload command's steps that belong to whoever shows the station:
    // the controller picture, then the buttons, first page and labels. Either
    // may be empty.
    struct UploadViewSteps {
        std::function<void()> refreshPicture;
        std::function<void()> afterSetting;
    };

    ControllerCore(Station &station, ReportSink &sink, Prompter &prompter, UploadViewSteps viewSteps = {});
    ~ControllerCore();

    ControllerCore(const ControllerCore &) = delete;
    ControllerCore &operator=(const ControllerCore &) = delete;

    void rebuildTables();
    // Ends a running sequence, stops both timers and closes both sockets
    // without the Disconnect sequence: for Exit and for teardown.
    void closeLinks();

    Station &station;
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
};

} // namespace ondrix
