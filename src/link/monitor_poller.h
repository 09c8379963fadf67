#pragma once

#include "link/live_tables.h"
#include "link/modbus_link.h"
#include "link/monitor_state.h"
#include "link/tag_wait.h"
#include "model/prompter.h"
#include "model/station.h"

#include <QObject>
#include <QTimer>

#include <optional>

namespace ondrix
{

class ControllerConnection;

// The polling cycle (Timer1): while monitoring is on, each tick sends one
// live read for one table and refreshes that table's cells from the values
// stored so far; tick 6 reads the module and MCU status blocks, waiting up to
// 100 ms for each, and refreshes both summaries; tick 7 rests. A tick that
// finds another request in flight skips its request silently (the kind a
// sender waits for is never overwritten) and still refreshes and advances.
// How each read ended goes to the tables (which mark stale values) and to
// readEnded().
class MonitorPoller : public QObject
{
    Q_OBJECT
public:
    static constexpr int kStatusWaitMs = 100;
    // How long an unwaited live read keeps the link busy if unanswered.
    static constexpr int kLiveReadLimitMs = 1000;

    MonitorPoller(ModbusLink &modbus, ControllerConnection &connection, Station &station, LiveTables &tables,
                  Prompter &prompter, QObject *parent = nullptr);

    int16_t MonitorTickInterval() const { return m_interval; }
    int16_t PollState() const { return m_pollState; }
    void setPollState(int16_t state) { m_pollState = state; }
    MonitorState monitorState() const { return m_state; }
    bool isMonitoring() const { return m_state.enableChecked; }
    // Timer1 runs or a tick is under way.
    bool isPolling() const { return m_timer.isActive() || m_tickRunning; }
    QTimer &Timer1() { return m_timer; }

    // "Enable" / the Monitor button: switches monitoring off, or on when the
    // Modbus socket is connected.
    void toggleMonitoring();
    // "Time Interval": asks for five times the tick; a valid entry also
    // switches monitoring on. Returns the new tick in ms when it changed.
    std::optional<int16_t> askInterval();
    // The prompt of the interval input box.
    static QString intervalPrompt(int16_t tickInterval);

    // The trend window's first channel: monitoring on as the toggle does it,
    // but without asking for the connection (the first tick finds out). A
    // sequence that holds Timer1 (Upload, Download) starts it when it ends.
    void switchOnWithoutTest();
    // The trend window's interval setting: Timer1 runs at ms until the next
    // toggle, interval entry or sequence end sets it back to
    // MonitorTickInterval, which keeps its value.
    void setTimerInterval(int ms);

    // Stops Timer1 for a sequence (Upload, Download) and starts it again
    // afterwards when monitoring is on.
    void suspend();
    void resume();

    // An unwaited live read of an earlier tick is still on its way.
    bool liveReadPending() const { return m_liveRead.has_value(); }

    // Runs one tick now (Timer1's handler).
    void tick();

    // The read request of a state (0..5), or none.
    static std::optional<ModbusRequest> liveRequest(int state);
    static LiveTable liveTable(int state);

signals:
    void monitorStateChanged(const ondrix::MonitorState &state);
    // The trend window takes the same interval.
    void intervalChanged(int tickMs);
    void tickFinished(int stateDone);
    // A read of the cycle for this table (a mapping table, or one of the two
    // summaries) ended; the live reads of states 0..5 end after their tick.
    void readEnded(ondrix::LiveTable table, ondrix::PollReadOutcome outcome);

private:
    void endRead(LiveTable table, PollReadOutcome outcome);
    void finishTick(int stateDone);
    void failTick(const QString &description);
    void readStatus(LiveTable table, int kind, const ModbusRequest &request, std::function<void()> then);
    void setState(const MonitorState &state);
    void onDisconnecting();
    void onRequestEnded(const RequestEnd &end);

    ModbusLink &m_modbus;
    ControllerConnection &m_connection;
    Station &m_station;
    LiveTables &m_tables;
    Prompter &m_prompter;
    QTimer m_timer;
    TagWait m_wait;
    MonitorState m_state;
    int16_t m_interval = 100;
    int16_t m_pollState = 0;
    bool m_tickRunning = false;
    bool m_suspended = false;
    // The unwaited live read in flight: its transaction and its table.
    std::optional<std::pair<uint16_t, LiveTable>> m_liveRead;
};

} // namespace ondrix
