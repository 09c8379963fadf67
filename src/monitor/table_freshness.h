#pragma once

#include "link/live_tables.h"
#include "monitor/monitor_table.h"

#include <QDateTime>
#include <QString>

#include <array>

namespace ondrix
{

// Whether the live cells of each table show current values. A read of the
// polling cycle that goes unanswered or is refused leaves the live values of
// the last answered read in place, and the cells keep showing them: the table
// is stale from that failure until its cells show the values of a read
// answered after it. A read that was not sent (the link was busy) changes
// nothing. Each table keeps when the read behind its cells was answered.
class TableFreshness
{
public:
    // A read for the table ended at `at`. True when the table went stale by it.
    bool readEnded(MonitorTable table, PollReadOutcome outcome, const QDateTime &at);
    // The table's cells were written from the live values stored so far.
    // True when the table is current again by it.
    bool shown(MonitorTable table);
    // A rebuild: every table current, no read answered.
    void reset();

    bool isStale(MonitorTable table) const;
    // When the read whose values the cells show was answered; invalid when
    // none was since the last rebuild.
    QDateTime shownReadTime(MonitorTable table) const;

    // The tooltip of a stale table's live cells ("Not current: ..."); empty
    // while the table is current.
    QString staleCellText(MonitorTable table) const;
    // The status-line text that names a stale table's failure.
    QString failureStatusText(MonitorTable table) const;

private:
    struct State {
        bool stale = false;
        bool answeredSinceFailure = false;
        PollReadOutcome failure = PollReadOutcome::Unanswered;
        QDateTime answeredAt; // the read behind the live values
        QDateTime shownAt;    // the read behind the cells
    };
    const State &state(MonitorTable table) const { return m_states[std::size_t(table)]; }
    State &state(MonitorTable table) { return m_states[std::size_t(table)]; }

    std::array<State, kMonitorTableCount> m_states{};
};

// Whether a column shows live values: the "Value" column of a mapping table,
// the status columns of the summaries.
bool isLiveColumn(MonitorTable table, int column);

} // namespace ondrix
