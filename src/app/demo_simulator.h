#pragma once

#include <QObject>
#include <QProcess>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <optional>

namespace ondrix
{

// The station simulator of the demo as a child process on free loopback
// ports. ready() comes once its "ready modbus=P command=Q" line was read;
// failed() when it cannot start, ends before that line, or stays silent for
// the start limit. The process is ended with this object.
class DemoSimulator : public QObject
{
    Q_OBJECT
public:
    explicit DemoSimulator(QObject *parent = nullptr);
    ~DemoSimulator() override;

    // Starts program --station stationFile --modbus-port 0 --command-port 0.
    void start(const QString &program, const QString &stationFile, int startLimitMs = 10000);
    // Ends the process (terminate, then kill when it does not end).
    void stop();
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    qint64 processId() const { return m_process.processId(); }

    // The sim program beside this program, and the demo station: the
    // examples folder of the source tree, else one next to the program.
    static QString defaultProgram(const QString &programFolder);
    static QString defaultStation(const QString &programFolder);

signals:
    void ready(uint16_t modbusPort, uint16_t commandPort);
    void failed(const QString &reason);

private:
    void readOutput();
    void fail(const QString &reason);

    QProcess m_process;
    QTimer m_startLimit;
    QByteArray m_buffer;
    bool m_ready = false;
    bool m_failed = false;
    bool m_stopping = false;
};

// Ports of a "ready modbus=P command=Q" line; nothing for any other line.
struct ReadyPorts {
    uint16_t modbus = 0;
    uint16_t command = 0;
};
std::optional<ReadyPorts> parseReadyLine(const QString &line);

} // namespace ondrix
