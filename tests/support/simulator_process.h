#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace ondrix::test
{

// The simulator program on free loopback ports for one test, ended by its id
// when the object goes. The ports come from its ready line.
class SimulatorProcess
{
public:
    explicit SimulatorProcess(QStringList arguments = {})
    {
        m_process.setProgram(QStringLiteral(ONDRIX_BIN_DIR "/ondrix40-sim"));
        // The caller's arguments come first; the binding and port options are always appended
        // after them.
        m_process.setArguments(arguments << QStringLiteral("--bind") << QStringLiteral("127.0.0.1")
                                         << QStringLiteral("--modbus-port") << QStringLiteral("0")
                                         << QStringLiteral("--command-port") << QStringLiteral("0"));
        m_process.start();
        if (!m_process.waitForStarted(5000))
            return;
        // Up to ten one-second waits for a whole line, cut short once a wait fails and the program
        // is no longer running.
        for (int tries = 0; tries < 10 && !m_process.canReadLine(); ++tries)
            if (!m_process.waitForReadyRead(1000) && m_process.state() != QProcess::Running)
                break;
        // With no line read this is empty, the pattern below fails and both ports stay 0.
        m_readyLine = QString::fromLatin1(m_process.readLine()).trimmed();
        const auto match =
            QRegularExpression(QStringLiteral("^ready modbus=(\\d+) command=(\\d+)$")).match(m_readyLine);
        if (match.hasMatch()) {
            modbusPort = static_cast<quint16>(match.captured(1).toUInt());
            commandPort = static_cast<quint16>(match.captured(2).toUInt());
        }
    }
    ~SimulatorProcess()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    SimulatorProcess(const SimulatorProcess &) = delete;
    SimulatorProcess &operator=(const SimulatorProcess &) = delete;

    bool ready() const { return modbusPort != 0 && commandPort != 0; }
    QString readyLine() const { return m_readyLine; }
    QProcess &process() { return m_process; }
    // The port options of the tool's programs for this simulator.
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

} // namespace ondrix::test
