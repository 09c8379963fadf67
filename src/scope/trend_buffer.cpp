/*
 * A fixed-capacity ring of samples in rising time order. Until the ring is full, append pushes
 * onto the vector's end while m_start stays 0. After that, each append overwrites the oldest slot
 * at m_start and advances it, and at(i) reads slot (m_start + i) % capacity. The binary searches
 * work on logical indices and rely on times rising.
 */
#include "scope/trend_buffer.h"

#include <algorithm>

namespace ondrix
{

TrendBuffer::TrendBuffer(int capacity)
{
    setCapacity(capacity);
}

void TrendBuffer::setCapacity(int capacity)
{
    capacity = std::max(1, capacity);
    // The newest keep samples are copied out in logical order and the ring is rebuilt from start
    // 0, e.g. 5 samples shrunk to capacity 3 keep logical samples 2 to 4.
    const int keep = std::min(m_size, capacity);
    std::vector<TrendPoint> points;
    points.reserve(size_t(keep));
    for (int i = m_size - keep; i < m_size; ++i)
        points.push_back(at(i));
    m_points = std::move(points);
    m_capacity = capacity;
    m_start = 0;
    m_size = keep;
}

void TrendBuffer::append(const TrendPoint &point)
{
    // The ring starts at 0 until it is full: it grows with what arrives.
    if (m_size < m_capacity) {
        m_points.push_back(point);
        ++m_size;
        return;
    }
    m_points[size_t(m_start)] = point;
    m_start = (m_start + 1) % m_capacity;
}

void TrendBuffer::clear()
{
    m_points.clear();
    m_start = 0;
    m_size = 0;
}

int TrendBuffer::indexAtOrBefore(qint64 ms) const
{
    // Because times are whole milliseconds, the first sample after ms is indexAtOrAfter(ms + 1),
    // and the one just before it is the newest at or before ms.
    return indexAtOrAfter(ms + 1) - 1;
}

int TrendBuffer::indexAtOrAfter(qint64 ms) const
{
    int low = 0;
    int high = m_size;
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (at(mid).ms < ms)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

} // namespace ondrix
