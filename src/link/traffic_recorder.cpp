#include "link/traffic_recorder.h"

#include "link/frame_summary.h"

#include <algorithm>

namespace ondrix
{

QString formatTrafficLine(const TrafficEntry &entry)
{
    if (entry.kind == TrafficEntry::Kind::Frame)
        return formatTraceLine(entry.record);
    return entry.record.time.toString(QStringLiteral("HH:mm:ss.zzz")) + QStringLiteral(" ! ") + entry.summary;
}

TrafficRecorder::TrafficRecorder(int capacity, QObject *parent)
    : QObject(parent), m_capacity(std::max(capacity, 1))
{
    m_clock.start();
}

void TrafficRecorder::record(const TraceRecord &record)
{
    TrafficEntry entry;
    entry.msecs = m_clock.elapsed();
    entry.record = record;
    entry.summary = summarizeFrame(record.channel, record.direction, record.bytes);
    if (!record.note.isEmpty())
        entry.summary += QStringLiteral(" (") + record.note + QLatin1Char(')');
    store(entry);
}

void TrafficRecorder::addCause(const QString &cause)
{
    TrafficEntry entry;
    entry.kind = TrafficEntry::Kind::Cause;
    entry.msecs = m_clock.elapsed();
    entry.record.time = QTime::currentTime();
    entry.summary = QStringLiteral("cause: ") + cause;
    store(entry);
}

void TrafficRecorder::store(const TrafficEntry &entry)
{
    if (!m_paused) {
        m_entries.push_back(entry);
        if (int(m_entries.size()) > m_capacity) {
            m_entries.pop_front();
            ++m_firstSerial;
            ++m_dropped;
        }
    }
    emit recorded(entry);
}

void TrafficRecorder::clear()
{
    m_firstSerial += m_entries.size();
    m_entries.clear();
    m_dropped = 0;
    emit cleared();
}

} // namespace ondrix
