#pragma once

#include "model/node_config.h"
#include "sim/simulated_station.h"
#include "sim/simulator_faults.h"

#include <QHostAddress>
#include <QObject>
#include <QString>

#include <array>

class QTimer;

namespace ondrix
{

class DescriptorServer;

// A controller of one station on the loopback: the Modbus/TCP server and the
// text command channel, with live values that move, HART replies and the
// firmware-block protocol. Everything runs on the event loop of the thread
// that owns the object; several connections are served at the same time.
class StationSimulator : public QObject
{
    Q_OBJECT
public:
    // Station described by a node record (module names, configuration and
    // status words as the tool keeps them). Status words left at 0 get the
    // defaults of a healthy station: NMT 32, MCU master, partner live.
    explicit StationSimulator(const NodeConfig &node, QObject *parent = nullptr);
    // Station read from a settings file in the tool's own format. When the
    // file cannot be read, loadError() says why and the station is empty.
    explicit StationSimulator(const QString &stationFile, QObject *parent = nullptr);
    ~StationSimulator() override;

    QString loadError() const { return m_loadError; }

    // Starts listening on both ports (0 picks a free one). Returns false and
    // sets errorString() when a port cannot be bound; nothing listens then.
    bool start(const QHostAddress &bind = QHostAddress(QHostAddress::LocalHost), quint16 modbusPort = 0,
               quint16 commandPort = 0);
    // Closes both servers and every open connection.
    void stop();
    bool isListening() const;
    quint16 modbusPort() const;
    quint16 commandPort() const;
    QString errorString() const { return m_errorString; }

    // Fault injection; takes effect for the next request of every connection.
    // Pinned inputs take their values at once, also in static mode.
    void setFaults(const SimulatorFaults &faults);
    const SimulatorFaults &faults() const { return m_faults; }

    // Static: live values stay as they are (no waves, no counting).
    void setStatic(bool isStatic);
    bool isStatic() const { return m_static; }

    // Command-channel identity: "19!controller", "19!getfwver", "19!getnetid".
    void setControllerName(const QString &name) { m_station.controllerName = name; }
    QString controllerName() const { return m_station.controllerName; }
    void setFirmwareVersion(int version) { m_station.firmwareVersion = version; }
    int firmwareVersion() const { return m_station.firmwareVersion; }
    void setNetId(int netId) { m_station.netId = netId; }
    int netId() const { return m_station.netId; }

    // Time from a HART request to its finished reply (processing before).
    void setHartDelayMs(int ms) { m_hartDelayMs = ms; }
    // The controller expects `model` in the slot, whatever is inserted there.
    void setPredefinedModule(int slot, const QString &model);

    // The simulated station, for assertions and for tests that change it.
    SimulatedStation &station() { return m_station; }
    const SimulatedStation &station() const { return m_station; }

    // Image bytes received by the firmware-block protocol for a slot, in
    // the order the blocks arrived (as sent on the wire).
    QByteArray receivedFirmware(int slot) const;

    // Moves the live values on by the given time, as the internal timer
    // does; for tests that want exact steps (works in static mode too).
    void advanceLiveValues(int elapsedMs);

    // Requests served since start, on all Modbus connections.
    int modbusRequestCount() const { return m_modbusRequests; }

    // Open connections on both ports, how many of them hold back reading
    // because their client does not take its answers, and the answer bytes
    // they still keep.
    int connectionCount() const;
    int pausedConnectionCount() const;
    qint64 unsentAnswerBytes() const;

signals:
    // A Modbus request was handled (answered, refused or left silent).
    void modbusRequestHandled(quint8 function, quint16 address);
    // A command-channel text was handled.
    void commandHandled(const QString &command);
    // A connection was accepted on either port.
    void connectionAccepted();

private:
    void init();
    void acceptModbus(qintptr descriptor);
    void acceptCommand(qintptr descriptor);
    QByteArray handleModbusRequest(const QByteArray &request);
    QByteArray handleCommand(const QByteArray &text);
    void scheduleHartFinish(int slot);
    void tickLiveValues();

    SimulatedStation m_station;
    SimulatorFaults m_faults;
    QString m_loadError;
    QString m_errorString;
    bool m_static = false;
    int m_hartDelayMs = 50;
    int m_modbusRequests = 0;
    DescriptorServer *m_modbusServer = nullptr;
    DescriptorServer *m_commandServer = nullptr;
    QTimer *m_liveTimer = nullptr;
    qint64 m_lastTickMs = 0;
    std::array<int, kUsedSlots> m_hartSerial{};
};

} // namespace ondrix
