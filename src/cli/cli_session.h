#pragma once

#include "cli/cli_options.h"
#include "cli/stderr_report_sink.h"
#include "cli/trace_file.h"
#include "link/command_channel.h"
#include "link/controller_connection.h"
#include "link/link_supervisor.h"
#include "link/modbus_link.h"
#include "link/monitor_poller.h"
#include "link/step_runner.h"
#include "link/tcp_link_socket.h"
#include "model/station.h"
#include "monitor/mapping_tables.h"
#include "transfer/link_transfer_timers.h"
#include "transfer/transfer_commands.h"

#include <QObject>
#include <QTextStream>
#include <QTimer>

namespace ondrix
{

// One run of ondrix40-cli: connect, the command, disconnect. Everything runs
// on the event loop; done() carries the exit code.
class CliSession : public QObject
{
    Q_OBJECT
public:
    CliSession(const CliOptions &options, QTextStream &out, QTextStream &err, QObject *parent = nullptr);

    // Opens the trace file and starts connecting. done() follows.
    void start();

signals:
    void done(int exitCode);

private:
    void onConnected(bool ok);
    void runCommand();
    void onUploadFinished(const UploadResult &result);
    void onDownloadFinished(const DownloadResult &result);
    void startCycles(int cycles);
    void onTickFinished(int stateDone);
    void afterCycles();
    void writeOutput();
    void printTables();
    void finish(int exitCode);

    CliOptions m_options;
    QTextStream &m_out;
    QTextStream &m_err;
    StderrReportSink m_sink;
    StderrPrompter m_prompter;
    TraceFile m_trace;
    Station m_station;
    MappingTables m_tables;
    TcpLinkSocket m_modbusSocket;
    TcpLinkSocket m_commandSocket;
    ModbusLink m_link;
    CommandChannel m_command;
    StepRunner m_runner;
    ControllerConnection m_connection;
    MonitorPoller m_poller;
    LinkSupervisor m_supervisor;
    LinkTransferTimers m_timers;
    UploadSequence m_upload;
    DownloadSequence m_download;
    UploadCommand m_uploadCommand;
    DownloadCommand m_downloadCommand;
    QTimer m_echoWait;
    int m_cyclesLeft = 0;
    bool m_transferFailed = false;
    bool m_finished = false;
};

} // namespace ondrix
