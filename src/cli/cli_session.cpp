#include "cli/cli_session.h"

#include "cli/change_review.h"
#include "cli/hart_command.h"
#include "cli/set_command.h"
#include "link/controller_text.h"
#include "link/output_writes.h"
#include "model/conversions.h"
#include "model/record_operations.h"
#include "monitor/summary_export.h"
#include "settings/settings_file.h"

#include <algorithm>

namespace ondrix
{

namespace
{

// How long a single output write waits for the controller's echo before the
// connection is closed.
constexpr int kEchoWaitMs = 500;

QString pollReadName(LiveTable read)
{
    const MonitorTable table = MappingTables::monitorTable(read);
    switch (table) {
    case MonitorTable::IOMSummary:
        return QStringLiteral("IOM summary (function 4, address 576, 88 registers)");
    case MonitorTable::MCUSummary:
        return QStringLiteral("MCU summary (function 4, address 512, 9 registers)");
    default:
        break;
    }
    for (int state = 0; state < 6; ++state) {
        if (MonitorPoller::liveTable(state) != read)
            continue;
        const ModbusRequest request = *MonitorPoller::liveRequest(state);
        return QStringLiteral("%1 table (function %2, address %3, %4 %5)")
            .arg(tabCaption(tableTab(table)))
            .arg(request.function)
            .arg(request.address)
            .arg(request.word)
            .arg(request.function <= 2 ? QStringLiteral("bits") : QStringLiteral("registers"));
    }
    return tabCaption(tableTab(table));
}

QString pollReadFailure(PollReadOutcome outcome)
{
    switch (outcome) {
    case PollReadOutcome::Refused:
        return QStringLiteral("was refused (Receive Error Messages)");
    case PollReadOutcome::Unanswered:
        return QStringLiteral("went unanswered (Response Timeout)");
    case PollReadOutcome::Skipped:
        return QStringLiteral("was not sent: the read before it was still unanswered");
    case PollReadOutcome::Answered:
        break;
    }
    return QStringLiteral("was answered");
}

// "slot 2" or "slots 0, 3 and 5".
QString slotList(const QList<int> &list)
{
    if (list.isEmpty())
        return QStringLiteral("no slot");
    QStringList numbers;
    for (int slot : list)
        numbers << QString::number(slot);
    if (numbers.size() == 1)
        return QStringLiteral("slot ") + numbers.front();
    const QString last = numbers.takeLast();
    return QStringLiteral("slots %1 and %2").arg(numbers.join(QStringLiteral(", ")), last);
}

} // namespace

CliSession::CliSession(const CliOptions &options, QTextStream &out, QTextStream &err, QObject *parent)
    : QObject(parent), m_options(options), m_out(out), m_err(err), m_sink(err), m_prompter(err),
      m_core(m_station, m_sink, m_prompter), m_capture(m_core.link, m_core.command)
{
    m_capture.diagnosis().watchCommandSteps(m_core.runner);
    m_echoWait.setSingleShot(true);
    connect(&m_echoWait, &QTimer::timeout, this, [this] {
        m_err << "ondrix40-cli: no answer to the write within " << kEchoWaitMs << " ms\n";
        m_err.flush();
        m_capture.diagnosis().diagnoseUnanswered(kEchoWaitMs);
        finish(kExitTransfer);
    });
    connect(&m_core.connection, &ControllerConnection::connectFinished, this, &CliSession::onConnected);
    // A connection the controller closes (or a socket error) ends the run:
    // nothing that waits for the link, such as the monitor cycles, would
    // ever finish.
    connect(&m_core.connection, &ControllerConnection::disconnected, this, [this] {
        if (m_finished)
            return;
        m_finished = true;
        // A Download cut off is a transfer that failed half-way: the
        // engineer must know which modules it left in what state.
        const bool downloadCut = m_downloadRunning;
        if (downloadCut)
            reportCutDownload(m_core.download.result());
        // The cause of a lost connection is known once the socket's error
        // has reached everyone who listens to it.
        QTimer::singleShot(0, this, [this, downloadCut] {
            printCause();
            emit done(downloadCut ? kExitTransfer : kExitConnection);
        });
    });
    connect(&m_core.uploadCommand, &UploadCommand::finished, this, &CliSession::onUploadFinished);
    connect(&m_core.downloadCommand, &DownloadCommand::finished, this, &CliSession::onDownloadFinished);
    connect(&m_core.poller, &MonitorPoller::tickFinished, this, &CliSession::onTickFinished);
    connect(&m_core.poller, &MonitorPoller::readEnded, this, &CliSession::onReadEnded);
}

void CliSession::start()
{
    if (!m_trace.open(m_options.traceFile)) {
        m_err << "cannot open the trace file " << m_options.traceFile << ": " << m_trace.errorString()
              << '\n';
        m_err.flush();
        emit done(kExitUsage);
        return;
    }
    if (!m_options.traceFile.isEmpty())
        connect(&m_capture.recorder(), &TrafficRecorder::recorded, &m_trace, &TraceFile::write);
    if (!m_core.connection.Connect(m_options.host, m_options.modbusPort, m_options.commandPort))
        finish(kExitConnection);
}

void CliSession::onConnected(bool ok)
{
    if (m_finished)
        return;
    if (!ok) {
        // The connect's own texts are out; its cause follows, as after any
        // other failure.
        m_finished = true;
        QTimer::singleShot(0, this, [this] {
            printCause();
            emit done(kExitConnection);
        });
        return;
    }
    runCommand();
}

void CliSession::runCommand()
{
    switch (m_options.command) {
    case CliCommand::Help:
    case CliCommand::Version:
    case CliCommand::Fields:
        finish(kExitSuccess);
        return;
    case CliCommand::Info: {
        const NodeConfig &real = m_station.ConfigReal;
        m_out << "Controller: " << escapeControlCharacters(real.Controller) << '\n'
              << "NetID: " << real.NetID << '\n'
              << "FWVersion: " << real.ControllerFWVersion << '\n';
        m_out.flush();
        finish(kExitSuccess);
        return;
    }
    case CliCommand::Upload:
    case CliCommand::Poll:
    case CliCommand::ExportSummary:
    case CliCommand::Set:
    case CliCommand::Diff:
        if (!m_core.uploadCommand.run())
            finish(kExitTransfer);
        return;
    case CliCommand::Download:
        // What the modules have now is read and kept before the file
        // overwrites it.
        if (!m_options.noSnapshot && anySlotPending(loadSettingsStation(m_options.file)->ConfigSetting)) {
            m_uploadForSnapshot = true;
            if (!m_core.uploadCommand.run())
                finish(kExitTransfer);
            return;
        }
        loadFileAndDownload();
        return;
    case CliCommand::WriteDo:
    case CliCommand::WriteAo:
        writeOutput();
        return;
    case CliCommand::Hart: {
        auto *hart = new HartCliRun(m_core, m_station, m_prompter, m_options.hart, m_out, m_err, this);
        connect(hart, &HartCliRun::done, this, &CliSession::finish);
        hart->start();
        return;
    }
    }
}

void CliSession::loadFileAndDownload(const std::optional<std::array<QString, kUsedSlots>> &inserted)
{
    // As "Load setting from ...": the file replaces ConfigReal, every slot
    // in it becomes pending, and the copy goes to ConfigSetting.
    SetConfigRealToDefault(m_station, 0);
    LoadSettingsFile(m_station, 0, m_options.file);
    SetConfig_RealToSetting(m_station, 0);
    if (inserted)
        skipOtherModules(*inserted);
    m_core.rebuildTables();
    runDownload();
}

void CliSession::runDownload()
{
    m_downloadRunning = m_core.downloadCommand.run();
    if (!m_downloadRunning)
        finish(kExitTransfer);
}

void CliSession::reportCutDownload(const DownloadResult &result)
{
    m_err << "ondrix40-cli: the connection closed during the Download";
    if (result.slotInProgress >= 0)
        m_err << ", while slot " << result.slotInProgress << " was being written: it may be left pre-operational";
    m_err << '\n';
    if (!result.writtenSlots.isEmpty())
        m_err << "ondrix40-cli: written: " << slotList(result.writtenSlots) << '\n';
    const QList<int> unwritten = result.unwrittenSlots() + result.failedSlots;
    if (!unwritten.isEmpty()) {
        QList<int> sorted = unwritten;
        std::sort(sorted.begin(), sorted.end());
        m_err << "ondrix40-cli: not written: " << slotList(sorted) << '\n';
    }
    m_err.flush();
}

void CliSession::snapshotAndDownload(const UploadResult &result)
{
    // A station not read completely would be kept as if it were whole.
    if (!result.ok()) {
        m_err << "ondrix40-cli: the upload for the snapshot failed; nothing was sent\n";
        m_err.flush();
        finish(kExitTransfer);
        return;
    }
    if (!saveCliSnapshot(controllerOrReal(m_station), m_options.host, m_err)) {
        finish(kExitTransfer);
        return;
    }
    // What the Upload found inserted: the file's slots are written only
    // over the module they were made for.
    std::array<QString, kUsedSlots> inserted;
    for (int s = 0; s < kUsedSlots; ++s)
        if (m_station.ConfigReal.ModuleExist[s] == kTrue)
            inserted[size_t(s)] = m_station.ConfigReal.Module[s];
    loadFileAndDownload(inserted);
}

void CliSession::skipOtherModules(const std::array<QString, kUsedSlots> &inserted)
{
    NodeConfig &setting = m_station.ConfigSetting;
    for (int s = 0; s < kUsedSlots; ++s) {
        if (setting.DownloadPending[s] != kTrue || setting.Module[s] == inserted[size_t(s)])
            continue;
        setting.DownloadPending[s] = kFalse;
        m_slotsSkipped = true;
        m_err << "ondrix40-cli: slot " << s << " is not written: the file has a "
              << escapeControlCharacters(setting.Module[s]) << ", the controller "
              << (inserted[size_t(s)].isEmpty() ? QStringLiteral("no module")
                                                : QStringLiteral("a ") + inserted[size_t(s)])
              << '\n';
    }
    m_err.flush();
}

void CliSession::compareWithFile(const UploadResult &result)
{
    if (!result.ok()) {
        m_err << "ondrix40-cli: the upload did not complete; nothing was compared\n";
        m_err.flush();
        finish(kExitTransfer);
        return;
    }
    const std::unique_ptr<Station> file = loadSettingsStation(m_options.file);
    const std::vector<ChangeRow> rows = configurationChanges(controllerOrReal(m_station), file->ConfigReal);
    printChangeList(m_out, rows);
    finish(rows.empty() ? kExitSuccess : kExitDiffers);
}

void CliSession::writeOutput()
{
    if (!m_core.link.isConnected()) {
        finish(kExitConnection);
        return;
    }
    // The write's echo is known by the transaction identifier it carries.
    const uint16_t tid = m_core.link.nextTransactionId();
    connect(&m_core.link, &ModbusLink::requestEnded, this,
            [this, tid](const RequestEnd &end) { onWriteEnded(tid, end); });
    if (m_options.command == CliCommand::WriteDo) {
        ModbusSetDOValue(m_core.link, static_cast<int16_t>(m_options.address), m_options.on ? 255 : 0);
    } else {
        const bool convertible = ConverValue2BitDec(m_options.rangeCode, m_options.value).has_value();
        ModbusSetAOValue(m_core.link, m_prompter, static_cast<int16_t>(m_options.address), m_options.value,
                         m_options.rangeCode);
        if (!convertible) {
            finish(kExitUsage);
            return;
        }
    }
    // The tool does not wait for the answer of an output write; a script
    // needs to know whether the write arrived, so the program waits (bounded)
    // for the controller's echo, which also keeps the connection open until
    // the frame has left.
    m_echoWait.start(kEchoWaitMs);
}

void CliSession::onWriteEnded(uint16_t tid, const RequestEnd &end)
{
    MbapHeader header;
    // Only the echo of this request confirms it: an answer that carries
    // another transaction identifier belongs to something else.
    if (m_finished || !m_echoWait.isActive() || end.tid != tid || !parseMbapHeader(end.answer, header) ||
        header.transactionId != tid)
        return;
    m_echoWait.stop();
    const QByteArray &echo = end.answer;
    if (header.function & 0x80) {
        const int code = echo.size() > 8 ? uint8_t(echo[8]) : 0;
        m_err << "ondrix40-cli: the controller refused the write (exception code " << code << ")\n";
        m_err.flush();
        finish(kExitTransfer);
        return;
    }
    const QByteArray sent = buildModbusFrame(end.request, tid, header.unitId);
    if (end.outcome != WaitOutcome::Stored || echo.size() != sent.size() || echo.mid(7) != sent.mid(7)) {
        m_err << "ondrix40-cli: the controller's answer does not repeat the write: " << hexBytes(echo)
              << '\n';
        m_err.flush();
        finish(kExitTransfer);
        return;
    }
    finish(kExitSuccess);
}

void CliSession::onUploadFinished(const UploadResult &result)
{
    if (m_finished)
        return;
    m_transferFailed = !result.ok();
    if (result.aborted) {
        finish(kExitConnection);
        return;
    }
    if (m_options.command == CliCommand::Set && !m_setApplied) {
        setAndDownload(result);
        return;
    }
    if (m_options.command == CliCommand::Diff) {
        compareWithFile(result);
        return;
    }
    if (m_options.command == CliCommand::Download && m_uploadForSnapshot) {
        m_uploadForSnapshot = false;
        snapshotAndDownload(result);
        return;
    }
    if (m_options.command == CliCommand::Upload || m_options.command == CliCommand::Set) {
        // A partial station saved over the file would pass for a whole one.
        if (!result.ok()) {
            m_err << "ondrix40-cli: the Upload did not complete; " << m_options.file << " was not written\n";
            m_err.flush();
        } else {
            const FileWriteResult saved = SaveSettingsFile(m_station, 0, m_options.file);
            if (!saved) {
                m_prompter.message(QStringLiteral("Error"),
                                   QStringLiteral("Save file error: ") + saved.errorText,
                                   PromptIcon::Critical);
                m_transferFailed = true;
            }
        }
        finish(m_transferFailed ? kExitTransfer : kExitSuccess);
        return;
    }
    startCycles(m_options.command == CliCommand::Poll ? m_options.cycles : 1);
}

void CliSession::setAndDownload(const UploadResult &result)
{
    // Values edited over a station that was not read completely could send
    // a module what it never had.
    if (!result.ok()) {
        if (!result.failedSlots.isEmpty())
            m_err << "ondrix40-cli: the configuration of " << slotList(result.failedSlots)
                  << " was not read whole; nothing was set\n";
        else
            m_err << "ondrix40-cli: the upload failed; nothing was set\n";
        m_err.flush();
        finish(kExitTransfer);
        return;
    }
    CliSetCommand set(m_station, m_prompter, m_sink);
    if (!set.apply(m_options.assignments, m_err)) {
        finish(kExitUsage);
        return;
    }
    if (m_options.dryRun) {
        printChangeList(m_out, pendingChanges(m_station));
        finish(kExitSuccess);
        return;
    }
    if (!m_options.noSnapshot && anySlotPending(m_station.ConfigSetting) &&
        !saveCliSnapshot(controllerOrReal(m_station), m_options.host, m_err)) {
        finish(kExitTransfer);
        return;
    }
    m_setApplied = true;
    runDownload();
}

void CliSession::onDownloadFinished(const DownloadResult &result)
{
    m_downloadRunning = false;
    if (m_finished)
        return;
    if (result.aborted && result.started) {
        reportCutDownload(result);
        finish(kExitTransfer);
        return;
    }
    if (result.aborted || !result.started) {
        finish(kExitConnection);
        return;
    }
    // set -o: the station is saved as the controller has it after the
    // Download, read back by a final Upload.
    if (m_options.command == CliCommand::Set && result.ok() && !m_options.file.isEmpty()) {
        if (!m_core.uploadCommand.run())
            finish(kExitTransfer);
        return;
    }
    finish(result.ok() && !m_slotsSkipped ? kExitSuccess : kExitTransfer);
}

void CliSession::startCycles(int cycles)
{
    m_cycles = cycles;
    m_cyclesLeft = cycles;
    m_core.poller.setPollState(0);
    if (!m_core.poller.isMonitoring())
        m_core.poller.toggleMonitoring();
    if (!m_core.poller.isMonitoring())
        finish(kExitConnection);
}

void CliSession::onTickFinished(int stateDone)
{
    if (m_finished || m_cyclesLeft <= 0 || stateDone != 7)
        return;
    if (--m_cyclesLeft == 0) {
        m_core.poller.toggleMonitoring();
        // The read of the last table may still be on its way: its outcome
        // counts (the link gives it up after its limit).
        if (m_core.poller.liveReadPending())
            m_afterLastRead = true;
        else
            afterCycles();
    }
}

void CliSession::onReadEnded(LiveTable table, PollReadOutcome outcome)
{
    if (m_finished || m_cycles == 0)
        return;
    if (outcome != PollReadOutcome::Answered) {
        const QString failure =
            QStringLiteral("the read of the %1 %2").arg(pollReadName(table), pollReadFailure(outcome));
        auto same = std::find_if(m_readFailures.begin(), m_readFailures.end(),
                                 [&](const auto &f) { return f.first == failure; });
        if (same == m_readFailures.end())
            m_readFailures.push_back({failure, 1});
        else
            ++same->second;
    }
    if (m_afterLastRead && !m_core.poller.liveReadPending()) {
        m_afterLastRead = false;
        afterCycles();
    }
}

void CliSession::afterCycles()
{
    // The tables of a cycle show the answers of the visit before; the answers
    // of the last cycle are in by now, so the cells are written from them.
    for (MonitorTable table : kMappingTables)
        m_core.tables.refreshMappingTable(table, m_station, m_core.tables.liveValues());
    m_core.tables.refreshIomSummary(m_station);
    m_core.tables.refreshMcuSummary(m_station);

    // Tables of reads that went unanswered show zeros or older values: the
    // run says which reads failed and does not end as a success.
    for (const auto &[failure, times] : m_readFailures)
        m_err << "ondrix40-cli: " << failure
              << (times > 1 ? QStringLiteral(", %1 times").arg(times) : QString()) << '\n';
    m_err.flush();
    if (!m_readFailures.empty())
        m_transferFailed = true;

    if (m_options.command == CliCommand::Poll) {
        printTables();
    } else if (const auto failure = saveSummaryFile(m_options.file, m_core.tables)) {
        m_prompter.message(QStringLiteral("Error"), QStringLiteral("Save file error: ") + *failure,
                           PromptIcon::Critical);
        m_transferFailed = true;
    }
    finish(m_transferFailed ? kExitTransfer : kExitSuccess);
}

void CliSession::printTables()
{
    auto printRows = [this](MonitorTable table) {
        for (const QStringList &row : m_core.tables.table(table).rows())
            m_out << row.join(QLatin1Char('\t')) << '\n';
    };
    // Each table under its own caption line, so that a script can tell where
    // the MCU summary ends and the IOM summary begins although they share a tab.
    for (MonitorTable table : kMappingTables) {
        m_out << tabCaption(tableTab(table)) << '\n';
        printRows(table);
    }
    for (MonitorTable table : {MonitorTable::MCUSummary, MonitorTable::IOMSummary}) {
        m_out << tabCaption(kSummaryTab) << '\n';
        printRows(table);
    }
    m_out.flush();
}

void CliSession::finish(int exitCode)
{
    if (m_finished)
        return;
    m_finished = true;
    m_core.connection.Disconnect();
    // A socket error reaches the diagnosis after those who heard it first
    // ended the run: the cause is known once the event loop turns.
    QTimer::singleShot(0, this, [this, exitCode] {
        if (exitCode != kExitSuccess)
            printCause();
        m_trace.close();
        int code = exitCode;
        if (!m_trace.writeError().isEmpty()) {
            m_err << "ondrix40-cli: the trace file is incomplete: " << m_trace.writeError() << '\n';
            m_err.flush();
            // A run asked to keep its trace did not do all it was asked.
            if (code == kExitSuccess)
                code = kExitTransfer;
        }
        emit done(code);
    });
}

void CliSession::printCause()
{
    if (const auto &cause = m_capture.diagnosis().lastCause()) {
        m_err << "cause: " << cause->text << '\n';
        m_err.flush();
    }
}

} // namespace ondrix
