#pragma once

#include <QString>
#include <QWidget>

#include <cmath>
#include <memory>
#include <vector>

namespace bench
{

inline constexpr int kSeries = 50;
inline constexpr int kAnalogSeries = 20;
inline constexpr int kPoints = 10000;
inline constexpr int kTickMs = 100;
inline constexpr int kTracks = 4;

// Track of series k: the first 20 on track 0, the rest spread over 1 to 3.
inline int trackOf(int series)
{
    return series < kAnalogSeries ? 0 : 1 + (series - kAnalogSeries) % 3;
}

// A value that moves like a process value (analog) or an output that
// switches every few seconds (digital).
inline double sampleOf(int series, qint64 ms)
{
    const double s = double(ms) / 1000.0;
    if (series < kAnalogSeries)
        return 50.0 + 40.0 * std::sin(2 * M_PI * s / (20.0 + series)) + 3.0 * std::sin(s * 7.1 + series);
    return double((ms / (1000 * (2 + series % 7))) % 2);
}

class Candidate
{
public:
    virtual ~Candidate() = default;
    virtual QString name() const = 0;
    virtual QString key() const = 0;
    virtual QWidget *widget() = 0;
    // Fills every series with kPoints samples ending at endMs.
    virtual void fill(qint64 endMs) = 0;
    // One sample on every series at ms, the oldest dropped.
    virtual void append(qint64 ms) = 0;
    // Draws the chart now.
    virtual void redraw() = 0;
};

std::unique_ptr<Candidate> makeQtChartsCandidate();
#ifdef ONDRIX_HAVE_QCUSTOMPLOT
std::unique_ptr<Candidate> makeQCustomPlotCandidate();
#endif
// The Scope window as the tool builds it, with its kept chart.
std::unique_ptr<Candidate> makeScopeWindowCandidate();

inline std::vector<std::unique_ptr<Candidate>> makeCandidates()
{
    std::vector<std::unique_ptr<Candidate>> list;
    list.push_back(makeQtChartsCandidate());
#ifdef ONDRIX_HAVE_QCUSTOMPLOT
    list.push_back(makeQCustomPlotCandidate());
#endif
    list.push_back(makeScopeWindowCandidate());
    return list;
}

} // namespace bench
