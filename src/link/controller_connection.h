#pragma once

#include "link/command_channel.h"
#include "link/link_phase.h"
#include "link/live_tables.h"
#include "link/modbus_link.h"
#include "link/plan.h"
#include "link/step_runner.h"
#include "link/tag_wait.h"
#include "model/prompter.h"
#include "model/report_sink.h"
#include "model/station.h"

#include <QObject>

#include <optional>
#include <utility>

namespace ondrix
{

// Connect, Disconnect and Set net ID as sequences of the core. Connect runs
// on the step runner: open the Modbus socket (3.5 s), then the command
// socket (3.5 s), ask the controller's name (200 ms), net ID (200 ms) and
// firmware version (300 ms), and accept only a supported controller.
// Host and ports are parameters; the tool uses 502 and 10000.
class ControllerConnection : public QObject
{
    Q_OBJECT
public:
    static constexpr int kOpenWaitMs = 3500;
    static constexpr int kNameWaitMs = 200;
    static constexpr int kNetIdWaitMs = 200;
    static constexpr int kFwVersionWaitMs = 300;
    static constexpr uint16_t kModbusPort = 502;
    static constexpr uint16_t kCommandPort = 10000;

    ControllerConnection(ModbusLink &modbus, CommandChannel &command, StepRunner &runner, Station &station,
                         LiveTables &tables, ReportSink &sink, Prompter &prompter, QObject *parent = nullptr);

    // The steps of a connect, in order.
    static Plan connectPlan();

    // Starts a connect; false when a sequence is already running.
    bool Connect(const QString &host, uint16_t modbusPort = kModbusPort, uint16_t commandPort = kCommandPort);
    // Why a Disconnect runs: the engineer asked for it, or the link was found
    // lost (a socket error, a dropped socket seen by the polling or the
    // supervision).
    enum class Cause { Requested, LinkLost };
    // Ends a running sequence and closes both sockets. Asked for, it resets
    // both copies of the model, rebuilds the (empty) tables and clears the
    // event log. A lost link keeps the station (its pending marks and what
    // the pages show) and the event log: linkLost() lets the core deal with
    // what the station held of the controller, and the tables are rebuilt
    // over the kept station.
    void Disconnect(Cause cause = Cause::Requested);
    // Sends "19!setnetid" with the numeric value of the text; false when the
    // command socket is not connected. setNetIdFinished() follows.
    bool SetNetID(const QString &txtNetID);

    LinkPhase phase() const { return m_phase; }
    // Whether the last Disconnect was a lost link.
    bool linkWasLost() const { return m_linkWasLost; }

signals:
    void connectFinished(bool ok);
    // Both timers must stop: sent first by Disconnect.
    void disconnecting();
    // The link was lost: sent by Disconnect before disconnected(), with the
    // station still as it was.
    void linkLost();
    // The window clears the slot pictures and tooltips, shows the empty page
    // and the plain caption (after a lost link it keeps them).
    void disconnected();
    void eventLogCleared();
    // ok: the controller confirmed; text: the value for TxtNetID.
    void setNetIdFinished(bool ok, const QString &netIdText);

private:
    void onPlanFinished(const PlanResult &result);
    void onModbusError(const QString &description);
    // A socket error while connecting: one box with the socket's description,
    // the connect's failure text in the status line, back to offline.
    void endConnectOnSocketError(const QString &description);
    void setPhase(LinkPhase phase);
    void failConnect(const QString &status, const QString &boxText);

    ModbusLink &m_modbus;
    CommandChannel &m_command;
    StepRunner &m_runner;
    Station &m_station;
    LiveTables &m_tables;
    ReportSink &m_sink;
    Prompter &m_prompter;
    TagWait m_netIdWait;
    LinkPhase m_phase = LinkPhase::Offline;
    bool m_connecting = false;
    bool m_inDisconnect = false;
    bool m_linkWasLost = false;
    // Status and box text of a connect that a Disconnect ended.
    std::optional<std::pair<QString, QString>> m_failAfterDisconnect;
};

} // namespace ondrix
