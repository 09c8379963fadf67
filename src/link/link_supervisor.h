#pragma once

#include "link/command_channel.h"
#include "link/modbus_link.h"
#include "link/tag_wait.h"

#include <QObject>
#include <QTimer>

namespace ondrix
{

class ControllerConnection;
class MonitorPoller;

// Link supervision (Timer2, every 500 ms): a dropped socket leads to
// Disconnect; while monitoring is off the MCU status is read (100 ms wait);
// when the command channel is idle the controller's name is asked again
// (200 ms wait). A tick that finds another request in flight skips its MCU
// status read silently.
class LinkSupervisor : public QObject
{
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 500;
    static constexpr int kStatusWaitMs = 100;
    static constexpr int kNameWaitMs = 200;

    LinkSupervisor(ModbusLink &modbus, CommandChannel &command, ControllerConnection &connection,
                   MonitorPoller &poller, QObject *parent = nullptr);

    // Started by Upload and at the end of a Download; stopped at the start of
    // a Download and by Disconnect.
    void start();
    void stop();
    bool isRunning() const { return m_timer.isActive() || m_tickRunning; }
    QTimer &Timer2() { return m_timer; }

    void tick();

signals:
    void tickFinished();

private:
    void queryName();
    void finishTick();

    ModbusLink &m_modbus;
    CommandChannel &m_command;
    ControllerConnection &m_connection;
    MonitorPoller &m_poller;
    QTimer m_timer;
    TagWait m_wait;
    bool m_tickRunning = false;
    // The MCU status request of this tick is in flight and held by us.
    bool m_holdingStatus = false;
    bool m_stopped = true;
};

} // namespace ondrix
