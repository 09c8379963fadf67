#pragma once

#include "cli/cli_options.h"
#include "cli/stderr_prompter.h"
#include "cli/stderr_report_sink.h"
#include "cli/trace_file.h"
#include "link/traffic_capture.h"
#include "model/station.h"
#include "transfer/controller_core.h"

#include <QObject>
#include <QTextStream>
#include <QTimer>

#include <array>
#include <optional>
#include <utility>
#include <vector>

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
    ControllerCore &core() { return m_core; }

signals:
    void done(int exitCode);

private:
    void onConnected(bool ok);
    void runCommand();
    void onUploadFinished(const UploadResult &result);
    void onDownloadFinished(const DownloadResult &result);
    void setAndDownload(const UploadResult &result);
    // `inserted`: the modules the controller has, when an Upload read them.
    void loadFileAndDownload(const std::optional<std::array<QString, kUsedSlots>> &inserted = std::nullopt);
    // Unmarks the file's slots whose module is not the one inserted.
    void skipOtherModules(const std::array<QString, kUsedSlots> &inserted);
    void runDownload();
    // A Download the lost connection ended: the slot it was writing, and
    // the slots written and not written.
    void reportCutDownload(const DownloadResult &result);
    void snapshotAndDownload(const UploadResult &result);
    void compareWithFile(const UploadResult &result);
    void startCycles(int cycles);
    void onTickFinished(int stateDone);
    void onReadEnded(LiveTable table, PollReadOutcome outcome);
    void onWriteEnded(uint16_t tid, const RequestEnd &end);
    void afterCycles();
    void writeOutput();
    void printTables();
    void finish(int exitCode);
    // The cause of the last failed request, after the failure texts.
    void printCause();

    CliOptions m_options;
    QTextStream &m_out;
    QTextStream &m_err;
    StderrReportSink m_sink;
    StderrPrompter m_prompter;
    TraceFile m_trace;
    Station m_station;
    ControllerCore m_core;
    TrafficCapture m_capture;
    QTimer m_echoWait;
    int m_cycles = 0;
    int m_cyclesLeft = 0;
    // After the last cycle: waiting for the outcome of its last live read.
    bool m_afterLastRead = false;
    // Each way a read of the cycles failed, with how often it did.
    std::vector<std::pair<QString, int>> m_readFailures;
    bool m_transferFailed = false;
    bool m_setApplied = false;
    bool m_downloadRunning = false;
    // download: slots of the file left unwritten for another module.
    bool m_slotsSkipped = false;
    // download: the Upload that reads the station for its snapshot runs.
    bool m_uploadForSnapshot = false;
    bool m_finished = false;
};

} // namespace ondrix
