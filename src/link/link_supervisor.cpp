/*
 * Runs a periodic link check. Each tick ends the controller connection if the Modbus socket is
 * down. Otherwise, when monitoring is off and the link is free, it sends a held status read and
 * waits for the Tag to read 0, then releases it. Next it asks an idle command channel for the
 * controller name, waits for that reply, and finishes. The timer stays stopped while a tick runs,
 * so ticks never overlap; m_tickRunning marks a tick under way, and m_stopped keeps finishTick
 * from restarting the timer after stop().
 */
#include "link/link_supervisor.h"

#include "link/controller_connection.h"
#include "link/monitor_poller.h"

namespace ondrix
{

LinkSupervisor::LinkSupervisor(ModbusLink &modbus, CommandChannel &command, ControllerConnection &connection,
                               MonitorPoller &poller, QObject *parent)
    : QObject(parent), m_modbus(modbus), m_command(command), m_connection(connection), m_poller(poller)
{
    m_timer.setInterval(kIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &LinkSupervisor::tick);
    // A disconnect that is starting ends any wait under way, so no tick goes on using the link
    // while it closes.
    connect(&m_connection, &ControllerConnection::disconnecting, this, &LinkSupervisor::stop);
}

void LinkSupervisor::start()
{
    m_stopped = false;
    // While a tick is under way, finishTick restarts the timer when it ends, because m_stopped is
    // now false.
    if (!m_tickRunning)
        m_timer.start();
}

void LinkSupervisor::stop()
{
    m_stopped = true;
    m_timer.stop();
    // The waits and the held request exist only while a tick runs.
    if (m_tickRunning) {
        // A status wait under way ends here; its request is given up. The
        // name query's wait holds no Modbus request of ours.
        if (m_holdingStatus)
            m_modbus.release();
        m_holdingStatus = false;
        m_wait.cancel();
        m_tickRunning = false;
    }
}

void LinkSupervisor::tick()
{
    // finishTick starts the timer again, so the interval counts from the end of one tick to the
    // start of the next.
    m_timer.stop();
    if (m_tickRunning)
        return;
    // These disconnect paths leave the timer stopped and never reach finishTick, so tickFinished
    // is not emitted.
    if (!m_modbus.isConnected()) {
        m_connection.Disconnect(ControllerConnection::Cause::LinkLost);
        return;
    }
    m_tickRunning = true;
    // The status read is sent only when polling is off, the link is free and send succeeds. Being
    // held, it keeps the link occupied until released. The wait ends when the Tag reads 0 or after
    // kStatusWaitMs; either way the request is released and the name query follows.
    if (!m_poller.isPolling() && !m_modbus.isBusy() &&
        m_modbus.send(readRequest(4, 0x0200, 9), RequestKind::McuStatus, kStatusWaitMs, true)) {
        m_holdingStatus = true;
        m_wait.start(
            m_modbus.socket(), [](const QString &tag) { return tagNumber(tag) == 0; }, kStatusWaitMs,
            [this](bool) {
                // The flag is cleared before release, so a later stop() does not release the
                // request a second time.
                m_holdingStatus = false;
                m_modbus.release();
                queryName();
            });
        return;
    }
    queryName();
}

void LinkSupervisor::queryName()
{
    if (!m_command.isConnected()) {
        m_tickRunning = false;
        m_connection.Disconnect(ControllerConnection::Cause::LinkLost);
        return;
    }
    // The name is asked only when the command Tag reads Idle and the command is sent. The wait
    // ends once the Tag leaves the Controller tag, or after kNameWaitMs.
    if (m_command.tag() == QLatin1String(CommandTag::Idle) &&
        m_command.sendCommand(CommandTag::Controller, commandText(CommandTag::Controller))) {
        m_wait.start(
            m_command.socket(),
            [](const QString &tag) { return tag != QLatin1String(CommandTag::Controller); }, kNameWaitMs,
            [this](bool reached) {
                if (!reached)
                    m_command.takeReplyNow(); // a reply that began in time counts
                finishTick();
            });
        return;
    }
    finishTick();
}

void LinkSupervisor::finishTick()
{
    m_tickRunning = false;
    if (!m_stopped)
        m_timer.start();
    emit tickFinished();
}

} // namespace ondrix
