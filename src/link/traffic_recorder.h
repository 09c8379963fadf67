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
};

// The trace line of an entry: a frame as formatTraceLine() writes it, a cause
// as "12:00:01.234 ! cause: no answer within 500 ms".
QString formatTrafficLine(const TrafficEntry &entry);

// Keeps the newest entries of the traffic on both channels, each with its
// one-line decoding. The store is bounded: beyond `capacity` the oldest entry
// is dropped and counted, so a link that runs for days costs a fixed amount
// of memory. While paused nothing is stored, but recorded() still tells every
// entry (a trace file keeps writing).
//
// Entries are numbered in the order they came: the first stored entry has
// number firstSerial(), the next firstSerial() + 1 and so on, so a view can
// tell what was dropped and what is new since it last looked.
class TrafficRecorder : public QObject, public TrafficTrace
{
    Q_OBJECT
public:
    static constexpr int kDefaultCapacity = 10000;

    explicit TrafficRecorder(int capacity = kDefaultCapacity, QObject *parent = nullptr);

    void record(const TraceRecord &record) override;
    void addCause(const QString &cause);

    const std::deque<TrafficEntry> &entries() const { return m_entries; }
    quint64 firstSerial() const { return m_firstSerial; }
    quint64 endSerial() const { return m_firstSerial + m_entries.size(); }
    int capacity() const { return m_capacity; }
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

    int m_capacity;
    std::deque<TrafficEntry> m_entries;
    quint64 m_firstSerial = 0;
    quint64 m_dropped = 0;
    bool m_paused = false;
    QElapsedTimer m_clock;
};

} // namespace ondrix
