#pragma once

#include "scope/scope_channel.h"
#include "scope/trend_buffer.h"

#include <QObject>
#include <QString>

#include <array>
#include <vector>

namespace ondrix
{

// What the strip chart of the trend window holds and shows, without the
// drawing: 50 series on four stacked tracks, each series with its own ring of
// samples, the buffer size, the time span, the vertical scales, the current
// time and the paused flag. The sampler writes it; the chart view draws it.
class TrendChart : public QObject
{
    Q_OBJECT
public:
    static constexpr int kSeriesCount = kMaxScopeChannels;
    static constexpr int kTrackCount = 4;
    static constexpr int kDefaultBufferSize = 10000;
    // Bounds every ring: 50 series of this many samples stay below 100 MB.
    static constexpr int kMaxBufferSize = 100000;
    static constexpr double kDefaultSpanDays = 2.0 / 24 / 60;
    // Digital tracks show 0 and 1 with room above and below.
    static constexpr double kDigitalMin = -0.25;
    static constexpr double kDigitalMax = 1.25;

    struct Series {
        QString name;
        uint32_t color = 0xFF0000;
        bool visible = true;
        int track = 0;        // 0 to 3
        int variableType = 0; // 0 analog, 1 digital
        int displayMode = 0;  // 2: a digital series is drawn as steps
        TrendBuffer buffer{kDefaultBufferSize};
    };
    struct Track {
        QString name;
        double yMax = 0;
        double yMin = 0;
    };
    // A visible series' value at a moment, for the cursor read-out.
    struct ReadOut {
        int series = 0;
        QString name;
        uint32_t color = 0;
        double value = 0;
    };

    explicit TrendChart(QObject *parent = nullptr);

    const Series &series(int index) const { return m_series[size_t(index)]; }
    const Track &track(int index) const { return m_tracks[size_t(index)]; }
    bool isStepSeries(int index) const;

    void setSeriesName(int index, const QString &name);
    void setSeriesColor(int index, uint32_t rgb);
    void setSeriesVisible(int index, bool visible);
    void setSeriesTrack(int index, int track);
    void setSeriesDrawing(int index, int variableType, int displayMode);

    // One sample; the view moves on when the current time is set after it.
    void addPoint(int index, qint64 ms, double value);
    qint64 currentTime() const { return m_currentTime; }
    void setCurrentTime(qint64 ms);
    // Empties every series; settings stay.
    void clearData();

    // The display stands still while paused; samples keep arriving.
    bool isPaused() const { return m_paused; }
    void setPaused(bool paused);

    int bufferSize() const { return m_bufferSize; }
    // Clamped to 1..kMaxBufferSize; every ring keeps its newest samples.
    void setBufferSize(int points);
    double xSpanDays() const { return m_xSpanDays; }
    qint64 xSpanMs() const;
    void setXSpanDays(double days);
    double yMax() const { return m_yMax; }
    double yMin() const { return m_yMin; }
    void setYMax(double value);
    void setYMin(double value);
    void setTrackYMax(int track, double value);
    void setTrackYMin(int track, double value);

    // Time of the oldest sample of any series; 0 when there is none.
    qint64 firstTime() const;
    // The newest sample at or before ms of every visible series that has one.
    std::vector<ReadOut> readOut(qint64 ms) const;

signals:
    // Samples arrived and the current time moved.
    void advanced();
    // Colours, visibility, tracks or drawing of the series changed.
    void seriesChanged();
    void dataCleared();
    // Buffer size, span or a vertical scale changed.
    void scalesChanged();
    void pausedChanged(bool paused);

private:
    static bool validSeries(int index) { return index >= 0 && index < kSeriesCount; }
    static bool validTrack(int index) { return index >= 0 && index < kTrackCount; }

    std::array<Series, kSeriesCount> m_series;
    std::array<Track, kTrackCount> m_tracks;
    qint64 m_currentTime = 0;
    bool m_paused = false;
    int m_bufferSize = kDefaultBufferSize;
    double m_xSpanDays = kDefaultSpanDays;
    double m_yMax = 100;
    double m_yMin = 0;
};

} // namespace ondrix
