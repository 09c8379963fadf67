#pragma once

#include <QString>

#include <optional>

namespace ondrix
{

class TrendChart;

// The five boxes of "Change Scope Range" as texts, top to bottom.
struct ScopeRangeTexts {
    QString yMax;
    QString yMin;
    QString xRangeMinutes;
    QString bufferSize;
    QString timerIntervalMs;
};

// What "Set" changes, read from the boxes: each field is empty when its step
// leaves the setting alone.
struct ScopeRangeChange {
    int bufferSize = 0;
    std::optional<double> yMax;
    std::optional<double> yMin;
    std::optional<int> timerIntervalMs;
    std::optional<double> xSpanDays;
};

// The boxes as the dialog opens: numbers in their shortest text.
ScopeRangeTexts scopeRangeTexts(const TrendChart &chart, int timerIntervalMs);

// Reads the boxes; every number is the decimal number at the start of its
// box. A buffer size that is empty, 0 or negative or above the chart's bound,
// a Y-Max not above Y-Min (an empty box keeping the chart's value), an
// X-range of 0 or less, and an interval that no timer takes are refused with
// the reason: then nothing changes. An interval below 500 ms is left out
// without a word. currentYMax and currentYMin are the chart's scale.
struct ScopeRangeReading {
    std::optional<ScopeRangeChange> change;
    QString refusal;
};
ScopeRangeReading readScopeRange(const ScopeRangeTexts &texts, double currentYMax, double currentYMin);

// The shortest text of a number as the boxes show it ("100", "0.5", "2").
QString rangeNumberText(double value);

} // namespace ondrix
