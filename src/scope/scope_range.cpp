/*
 * Turns the chart's settings into the texts of the range dialog's five boxes, and reads edited
 * boxes back into either a ScopeRangeChange or a refusal. The checks run in a fixed order: buffer
 * size, then Y scale, then timer interval, then X range. The first check that fails returns its
 * reason with no change at all, so no setting is applied partly. Empty Y, interval and X boxes
 * leave their settings alone, while the buffer box must hold a valid size.
 */
#include "scope/scope_range.h"

#include "model/number_text.h"
#include "scope/trend_chart.h"

#include <cmath>

namespace ondrix
{

namespace
{

// Intervals below this are dropped silently rather than refused.
constexpr int kMinTimerIntervalMs = 500;
// The largest interval the window's timer has ever taken.
constexpr int kMaxTimerIntervalMs = 65535;
// One year: more than any buffer can fill at the shortest interval.
constexpr double kMaxXRangeMinutes = 525600;

bool present(const QString &text)
{
    return !text.isEmpty();
}

} // namespace

QString rangeNumberText(double value)
{
    // 'g' with 15 significant digits drops trailing zeros and hides double rounding noise, e.g.
    // 100 gives "100" and 0.5 gives "0.5".
    return QString::number(value, 'g', 15);
}

ScopeRangeTexts scopeRangeTexts(const TrendChart &chart, int timerIntervalMs)
{
    ScopeRangeTexts t;
    t.yMax = rangeNumberText(chart.yMax());
    t.yMin = rangeNumberText(chart.yMin());
    // The span is held in days, e.g. the default 2/24/60 days times 1440 shows as "2" minutes.
    t.xRangeMinutes = rangeNumberText(chart.xSpanDays() * 24 * 60);
    t.bufferSize = QString::number(chart.bufferSize());
    t.timerIntervalMs = QString::number(timerIntervalMs);
    return t;
}

ScopeRangeReading readScopeRange(const ScopeRangeTexts &texts, double currentYMax, double currentYMin)
{
    auto refuse = [](const QString &why) { return ScopeRangeReading{std::nullopt, why}; };
    ScopeRangeChange change;

    // Rounding comes before the range check, so 0.4 becomes 0 and is refused while 1.6 becomes 2.
    const double buffer = std::nearbyint(readLeadingNumber(texts.bufferSize));
    if (!std::isfinite(buffer) || buffer < 1 || buffer > TrendChart::kMaxBufferSize)
        return refuse(QStringLiteral("Buffer Size must be a number of points from 1 to %1.")
                          .arg(TrendChart::kMaxBufferSize));
    change.bufferSize = int(buffer);

    if (present(texts.yMax))
        change.yMax = readLeadingNumber(texts.yMax);
    if (present(texts.yMin))
        change.yMin = readLeadingNumber(texts.yMin);
    // An empty box is compared using the chart's current value, so entering only Y-Min 150 while
    // Y-Max is 100 is refused.
    const double yMax = change.yMax.value_or(currentYMax);
    const double yMin = change.yMin.value_or(currentYMin);
    if (!std::isfinite(yMax) || !std::isfinite(yMin))
        return refuse(QStringLiteral("Y-Max and Y-Min must be numbers the chart can show."));
    // Equal values are refused as well.
    if (!(yMax > yMin))
        return refuse(QStringLiteral("Y-Max must be above Y-Min."));

    if (present(texts.timerIntervalMs)) {
        const double interval = std::nearbyint(readLeadingNumber(texts.timerIntervalMs));
        // E.g. 70000 is refused, 300 is left out without a message, and 1000 is kept.
        if (interval > kMaxTimerIntervalMs)
            return refuse(
                QStringLiteral("Timer Interval(ms) must not be above %1.").arg(kMaxTimerIntervalMs));
        if (interval >= kMinTimerIntervalMs)
            change.timerIntervalMs = int(interval);
    }

    if (present(texts.xRangeMinutes)) {
        const double minutes = readLeadingNumber(texts.xRangeMinutes);
        // The negated comparison also catches a NaN; e.g. 90 minutes becomes 90 / 60 / 24 = 0.0625
        // days.
        if (!(minutes > 0) || minutes > kMaxXRangeMinutes)
            return refuse(QStringLiteral("X-Range(minute) must be above 0 and at most %1.")
                              .arg(rangeNumberText(kMaxXRangeMinutes)));
        change.xSpanDays = minutes / 60 / 24;
    }
    return {change, QString()};
}

} // namespace ondrix
