#pragma once

#include "link/traffic_trace.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <deque>

namespace ondrix
{

// One row of the traffic: a frame sent or received, or the cause of a failed
// request (kind Cause: `summary` holds "cause: ..." and `record` only its
// time).
struct TrafficEntry {
    enum class Kind { Frame, Cause };
    Kind kind = Kind::Frame;
    qint64 msecs = 0; // monotonic: milliseconds since the recorder started
    TraceRecord record;
    QString summary;
    // Bytes of the frame as it went over the wire; more than record.bytes
    // holds when only the frame's head was kept.
    qsizetype length = 0;
};

// The trace line of an entry: a frame as formatTraceLine() writes it, a cause
// as "12:00:01.234 ! cause: no answer within 500 ms".
QString formatTrafficLine(const TrafficEntry &entry);

// Keeps the newest entries of the traffic on both channels, each with its
// one-line decoding. The store is bounded by entries (`capacity`) and by the
// memory they take (`byteCapacity`): beyond either the oldest entries are
// dropped and counted, so a link that runs for days, or a controller that
// floods the idle command channel with text, costs a fixed amount of memory.
// Of a frame longer than kFrameHeadBytes (no Modbus frame or command reply
// is) only its head is kept, with its length in `length` and in its note; the
// rest is dropped. While paused nothing is stored, but recorded() still tells
// every entry as it would have been stored (a trace file keeps writing).
//
// Entries are numbered in the order they came: the first stored entry has
// number firstSerial(), the next firstSerial() + 1 and so on, so a view can
// tell what was dropped and what is new since it last looked.
class TrafficRecorder : public QObject, public TrafficTrace
{
    Q_OBJECT
public:
    static constexpr int kDefaultCapacity = 10000;
    static constexpr qsizetype kDefaultByteCapacity = qsizetype(4) * 1024 * 1024;
    // Longer than the largest Modbus/TCP frame (9 + 512 bytes) and than any
    // command-channel reply: only text nobody asked for is ever cut.
    static constexpr qsizetype kFrameHeadBytes = 1024;

    explicit TrafficRecorder(int capacity = kDefaultCapacity, qsizetype byteCapacity = kDefaultByteCapacity,
                             QObject *parent = nullptr);

    void record(const TraceRecord &record) override;
    void addCause(const QString &cause);

    const std::deque<TrafficEntry> &entries() const { return m_entries; }
    quint64 firstSerial() const { return m_firstSerial; }
    quint64 endSerial() const { return m_firstSerial + m_entries.size(); }
    int capacity() const { return m_capacity; }
    qsizetype byteCapacity() const { return m_byteCapacity; }
    // What the stored entries take, as entryBytes() counts it; never more
    // than byteCapacity().
    qsizetype bytesHeld() const { return m_bytesHeld; }
    // The memory one entry takes: its texts and bytes and the entry itself.
    static qsizetype entryBytes(const TrafficEntry &entry);
    // Entries dropped because of the bound since the last clear().
    quint64 dropped() const { return m_dropped; }
    // Forgets every stored entry and the dropped count.
    void clear();

    void setPaused(bool paused) { m_paused = paused; }
    bool isPaused() const { return m_paused; }

signals:
    void recorded(const ondrix::TrafficEntry &entry);
    void cleared();

private:
    void store(const TrafficEntry &entry);
    void dropOldest();

    int m_capacity;
    qsizetype m_byteCapacity;
    qsizetype m_bytesHeld = 0;
    std::deque<TrafficEntry> m_entries;
    quint64 m_firstSerial = 0;
    quint64 m_dropped = 0;
    bool m_paused = false;
    QElapsedTimer m_clock;
};

} // namespace ondrix
