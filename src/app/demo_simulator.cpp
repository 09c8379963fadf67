/*
 * Runs the demo station simulator as a child process and waits for the one line on its standard
 * output that names its Modbus and command ports. start() checks the program and the station file,
 * arms a single-shot start limit and launches the process. readOutput() splits standard output
 * into lines and parses each with parseReadyLine() until one matches, then emits ready(). Every
 * failure goes through fail(): the start limit running out, a failed start, an early exit and a
 * missing file. fail() reports at most once per start(), and never after ready or while stop() is
 * ending the process; the destructor calls stop().
 */
#include "app/demo_simulator.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace ondrix
{

namespace
{
const char *const kDemoStationFile = "demo_station.ini";
}

std::optional<ReadyPorts> parseReadyLine(const QString &line)
{
    // The pattern allows up to five digits, so values above 65535 pass it and are rejected below;
    // trailing whitespace is accepted, including the carriage return of a CRLF line.
    static const QRegularExpression pattern(
        QStringLiteral("^ready modbus=(\\d{1,5}) command=(\\d{1,5})\\s*$"));
    const QRegularExpressionMatch match = pattern.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    const int modbus = match.captured(1).toInt();
    const int command = match.captured(2).toInt();
    // Port 0 is refused too. Example: "ready modbus=5020 command=5021" gives {5020, 5021}, while
    // "ready modbus=70000 command=5021" gives nothing.
    if (modbus < 1 || modbus > 65535 || command < 1 || command > 65535)
        return std::nullopt;
    return ReadyPorts{uint16_t(modbus), uint16_t(command)};
}

DemoSimulator::DemoSimulator(QObject *parent) : QObject(parent)
{
    // Standard error goes straight to this program's stderr, so only standard output is read and
    // parsed.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_startLimit.setSingleShot(true);
    connect(&m_startLimit, &QTimer::timeout, this,
            [this] { fail(QStringLiteral("The station simulator did not report its ports in time.")); });
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &DemoSimulator::readOutput);
    connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            fail(QStringLiteral("The station simulator could not be started: ") + m_process.errorString());
    });
    // Also reached when stop() ends the process; fail() ignores that case through m_stopping.
    connect(&m_process, &QProcess::finished, this, [this](int code, QProcess::ExitStatus) {
        if (!m_ready)
            fail(QStringLiteral("The station simulator ended before it was ready (exit code %1).").arg(code));
    });
}

DemoSimulator::~DemoSimulator()
{
    stop();
}

QString DemoSimulator::defaultProgram(const QString &programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("ondrix40-sim"));
}

QString DemoSimulator::defaultStation(const QString &programFolder)
{
    // Installed (PREFIX/bin -> PREFIX/share/doc/ondrix40/examples) first, then the source tree and
    // the folders around a build.
    QStringList candidates{QDir(programFolder).filePath(QStringLiteral("../share/doc/ondrix40/examples"))};
#ifdef ONDRIX_SOURCE_DIR
    candidates << QDir(QStringLiteral(ONDRIX_SOURCE_DIR)).filePath(QStringLiteral("examples"));
#endif
    candidates << QDir(programFolder).filePath(QStringLiteral("examples"))
               << QDir(programFolder).filePath(QStringLiteral("../examples"))
               << QDir(programFolder).filePath(QStringLiteral("../../examples"));
    for (const QString &folder : candidates) {
        const QString file = QDir(folder).filePath(QString::fromLatin1(kDemoStationFile));
        if (QFileInfo::exists(file))
            return QDir::cleanPath(file);
    }
    // When no candidate holds the file, the installed path is returned uncleaned so that the
    // not-found message names it.
    return QDir(candidates.first()).filePath(QString::fromLatin1(kDemoStationFile));
}

void DemoSimulator::start(const QString &program, const QString &stationFile, int startLimitMs)
{
    // The flags are reset so that a second start() can report ready or a failure again.
    m_ready = false;
    m_failed = false;
    m_stopping = false;
    m_buffer.clear();
    if (!QFileInfo(program).isExecutable()) {
        fail(QStringLiteral("The station simulator was not found: ") + QDir::toNativeSeparators(program));
        return;
    }
    if (!QFileInfo::exists(stationFile)) {
        fail(QStringLiteral("The demo station file was not found: ") + QDir::toNativeSeparators(stationFile));
        return;
    }
    // Armed before the process starts, so that a FailedToStart report still stops it through
    // fail().
    m_startLimit.start(startLimitMs);
    m_process.start(program, {QStringLiteral("--station"), stationFile, QStringLiteral("--modbus-port"),
                              QStringLiteral("0"), QStringLiteral("--command-port"), QStringLiteral("0")});
}

void DemoSimulator::readOutput()
{
    m_buffer += m_process.readAllStandardOutput();
    // Output past 64 KiB that has no matching line is cut to its last 4096 bytes.
    if (m_buffer.size() > 65536)
        m_buffer = m_buffer.right(4096);
    while (!m_ready) {
        const qsizetype end = m_buffer.indexOf('\n');
        if (end < 0)
            break;
        const QString line = QString::fromLocal8Bit(m_buffer.left(end));
        // Every line before the ready line is consumed and dropped.
        m_buffer.remove(0, end + 1);
        if (const std::optional<ReadyPorts> ports = parseReadyLine(line)) {
            m_ready = true;
            m_startLimit.stop();
            emit ready(ports->modbus, ports->command);
        }
    }
    // After ready, any further output is discarded, so ready() is emitted once per start().
    if (m_ready)
        m_buffer.clear();
}

void DemoSimulator::fail(const QString &reason)
{
    m_startLimit.stop();
    // Only the first failure is reported. m_failed is set before stop(), because stop()'s wait can
    // deliver finished() back into this method.
    if (m_failed || m_ready || m_stopping)
        return;
    m_failed = true;
    stop();
    emit failed(reason);
}

void DemoSimulator::stop()
{
    m_startLimit.stop();
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Marks the end as wanted, so the finished() handler's call to fail() does nothing.
    m_stopping = true;
    m_process.terminate();
    // Waits up to 3 s for a clean end, then kills the process and waits up to 1 s more; both waits
    // block the caller.
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(1000);
    }
}

} // namespace ondrix
