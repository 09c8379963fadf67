#pragma once

#include <QtGlobal>

#include <vector>

namespace ondrix
{

// One sample of a series: workstation clock time in ms since the epoch.
struct TrendPoint {
    qint64 ms = 0;
    double value = 0;
    bool operator==(const TrendPoint &) const = default;
};

// The samples of one series, oldest first, at most capacity() of them: a
// ring that drops the oldest sample for each new one once it is full. Times
// are expected in rising order (one clock, one sampler).
class TrendBuffer
{
public:
    explicit TrendBuffer(int capacity = 1);

    int capacity() const { return m_capacity; }
    // Keeps the newest samples that fit; capacity below 1 counts as 1.
    void setCapacity(int capacity);

    int size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    // i from 0 (oldest) to size() - 1 (newest).
    const TrendPoint &at(int i) const { return m_points[size_t((m_start + i) % m_capacity)]; }
    const TrendPoint &newest() const { return at(m_size - 1); }

    void append(const TrendPoint &point);
    void clear();

    // Index of the newest sample at or before ms; -1 when all are later.
    int indexAtOrBefore(qint64 ms) const;
    // Index of the first sample at or after ms; size() when all are earlier.
    int indexAtOrAfter(qint64 ms) const;

private:
    std::vector<TrendPoint> m_points;
    int m_capacity = 1;
    int m_start = 0;
    int m_size = 0;
};

} // namespace ondrix
