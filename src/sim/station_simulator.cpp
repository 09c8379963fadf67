/*
 * Serves one simulated station through two listening servers. Each accepted descriptor becomes a
 * SimulatorConnection child of this object: Modbus requests go to answerModbusRequest and command
 * text goes to answerCommandChannel, and both work on the shared m_station with the current
 * m_faults. A 100 ms timer moves the live values on by the measured elapsed time unless the
 * simulator is static. HART requests started by a Modbus answer are finished later by single-shot
 * timers, guarded by a per-slot serial. start() and stop() can be called repeatedly, and the
 * destructor stops everything before the children are destroyed.
 */
#include "sim/station_simulator.h"

#include "sim/command_channel.h"
#include "sim/descriptor_server.h"
#include "sim/live_value_generator.h"
#include "sim/module_identifiers.h"
#include "sim/modbus_request_handler.h"
#include "sim/request_block.h"
#include "sim/simulator_connection.h"
#include "sim/station_builder.h"

#include <QDateTime>
#include <QTimer>

#include <algorithm>

namespace ondrix
{

namespace
{
// Interval of the live-value timer; tickLiveValues also caps each step at ten intervals, that is
// 1000 ms.
constexpr int kLiveTickMs = 100;
}

StationSimulator::StationSimulator(const NodeConfig &node, QObject *parent)
    : QObject(parent), m_station(buildSimulatedStation(node))
{
    init();
}

StationSimulator::StationSimulator(const QString &stationFile, QObject *parent) : QObject(parent)
{
    NodeConfig node;
    // On a failed load m_loadError keeps the reason and the station is built from a default
    // record, so the object still serves both ports.
    if (!loadStationFile(stationFile, &node, &m_loadError))
        node = NodeConfig{};
    m_station = buildSimulatedStation(node);
    init();
}

StationSimulator::~StationSimulator()
{
    stop();
}

void StationSimulator::init()
{
    m_modbusServer = new DescriptorServer(this);
    m_commandServer = new DescriptorServer(this);
    m_liveTimer = new QTimer(this);
    m_liveTimer->setInterval(kLiveTickMs);
    connect(m_modbusServer, &DescriptorServer::accepted, this, &StationSimulator::acceptModbus);
    connect(m_commandServer, &DescriptorServer::accepted, this, &StationSimulator::acceptCommand);
    connect(m_liveTimer, &QTimer::timeout, this, &StationSimulator::tickLiveValues);
    // One 1 ms step gives the live values their first computed state before start() can accept any
    // request.
    advanceLiveValues(1);
}

bool StationSimulator::start(const QHostAddress &bind, quint16 modbusPort, quint16 commandPort)
{
    // Stopping first lets a second start() rebind cleanly, closing the earlier servers and
    // aborting their connections.
    stop();
    if (!m_modbusServer->listen(bind, modbusPort)) {
        m_errorString =
            QStringLiteral("Modbus port %1: %2").arg(modbusPort).arg(m_modbusServer->errorString());
        return false;
    }
    if (!m_commandServer->listen(bind, commandPort)) {
        m_errorString =
            QStringLiteral("command port %1: %2").arg(commandPort).arg(m_commandServer->errorString());
        // Closing the Modbus server keeps the rule that nothing listens after a failed start.
        m_modbusServer->close();
        return false;
    }
    m_errorString.clear();
    // Resetting the reference makes the first tick measure from now; an old or zero value would
    // give a huge gap that the clamp then cuts to 1000 ms.
    m_lastTickMs = QDateTime::currentMSecsSinceEpoch();
    if (!m_static)
        m_liveTimer->start();
    return true;
}

void StationSimulator::stop()
{
    // The null checks keep stop() callable even if the servers and timer were never created.
    if (m_modbusServer)
        m_modbusServer->close();
    if (m_commandServer)
        m_commandServer->close();
    if (m_liveTimer)
        m_liveTimer->stop();
    // Connections are found as direct QObject children because no list of them is kept; each one
    // found is aborted.
    for (SimulatorConnection *connection : findChildren<SimulatorConnection *>(Qt::FindDirectChildrenOnly))
        connection->abort();
}

int StationSimulator::connectionCount() const
{
    // The count covers both ports and falls as soon as a connection object is destroyed and leaves
    // the child list.
    return int(findChildren<SimulatorConnection *>(Qt::FindDirectChildrenOnly).size());
}

int StationSimulator::pausedConnectionCount() const
{
    const auto connections = findChildren<SimulatorConnection *>(Qt::FindDirectChildrenOnly);
    return int(std::count_if(connections.begin(), connections.end(),
                             [](const SimulatorConnection *c) { return c->isReadingPaused(); }));
}

qint64 StationSimulator::unsentAnswerBytes() const
{
    qint64 total = 0;
    for (const SimulatorConnection *c : findChildren<SimulatorConnection *>(Qt::FindDirectChildrenOnly))
        total += c->unsentBytes();
    return total;
}

bool StationSimulator::isListening() const
{
    return m_modbusServer->isListening() && m_commandServer->isListening();
}

quint16 StationSimulator::modbusPort() const
{
    return m_modbusServer->serverPort();
}

quint16 StationSimulator::commandPort() const
{
    return m_commandServer->serverPort();
}

void StationSimulator::setStatic(bool isStatic)
{
    m_static = isStatic;
    // Clearing static mode restarts the timer only while listening; before start() the timer stays
    // off and start() starts it later.
    if (m_static) {
        m_liveTimer->stop();
    } else if (isListening()) {
        m_lastTickMs = QDateTime::currentMSecsSinceEpoch();
        m_liveTimer->start();
    }
}

QByteArray StationSimulator::receivedFirmware(int slot) const
{
    // Slots outside 0..kUsedSlots-1 give an empty array instead of indexing past the firmware
    // table.
    if (slot < 0 || slot >= kUsedSlots)
        return {};
    return m_station.firmware[static_cast<size_t>(slot)].received;
}

void StationSimulator::setFaults(const SimulatorFaults &faults)
{
    m_faults = faults;
    // Pinned inputs are written into the station immediately, so they show even when no tick will
    // run.
    holdPinnedInputs(m_station, m_faults);
}

void StationSimulator::advanceLiveValues(int elapsedMs)
{
    ondrix::advanceLiveValues(m_station, elapsedMs, m_faults);
}

void StationSimulator::tickLiveValues()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // After a 3 s stall of the event loop the step is 3000 ms clamped to 1000; a clock that jumps
    // back gives 0, so values never move backwards.
    const qint64 elapsed = std::clamp<qint64>(now - m_lastTickMs, 0, 10 * kLiveTickMs);
    m_lastTickMs = now;
    advanceLiveValues(static_cast<int>(elapsed));
}

void StationSimulator::acceptModbus(qintptr descriptor)
{
    // The connection is parented to this, so stop() and the counters find it through findChildren
    // and it is deleted with the simulator.
    new SimulatorConnection(
        descriptor, SimulatorConnection::Kind::Modbus, m_faults,
        [this](const QByteArray &request) { return handleModbusRequest(request); }, this);
    emit connectionAccepted();
}

void StationSimulator::acceptCommand(qintptr descriptor)
{
    new SimulatorConnection(
        descriptor, SimulatorConnection::Kind::Command, m_faults,
        [this](const QByteArray &text) { return handleCommand(text); }, this);
    emit connectionAccepted();
}

QByteArray StationSimulator::handleModbusRequest(const QByteArray &request)
{
    // The counter also counts requests that were refused or left silent.
    const ModbusAnswer answer = answerModbusRequest(m_station, m_faults, request);
    ++m_modbusRequests;
    // A slot of 0 or more means this request started a HART exchange on that slot.
    if (answer.hartSlot >= 0)
        scheduleHartFinish(answer.hartSlot);
    emit modbusRequestHandled(answer.function, answer.address);
    return answer.response;
}

QByteArray StationSimulator::handleCommand(const QByteArray &text)
{
    QStringList handled;
    const QByteArray reply = answerCommandChannel(m_station, m_faults, text, &handled);
    for (const QString &command : handled)
        emit commandHandled(command);
    return reply;
}

// The reply block shows "processing" until the module has had time to talk
// to its instrument; a newer request of the slot supersedes a pending one.
void StationSimulator::scheduleHartFinish(int slot)
{
    const auto s = static_cast<size_t>(slot);
    // Example with a 50 ms delay: requests at 0 and 30 ms take serials 1 and 2; the timer at 50 ms
    // sees 2 and skips, and the one at 80 ms finishes the request.
    const int serial = ++m_hartSerial[s];
    // A delay of zero or less finishes at once, so the reply never shows processing.
    if (m_hartDelayMs <= 0) {
        finishHartRequest(m_station, slot);
        return;
    }
    // Giving this as the context drops the pending call if the simulator is destroyed first.
    QTimer::singleShot(m_hartDelayMs, this, [this, slot, s, serial] {
        if (m_hartSerial[s] == serial)
            finishHartRequest(m_station, slot);
    });
}

void StationSimulator::setPredefinedModule(int slot, const QString &model)
{
    if (slot < 0 || slot >= kUsedSlots)
        return;
    // The model name and its identifier are stored together so the two tables stay consistent.
    m_station.node.PredefinedModule[size_t(slot)] = model;
    m_station.predefinedId[size_t(slot)] = moduleIdentifier(model);
}

} // namespace ondrix
