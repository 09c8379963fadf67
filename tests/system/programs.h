#pragma once

#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace ondrix::systest
{

inline const QString kCliProgram = QStringLiteral(ONDRIX_BIN_DIR "/ondrix40-cli");
inline const QString kSimProgram = QStringLiteral(ONDRIX_BIN_DIR "/ondrix40-sim");

inline QString exampleStation(const char *name)
{
    return QStringLiteral(ONDRIX_SOURCE_DIR "/examples/") + QLatin1String(name);
}

// The simulator program on free loopback ports, ended when the object goes.
class SimProcess
{
public:
    explicit SimProcess(QStringList arguments)
    {
        m_process.setProgram(kSimProgram);
        m_process.setArguments(arguments << QStringLiteral("--bind") << QStringLiteral("127.0.0.1")
                                         << QStringLiteral("--modbus-port") << QStringLiteral("0")
                                         << QStringLiteral("--command-port") << QStringLiteral("0"));
        m_process.start();
        if (!m_process.waitForStarted(5000))
            return;
        while (!m_process.canReadLine() && m_process.state() == QProcess::Running)
            if (!m_process.waitForReadyRead(10000))
                break;
        m_readyLine = QString::fromLatin1(m_process.readLine()).trimmed();
        const auto match =
            QRegularExpression(QStringLiteral("^ready modbus=(\\d+) command=(\\d+)$")).match(m_readyLine);
        if (match.hasMatch()) {
            modbusPort = static_cast<quint16>(match.captured(1).toUInt());
            commandPort = static_cast<quint16>(match.captured(2).toUInt());
        }
    }
    ~SimProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    SimProcess(const SimProcess &) = delete;
    SimProcess &operator=(const SimProcess &) = delete;

    bool ready() const { return modbusPort != 0 && commandPort != 0; }
    QString readyLine() const { return m_readyLine; }
    // The connection options of the CLI for this simulator.
    QStringList portOptions() const
    {
        return {QStringLiteral("--modbus-port"), QString::number(modbusPort),
                QStringLiteral("--command-port"), QString::number(commandPort)};
    }

    quint16 modbusPort = 0;
    quint16 commandPort = 0;

private:
    QProcess m_process;
    QString m_readyLine;
};

struct CliRun {
    int exitCode = -1; // -1: did not finish in time or crashed
    QString out;
    QString err;
    QStringList errLines() const { return err.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
};

// Runs ondrix40-cli to its end (bounded).
inline CliRun runCli(const QStringList &arguments, int limitMs = 60000)
{
    QProcess process;
    process.start(kCliProgram, arguments);
    CliRun run;
    if (!process.waitForStarted(5000))
        return run;
    if (!process.waitForFinished(limitMs)) {
        process.kill();
        process.waitForFinished(5000);
        return run;
    }
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    if (process.exitStatus() == QProcess::NormalExit)
        run.exitCode = process.exitCode();
    return run;
}

// A settings file as sections of key/value pairs (keys as written).
using IniSections = QMap<QString, QMap<QString, QString>>;
IniSections readIni(const QString &path);
// Sets a key of a section in a settings file's text; false when the key is
// not there.
bool setIniKey(QString &text, const QString &section, const QString &key, const QString &value);

} // namespace ondrix::systest
