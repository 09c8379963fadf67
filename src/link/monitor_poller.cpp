/*
 * Runs a timer-paced polling cycle with eight states. States 0..5 each send one live read without
 * waiting for it and refresh one table. State 6 chains two waited status reads and then refreshes
 * both summaries. State 7 only advances the cycle back to 0. Each tick stops the timer, and only
 * finishTick restarts it, so ticks never overlap. The end of an unwaited live read arrives later
 * through onRequestEnded and is matched by transaction id. Every change to MonitorState goes
 * through setState, which emits only on a real change, and a disconnect resets all of it.
 */
#include "link/monitor_poller.h"

#include "link/controller_connection.h"

#include <algorithm>

namespace ondrix
{

MonitorPoller::MonitorPoller(ModbusLink &modbus, ControllerConnection &connection, Station &station,
                             LiveTables &tables, Prompter &prompter, QObject *parent)
    : QObject(parent), m_modbus(modbus), m_connection(connection), m_station(station), m_tables(tables),
      m_prompter(prompter)
{
    // The timer starts out at m_interval's default of 100 ms; later changes go through askInterval
    // or setTimerInterval.
    m_timer.setInterval(m_interval);
    connect(&m_timer, &QTimer::timeout, this, &MonitorPoller::tick);
    connect(&m_modbus, &ModbusLink::requestEnded, this, &MonitorPoller::onRequestEnded);
    connect(&m_connection, &ControllerConnection::disconnecting, this, &MonitorPoller::onDisconnecting);
    // A failed connect leaves the state as it was; a successful one only makes "Enable" choosable
    // and does not switch monitoring on.
    connect(&m_connection, &ControllerConnection::connectFinished, this, [this](bool ok) {
        if (!ok)
            return;
        MonitorState s = m_state;
        s.enableMenu = true;
        setState(s);
    });
}

// Each state maps to a fixed read; states 4 and 5 are the ones tick sends as Live32. Any other
// state gives none, and tick only dereferences the result for states 0..5.
std::optional<ModbusRequest> MonitorPoller::liveRequest(int state)
{
    switch (state) {
    case 0:
        return readRequest(2, 0, 256);
    case 1:
        return readRequest(1, 0, 256);
    case 2:
        return readRequest(4, 0, 128);
    case 3:
        return readRequest(3, 0, 128);
    case 4:
        return readRequest(4, 0x0080, 256);
    case 5:
        return readRequest(3, 0x0100, 256);
    default:
        return std::nullopt;
    }
}

LiveTable MonitorPoller::liveTable(int state)
{
    // Out-of-range states clamp to the nearest table index: -1 gives table 0, and anything past
    // the end gives the last table.
    return LiveTable(std::clamp(state, 0, kLiveReadCount - 1));
}

QString MonitorPoller::intervalPrompt(int16_t tickInterval)
{
    // The prompt shows five times the tick, so a tick of 100 reads "Interval = 500 ms";
    // askInterval divides the entry by 5 again.
    return QStringLiteral("Please Input Timer Interval by ms (500 ~ 32767)\nInterval = ") +
           QString::number(5 * int(tickInterval)) + QStringLiteral(" ms");
}

void MonitorPoller::setState(const MonitorState &state)
{
    // Equal states emit nothing, because the struct compares all four flags with its defaulted ==.
    if (state == m_state)
        return;
    m_state = state;
    emit monitorStateChanged(m_state);
}

void MonitorPoller::toggleMonitoring()
{
    // Toggling in either direction puts the timer back to m_interval, dropping any value set by
    // setTimerInterval.
    m_timer.setInterval(m_interval);
    MonitorState s = m_state;
    // Switching off needs no connection. A tick that is already under way still completes, but
    // finishTick does not restart the timer because enableChecked is now false.
    if (s.enableChecked) {
        s.enableChecked = false;
        s.pictureOn = false;
        s.entrySaysDisable = false;
        m_timer.stop();
        setState(s);
        return;
    }
    // Switching on with the Modbus socket down does nothing and shows no message.
    if (!m_modbus.isConnected())
        return;
    s.enableChecked = true;
    s.pictureOn = true;
    s.entrySaysDisable = true;
    setState(s);
    // While suspended, resume starts the timer; while a tick runs, finishTick starts it.
    if (!m_suspended && !m_tickRunning)
        m_timer.start();
}

std::optional<int16_t> MonitorPoller::askInterval()
{
    const std::optional<QString> answer =
        m_prompter.input(QStringLiteral("Time Interval"), intervalPrompt(m_interval), QString());
    // Cancelling or entering only blanks changes nothing.
    if (!answer || answer->trimmed().isEmpty())
        return std::nullopt;
    bool ok = false;
    // toShort fails on text that is not a number and on anything above 32767, so the upper limit
    // of the prompt is enforced here.
    const int16_t entered = answer->trimmed().toShort(&ok);
    if (!ok) {
        m_prompter.message(QStringLiteral("Message"), QStringLiteral("Input Error"), PromptIcon::Exclamation);
        return std::nullopt;
    }
    if (entered < 500) {
        m_prompter.message(QStringLiteral("Message"), QStringLiteral("Input data error"),
                           PromptIcon::Exclamation);
        return std::nullopt;
    }
    // The entry is stored divided by 5 with truncation: 1234 becomes 246, and the prompt then
    // shows 1230 ms.
    m_interval = int16_t(entered / 5);
    // entrySaysDisable keeps whatever value it had; only enableChecked and pictureOn are set.
    MonitorState s = m_state;
    s.enableChecked = true;
    s.pictureOn = true;
    setState(s);
    m_timer.setInterval(m_interval);
    if (!m_suspended && !m_tickRunning)
        m_timer.start();
    emit intervalChanged(m_interval);
    return m_interval;
}

void MonitorPoller::switchOnWithoutTest()
{
    // Unlike toggleMonitoring, this switches on without checking isConnected. If the socket is
    // down, the first tick calls Disconnect instead.
    m_timer.setInterval(m_interval);
    MonitorState s = m_state;
    s.enableChecked = true;
    s.pictureOn = true;
    s.entrySaysDisable = true;
    setState(s);
    if (!m_suspended && !m_tickRunning)
        m_timer.start();
}

void MonitorPoller::setTimerInterval(int ms)
{
    // Zero or negative values are ignored. m_interval is untouched, so the next toggle, interval
    // entry or resume restores it.
    if (ms > 0)
        m_timer.setInterval(ms);
}

void MonitorPoller::suspend()
{
    m_suspended = true;
    // A tick already under way is not stopped, but finishTick sees m_suspended and leaves the
    // timer off.
    m_timer.stop();
}

void MonitorPoller::resume()
{
    m_suspended = false;
    // Restarting with m_interval discards any interval set through setTimerInterval.
    if (m_state.enableChecked && !m_tickRunning)
        m_timer.start(m_interval);
}

namespace
{

// Only Stored counts as answered and ErrorResponse as refused; every other wait outcome is
// reported as Unanswered.
PollReadOutcome pollReadOutcome(WaitOutcome outcome)
{
    switch (outcome) {
    case WaitOutcome::Stored:
        return PollReadOutcome::Answered;
    case WaitOutcome::ErrorResponse:
        return PollReadOutcome::Refused;
    default:
        return PollReadOutcome::Unanswered;
    }
}

} // namespace

void MonitorPoller::onRequestEnded(const RequestEnd &end)
{
    // Only the end of the pending live read, matched by transaction id, is handled. Ends of other
    // requests are ignored, as are reads already forgotten by onDisconnecting.
    if (!m_liveRead || m_liveRead->first != end.tid)
        return;
    const LiveTable table = m_liveRead->second;
    // The pending slot is cleared before reporting, so liveReadPending is already false when
    // listeners run.
    m_liveRead.reset();
    endRead(table, pollReadOutcome(end.outcome));
}

void MonitorPoller::endRead(LiveTable table, PollReadOutcome outcome)
{
    // The tables learn the outcome before the signal goes out, so receivers see the tables already
    // updated.
    m_tables.readEnded(table, outcome);
    emit readEnded(table, outcome);
}

void MonitorPoller::onDisconnecting()
{
    m_timer.stop();
    m_wait.cancel();
    m_tickRunning = false;
    m_liveRead.reset();
    // A default MonitorState has all four flags false, so "Enable" also becomes unavailable until
    // the next successful connect.
    MonitorState s;
    setState(s);
}

void MonitorPoller::tick()
{
    // The timer is stopped first so a slow tick is not re-entered; only finishTick starts it
    // again.
    m_timer.stop();
    // A state-6 tick may still be waiting on a status read; the timer stays stopped, and that
    // tick's finishTick restarts it.
    if (m_tickRunning)
        return;
    if (!m_modbus.isConnected()) {
        // The tick ends without finishTick: the poll state does not advance and the timer is not
        // restarted.
        m_connection.Disconnect(ControllerConnection::Cause::LinkLost);
        return;
    }
    m_tickRunning = true;
    const int state = m_pollState;
    if (state >= 0 && state <= 5) {
        const LiveTable table = liveTable(state);
        // A request of another sender is in flight: skip this read (the
        // kind it waits for is never overwritten).
        if (m_tables.hasRows(table)) {
            // The id is taken before the send so the RequestEnd of this send can later be matched
            // in onRequestEnded.
            const uint16_t tid = m_modbus.nextTransactionId();
            // A busy link reports Skipped at once. A send that fails records nothing and reports
            // nothing; the table is still refreshed below.
            if (m_modbus.isBusy())
                endRead(table, PollReadOutcome::Skipped);
            else if (m_modbus.send(*liveRequest(state), state < 4 ? RequestKind::Live16 : RequestKind::Live32,
                                   kLiveReadLimitMs))
                m_liveRead = std::pair{tid, table};
        }
        // Refreshing uses the values stored so far, whether or not a read went out. On failure,
        // failTick leaves m_pollState unchanged, so the same state is tried again when monitoring
        // is next switched on.
        if (const auto failure = m_tables.refreshLiveTable(table, m_station)) {
            failTick(*failure);
            return;
        }
        finishTick(state);
        return;
    }
    if (state == 6) {
        // A summary whose table has no rows is not read, but both summaries are still refreshed.
        const bool iomRows = m_tables.hasRows(LiveTable::IomSummary);
        const bool mcuRows = m_tables.hasRows(LiveTable::McuSummary);
        auto refresh = [this] {
            if (const auto failure = m_tables.refreshIomSummary(m_station)) {
                failTick(*failure);
                return;
            }
            m_tables.refreshMcuSummary(m_station);
            finishTick(6);
        };
        // The chain runs IOM read, then MCU read, then refresh. readStatus calls its continuation
        // on every path, so the refresh step is reached even when a read is skipped or the link is
        // down.
        auto mcu = [this, mcuRows, refresh] {
            if (mcuRows)
                readStatus(LiveTable::McuSummary, RequestKind::McuStatus, readRequest(4, 0x0200, 9), refresh);
            else
                refresh();
        };
        if (iomRows)
            readStatus(LiveTable::IomSummary, RequestKind::IomStatus, readRequest(4, 0x0240, 88), mcu);
        else
            mcu();
        // This returns with m_tickRunning still true; finishTick(6) inside refresh clears it,
        // possibly after up to two waits of kStatusWaitMs.
        return;
    }
    // State 7, or any value outside 0..6 set through setPollState, does no work and only advances.
    finishTick(state);
}

void MonitorPoller::readStatus(LiveTable table, int kind, const ModbusRequest &request,
                               std::function<void()> then)
{
    // With the link down, the continuation runs without any readEnded report for this table.
    if (!m_modbus.isConnected()) {
        then();
        return;
    }
    if (m_modbus.isBusy() || !m_modbus.send(request, kind, kStatusWaitMs, true)) {
        endRead(table, PollReadOutcome::Skipped);
        then();
        return;
    }
    // The wait ends when the socket's tag number reads 0 or after kStatusWaitMs. The callback
    // ignores the wait's own flag and takes the outcome from the link's tag instead.
    m_wait.start(
        m_modbus.socket(), [](const QString &tag) { return tagNumber(tag) == 0; }, kStatusWaitMs,
        [this, table, then](bool) {
            const PollReadOutcome outcome = pollReadOutcome(outcomeFromTag(m_modbus.tag()));
            // The link is released before the continuation runs, so the next status read in the
            // chain does not find it busy.
            m_modbus.release();
            endRead(table, outcome);
            then();
        });
}

void MonitorPoller::finishTick(int stateDone)
{
    // States 0..6 advance by one and 7 wraps to 0: 6 gives 7, then 7 gives 0. Values outside 0..7
    // also restart at 0.
    m_pollState = int16_t(stateDone >= 0 && stateDone < 7 ? stateDone + 1 : 0);
    m_tickRunning = false;
    // The interval stays as last set: the trend window may have set its own.
    if (m_state.enableChecked && !m_suspended)
        m_timer.start();
    emit tickFinished(stateDone);
}

void MonitorPoller::failTick(const QString &description)
{
    // The poll state is left as it was, and the error box shows before monitoring is switched off.
    m_tickRunning = false;
    m_prompter.message(QStringLiteral("Error"), description, PromptIcon::Critical);
    // Switching off goes through toggleMonitoring, which stops the timer and clears the three
    // display flags.
    if (m_state.enableChecked)
        toggleMonitoring();
}

} // namespace ondrix
