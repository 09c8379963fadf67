#include "cli/cli_session.h"

#include "link/output_writes.h"
#include "model/conversions.h"
#include "model/record_operations.h"
#include "monitor/summary_export.h"
#include "settings/settings_file.h"

namespace ondrix
{

namespace
{

// How long a single output write waits for the controller's echo before the
// connection is closed.
constexpr int kEchoWaitMs = 500;

} // namespace

CliSession::CliSession(const CliOptions &options, QTextStream &out, QTextStream &err, QObject *parent)
    : QObject(parent), m_options(options), m_out(out), m_err(err), m_sink(err), m_prompter(err),
      m_core(m_station, m_sink, m_prompter)
{
    m_echoWait.setSingleShot(true);
    connect(&m_echoWait, &QTimer::timeout, this, [this] {
        m_err << "ondrix40-cli: no answer to the write within " << kEchoWaitMs << " ms\n";
        m_err.flush();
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
        emit done(kExitConnection);
    });
    connect(&m_core.uploadCommand, &UploadCommand::finished, this, &CliSession::onUploadFinished);
    connect(&m_core.downloadCommand, &DownloadCommand::finished, this, &CliSession::onDownloadFinished);
    connect(&m_core.poller, &MonitorPoller::tickFinished, this, &CliSession::onTickFinished);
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
    if (!m_options.traceFile.isEmpty()) {
        m_core.link.setTrace(&m_trace);
        m_core.command.setTrace(&m_trace);
    }
    if (!m_core.connection.Connect(m_options.host, m_options.modbusPort, m_options.commandPort))
        finish(kExitConnection);
}

void CliSession::onConnected(bool ok)
{
    if (m_finished)
        return;
    if (!ok) {
        m_finished = true;
        emit done(kExitConnection);
        return;
    }
    runCommand();
}

void CliSession::runCommand()
{
    switch (m_options.command) {
    case CliCommand::Help:
        finish(kExitSuccess);
        return;
    case CliCommand::Info: {
        const NodeConfig &real = m_station.ConfigReal;
        m_out << "Controller: " << real.Controller << '\n'
              << "NetID: " << real.NetID << '\n'
              << "FWVersion: " << real.ControllerFWVersion << '\n';
        m_out.flush();
        finish(kExitSuccess);
        return;
    }
    case CliCommand::Upload:
    case CliCommand::Poll:
    case CliCommand::ExportSummary:
        if (!m_core.uploadCommand.run())
            finish(kExitTransfer);
        return;
    case CliCommand::Download:
        // As "Load setting from ...": the file replaces ConfigReal, every slot
        // in it becomes pending, and the copy goes to ConfigSetting.
        SetConfigRealToDefault(m_station, 0);
        LoadSettingsFile(m_station, 0, m_options.file);
        SetConfig_RealToSetting(m_station, 0);
        m_core.rebuildTables();
        if (!m_core.downloadCommand.run())
            finish(kExitTransfer);
        return;
    case CliCommand::WriteDo:
    case CliCommand::WriteAo:
        writeOutput();
        return;
    }
}

void CliSession::writeOutput()
{
    if (!m_core.link.isConnected()) {
        finish(kExitConnection);
        return;
    }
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
    const int function = m_options.command == CliCommand::WriteDo ? 5 : 6;
    connect(&m_trace, &TraceFile::received, this,
            [this, function](TraceChannel channel, const QByteArray &frame) {
                if (channel != TraceChannel::Modbus || !m_echoWait.isActive() || frame.size() < 8 ||
                    (uint8_t(frame[7]) & 0x7F) != function)
                    return;
                m_echoWait.stop();
                if (uint8_t(frame[7]) & 0x80) {
                    const int code = frame.size() > 8 ? uint8_t(frame[8]) : 0;
                    m_err << "ondrix40-cli: the controller refused the write (exception code " << code
                          << ")\n";
                    m_err.flush();
                    finish(kExitTransfer);
                    return;
                }
                finish(kExitSuccess);
            });
    m_core.link.setTrace(&m_trace);
    m_echoWait.start(kEchoWaitMs);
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
    if (m_options.command == CliCommand::Upload) {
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

void CliSession::onDownloadFinished(const DownloadResult &result)
{
    if (m_finished)
        return;
    if (result.aborted || !result.started) {
        finish(kExitConnection);
        return;
    }
    finish(result.ok() ? kExitSuccess : kExitTransfer);
}

void CliSession::startCycles(int cycles)
{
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

    if (m_options.command == CliCommand::Poll) {
        printTables();
    } else if (const auto failure = SaveSummaryFile(m_options.file, m_core.tables)) {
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
    emit done(exitCode);
}

} // namespace ondrix
