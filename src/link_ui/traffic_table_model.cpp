/*
 * Presents the recorder's entries as a five-column table without copying them. Each row stands for
 * a serial number, m_first plus the row, and entry() turns that serial into an index into the
 * recorder's deque. sync() is the only place the row count changes: it removes dropped rows from
 * the top and inserts new ones at the bottom inside Qt's begin/end calls. Views therefore stay
 * consistent between syncs even when the recorder has moved on.
 */
#include "link_ui/traffic_table_model.h"

#include "link/modbus_request.h"

#include <QBrush>
#include <QColor>

#include <algorithm>

namespace ondrix
{

TrafficTableModel::TrafficTableModel(const TrafficRecorder &recorder, QObject *parent)
    : QAbstractTableModel(parent), m_recorder(recorder), m_first(recorder.firstSerial())
{
    // Starts empty at the recorder's first serial, so this sync inserts every entry the recorder
    // already holds.
    sync();
}

int TrafficTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_count;
}

int TrafficTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

const TrafficEntry *TrafficTableModel::entry(int row) const
{
    if (row < 0 || row >= m_count)
        return nullptr;
    // Example: with m_first 100, row 5 is serial 105; if the recorder's first serial is 103, that
    // is deque index 2. A serial outside the recorder's range gives null.
    const quint64 serial = m_first + quint64(row);
    if (serial < m_recorder.firstSerial() || serial >= m_recorder.endSerial())
        return nullptr;
    return &m_recorder.entries()[size_t(serial - m_recorder.firstSerial())];
}

QVariant TrafficTableModel::data(const QModelIndex &index, int role) const
{
    const TrafficEntry *e = entry(index.row());
    if (!e)
        return {};
    const bool cause = e->kind == TrafficEntry::Kind::Cause;
    // Cause rows are drawn dark red in every column; frame rows keep the view's colour.
    if (role == Qt::ForegroundRole)
        return cause ? QVariant(QBrush(QColor(0xB0, 0x00, 0x00))) : QVariant();
    // Only the display and tooltip roles get text, and they share each column's text apart from
    // the hex cell.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (index.column()) {
    case TimeColumn:
        return e->record.time.toString(QStringLiteral("HH:mm:ss.zzz"));
    case DirectionColumn:
        return cause ? QStringLiteral("!")
                     : (e->record.direction == TraceDirection::Sent ? QStringLiteral(">")
                                                                    : QStringLiteral("<"));
    case ChannelColumn:
        return cause ? QString()
                     : (e->record.channel == TraceChannel::Modbus ? QStringLiteral("Modbus")
                                                                  : QStringLiteral("Command"));
    case SummaryColumn:
        return e->summary;
    case HexColumn:
        // A 256-register answer is over 1500 characters of hex: the cell
        // shows its start (laying out the whole text for every paint would
        // cost more than the link), the tooltip all of it.
        if (role == Qt::DisplayRole && e->record.bytes.size() > kHexShownBytes)
            return hexBytes(e->record.bytes.left(kHexShownBytes)) + QStringLiteral(" ...");
        return hexBytes(e->record.bytes);
    default:
        return {};
    }
}

QVariant TrafficTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case TimeColumn:
        return QStringLiteral("Time");
    case DirectionColumn:
        return QStringLiteral("Dir");
    case ChannelColumn:
        return QStringLiteral("Channel");
    case SummaryColumn:
        return QStringLiteral("Summary");
    case HexColumn:
        return QStringLiteral("Hex");
    default:
        return {};
    }
}

bool TrafficTableModel::sync()
{
    const quint64 first = m_recorder.firstSerial();
    const quint64 end = m_recorder.endSerial();
    const quint64 shownEnd = m_first + quint64(m_count);
    // Resets only when every shown serial is gone and the store holds at least as many entries as
    // are shown; otherwise the steps below remove and insert rows.
    if (first >= shownEnd && m_count > 0 && end - first >= quint64(m_count)) {
        // Everything shown is gone (a clear, or more new entries than the
        // store holds): start over rather than remove and insert thousands.
        beginResetModel();
        m_first = first;
        m_count = int(end - first);
        endResetModel();
        return m_count > 0;
    }
    // Example: with rows 100..149 shown and the recorder holding 120..179, rows 0..19 are removed,
    // leaving 30; then 30 rows are added below for serials 150..179.
    if (first > m_first) {
        const int gone = int(std::min<quint64>(first - m_first, quint64(m_count)));
        if (gone > 0) {
            beginRemoveRows({}, 0, gone - 1);
            m_first += quint64(gone);
            m_count -= gone;
            endRemoveRows();
        }
        // When more serials were dropped than rows were shown, row 0 jumps straight to the
        // recorder's first serial.
        m_first = first;
    }
    // The max keeps the unsigned subtraction below from wrapping past zero.
    const quint64 newEnd = std::max(end, m_first);
    const int added = int(newEnd - (m_first + quint64(m_count)));
    if (added <= 0)
        return false;
    beginInsertRows({}, m_count, m_count + added - 1);
    m_count += added;
    endInsertRows();
    return true;
}

} // namespace ondrix
