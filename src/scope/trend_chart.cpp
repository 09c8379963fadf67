/*
 * Holds 50 series and 4 tracks for the trend window. Each setter ignores an out-of-range series or
 * track index without a word. Most setters emit a signal so the view can redraw: seriesChanged for
 * appearance, scalesChanged for buffer, span and scales. addPoint emits nothing; a later
 * setCurrentTime emits advanced, so the sampler adds its batch of points first and then sets the
 * time. firstTime and readOut scan every series' ring.
 */
#include "scope/trend_chart.h"

#include <algorithm>
#include <cmath>

namespace ondrix
{

TrendChart::TrendChart(QObject *parent) : QObject(parent)
{
    for (int i = 0; i < kTrackCount; ++i) {
        Track &t = m_tracks[size_t(i)];
        t.name = QStringLiteral("Track %1").arg(i + 1);
        // Track 0 starts on the chart's own scale of 100 to 0, and tracks 1 to 3 start on the
        // digital range of -0.25 to 1.25.
        t.yMax = i == 0 ? m_yMax : kDigitalMax;
        t.yMin = i == 0 ? m_yMin : kDigitalMin;
    }
}

bool TrendChart::isStepSeries(int index) const
{
    // Only variableType decides this; displayMode is not consulted here.
    return validSeries(index) && series(index).variableType == 1;
}

void TrendChart::setSeriesName(int index, const QString &name)
{
    // Unlike the other series setters, this one emits no signal.
    if (validSeries(index))
        m_series[size_t(index)].name = name;
}

void TrendChart::setSeriesColor(int index, uint32_t rgb)
{
    if (!validSeries(index))
        return;
    // Only the low 24 bits are kept, e.g. 0x12FF8000 is stored as 0xFF8000.
    m_series[size_t(index)].color = rgb & 0xFFFFFFu;
    emit seriesChanged();
}

void TrendChart::setSeriesVisible(int index, bool visible)
{
    if (!validSeries(index))
        return;
    m_series[size_t(index)].visible = visible;
    emit seriesChanged();
}

void TrendChart::setSeriesTrack(int index, int track)
{
    if (!validSeries(index) || !validTrack(track))
        return;
    m_series[size_t(index)].track = track;
    emit seriesChanged();
}

void TrendChart::setSeriesDrawing(int index, int variableType, int displayMode)
{
    if (!validSeries(index))
        return;
    m_series[size_t(index)].variableType = variableType;
    m_series[size_t(index)].displayMode = displayMode;
    emit seriesChanged();
}

void TrendChart::addPoint(int index, qint64 ms, double value)
{
    // No signal is emitted here; setCurrentTime announces the new samples.
    if (validSeries(index))
        m_series[size_t(index)].buffer.append({ms, value});
}

void TrendChart::setCurrentTime(qint64 ms)
{
    m_currentTime = ms;
    emit advanced();
}

void TrendChart::clearData()
{
    for (Series &s : m_series)
        s.buffer.clear();
    emit dataCleared();
}

void TrendChart::setPaused(bool paused)
{
    // Only a real change emits pausedChanged.
    if (paused == m_paused)
        return;
    m_paused = paused;
    emit pausedChanged(paused);
}

void TrendChart::setBufferSize(int points)
{
    // E.g. 0 becomes 1 and 200000 becomes 100000; each ring then keeps its newest samples.
    m_bufferSize = std::clamp(points, 1, kMaxBufferSize);
    for (Series &s : m_series)
        s.buffer.setCapacity(m_bufferSize);
    emit scalesChanged();
}

qint64 TrendChart::xSpanMs() const
{
    // Days are turned into rounded milliseconds, e.g. the default 2 minutes gives 120000 ms, and
    // the result is never below 1.
    return std::max<qint64>(1, qint64(std::llround(m_xSpanDays * 86400000.0)));
}

void TrendChart::setXSpanDays(double days)
{
    m_xSpanDays = days;
    emit scalesChanged();
}

void TrendChart::setYMax(double value)
{
    m_yMax = value;
    emit scalesChanged();
}

void TrendChart::setYMin(double value)
{
    m_yMin = value;
    emit scalesChanged();
}

void TrendChart::setTrackYMax(int track, double value)
{
    if (!validTrack(track))
        return;
    m_tracks[size_t(track)].yMax = value;
    emit scalesChanged();
}

void TrendChart::setTrackYMin(int track, double value)
{
    if (!validTrack(track))
        return;
    m_tracks[size_t(track)].yMin = value;
    emit scalesChanged();
}

qint64 TrendChart::firstTime() const
{
    // 0 serves as the "none found yet" marker.
    qint64 first = 0;
    for (const Series &s : m_series)
        if (!s.buffer.isEmpty() && (first == 0 || s.buffer.at(0).ms < first))
            first = s.buffer.at(0).ms;
    return first;
}

std::vector<TrendChart::ReadOut> TrendChart::readOut(qint64 ms) const
{
    std::vector<ReadOut> out;
    for (int i = 0; i < kSeriesCount; ++i) {
        const Series &s = m_series[size_t(i)];
        if (!s.visible || s.buffer.isEmpty())
            continue;
        // A series whose samples all come later than ms is skipped.
        const int at = s.buffer.indexAtOrBefore(ms);
        if (at < 0)
            continue;
        out.push_back({i, s.name, s.color, s.buffer.at(at).value});
    }
    return out;
}

} // namespace ondrix
