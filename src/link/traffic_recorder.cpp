/*
 * Stores each traced frame and each failure cause as an entry with a one-line summary, in a deque
 * bounded both by count and by estimated bytes. record() and addCause() build the entries, and
 * store() appends them unless paused, trims the oldest and always emits recorded(). Serials move
 * forward on every drop and every clear, so views can match rows to entries.
 */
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

TrafficRecorder::TrafficRecorder(int capacity, qsizetype byteCapacity, QObject *parent)
    : QObject(parent), m_capacity(std::max(capacity, 1)), m_byteCapacity(std::max<qsizetype>(byteCapacity, 1))
{
    m_clock.start();
}

qsizetype TrafficRecorder::entryBytes(const TrafficEntry &entry)
{
    // Each text and byte array has a block of its own with a header.
    constexpr qsizetype kBlockHeader = 32;
    // The three headers are for the byte array, the summary and the note. Example: 10 frame bytes,
    // a 20-character summary and no note take sizeof(TrafficEntry) + 96 + 10 + 40.
    return qsizetype(sizeof(TrafficEntry)) + 3 * kBlockHeader + entry.record.bytes.size() +
           qsizetype(sizeof(QChar)) * (entry.summary.size() + entry.record.note.size());
}

void TrafficRecorder::record(const TraceRecord &record)
{
    TrafficEntry entry;
    entry.msecs = m_clock.elapsed();
    entry.length = record.bytes.size();
    entry.record.time = record.time;
    entry.record.direction = record.direction;
    entry.record.channel = record.channel;
    entry.record.note = record.note;
    // Example: a 2000-byte frame keeps bytes 0..1023 with length 2000, and its note gains "2000
    // bytes, the first 1024 kept".
    if (record.bytes.size() > kFrameHeadBytes) {
        // A copy of the head alone: the frame's own bytes are not held.
        entry.record.bytes = QByteArray(record.bytes.constData(), kFrameHeadBytes);
        if (!entry.record.note.isEmpty())
            entry.record.note += QStringLiteral("; ");
        entry.record.note +=
            QStringLiteral("%1 bytes, the first %2 kept").arg(record.bytes.size()).arg(kFrameHeadBytes);
    } else {
        entry.record.bytes = record.bytes;
    }
    // The summary decodes only the kept bytes; appending the note lets a filter on the summary
    // match it too.
    entry.summary = summarizeFrame(entry.record.channel, entry.record.direction, entry.record.bytes);
    if (!entry.record.note.isEmpty())
        entry.summary += QStringLiteral(" (") + entry.record.note + QLatin1Char(')');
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
        m_bytesHeld += entryBytes(entry);
        // Trims from the front until both bounds hold; an entry larger than byteCapacity on its
        // own empties the store, itself included.
        while (!m_entries.empty() && (int(m_entries.size()) > m_capacity || m_bytesHeld > m_byteCapacity))
            dropOldest();
    }
    emit recorded(entry);
}

void TrafficRecorder::dropOldest()
{
    // Advancing firstSerial leaves endSerial unchanged, so the remaining entries keep their
    // serials.
    m_bytesHeld -= entryBytes(m_entries.front());
    m_entries.pop_front();
    ++m_firstSerial;
    ++m_dropped;
}

void TrafficRecorder::clear()
{
    // Serials move past the cleared entries instead of restarting, so a view never takes new
    // entries for ones it already shows.
    m_firstSerial += m_entries.size();
    m_entries.clear();
    m_bytesHeld = 0;
    m_dropped = 0;
    emit cleared();
}

} // namespace ondrix
