/*
 * Keeps, for each table, whether its live cells still show current values, driven by two calls.
 * readEnded runs after each polling read and shown runs after the cells are rewritten. A failure
 * marks the table stale, while an answer only records its time and notes that an answer has
 * arrived since the failure. Staleness is cleared only in shown, and only once such an answer
 * exists. The text methods build the tooltip and the status line from the recorded failure kind
 * and the shownAt time.
 */
#include "monitor/table_freshness.h"

namespace ondrix
{

namespace
{

QString tableName(MonitorTable table)
{
    // Mapping tables are named by their tab caption, every other table by its caption label.
    return isMappingTable(table) ? tabCaption(int(table)) : tableCaptionLabel(table);
}

QString readTimeText(const QDateTime &at)
{
    // An invalid time gives an empty string; the callers check validity first and word that case
    // themselves.
    return at.isValid() ? at.toString(QStringLiteral("HH:mm:ss")) : QString();
}

QString failureText(PollReadOutcome failure)
{
    // Any outcome but Refused reads "got no answer".
    return failure == PollReadOutcome::Refused ? QStringLiteral("was refused by the controller")
                                               : QStringLiteral("got no answer");
}

} // namespace

bool TableFreshness::readEnded(MonitorTable table, PollReadOutcome outcome, const QDateTime &at)
{
    // Only the change from current to stale returns true. A second failure while the table is
    // already stale returns false, yet still records its outcome, so the texts name the latest
    // failure.
    State &s = state(table);
    switch (outcome) {
    case PollReadOutcome::Answered:
        // An answer does not clear stale here; the cells still show older values until shown runs.
        s.answeredAt = at;
        s.answeredSinceFailure = true;
        return false;
    case PollReadOutcome::Refused:
    case PollReadOutcome::Unanswered: {
        const bool wasStale = s.stale;
        s.stale = true;
        s.answeredSinceFailure = false;
        s.failure = outcome;
        return !wasStale;
    }
    case PollReadOutcome::Skipped:
        return false;
    }
    return false;
}

bool TableFreshness::shown(MonitorTable table)
{
    State &s = state(table);
    // shownAt follows answeredAt on every call, even while the table stays stale. For example, a
    // failure followed by an answer at 10:00:05 and then shown gives true; calling shown again
    // gives false.
    s.shownAt = s.answeredAt;
    if (!s.stale || !s.answeredSinceFailure)
        return false;
    s.stale = false;
    return true;
}

void TableFreshness::reset()
{
    // Every table becomes current, and every time becomes invalid.
    m_states.fill(State{});
}

bool TableFreshness::isStale(MonitorTable table) const
{
    return state(table).stale;
}

QDateTime TableFreshness::shownReadTime(MonitorTable table) const
{
    return state(table).shownAt;
}

QString TableFreshness::staleCellText(MonitorTable table) const
{
    const State &s = state(table);
    if (!s.stale)
        return QString();
    const QString read =
        s.shownAt.isValid()
            ? QStringLiteral("value of the last good read, at %1").arg(readTimeText(s.shownAt))
            : QStringLiteral("no read was answered yet");
    // For example: "Not current: the last read was refused by the controller; value of the last
    // good read, at 10:00:01".
    return QStringLiteral("Not current: the last read %1; %2").arg(failureText(s.failure), read);
}

QString TableFreshness::failureStatusText(MonitorTable table) const
{
    const State &s = state(table);
    const QString shown = s.shownAt.isValid()
                              ? QStringLiteral("its values are from %1").arg(readTimeText(s.shownAt))
                              : QStringLiteral("no values read yet");
    return QStringLiteral("Live read of %1 %2: %3").arg(tableName(table), failureText(s.failure), shown);
}

bool isLiveColumn(MonitorTable table, int column)
{
    // Both summary ranges are inclusive of their first and last column.
    switch (table) {
    case MonitorTable::IOMSummary:
        return column >= IomNmtStatusColumn && column <= IomChBrokenColumn;
    case MonitorTable::MCUSummary:
        return column >= McuStatusColumn && column <= McuHeavyFaultColumn;
    default:
        return column == ValueColumn;
    }
}

} // namespace ondrix
