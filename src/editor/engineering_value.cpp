/*
 * Converts between raw 16-bit configuration values and engineering text using the full-scale and
 * raw limits that GetRealAndRangeAndManuVal gives for a range code. A code whose limits have no
 * span falls back to raw text, no unit and no entry.
 */
#include "editor/engineering_value.h"

#include "editor/entry_number.h"
#include "model/conversions.h"
#include "model/range_codes.h"
#include "model/range_table.h"

#include <algorithm>
#include <cmath>

namespace ondrix
{

bool rangeHasScale(int16_t code)
{
    const RangeLimits limits = GetRealAndRangeAndManuVal(code);
    // A zero span in either the full-scale pair or the raw pair means the code has no scale.
    return limits.fullHigh != limits.fullLow && limits.rawHigh != limits.rawLow;
}

QString engineeringText(int16_t code, double raw)
{
    if (!rangeHasScale(code))
        return oneDecimalText(raw);
    const RangeLimits l = GetRealAndRangeAndManuVal(code);
    // The raw value is clamped to the int16 range before narrowing, so 40000 converts as 32767
    // instead of wrapping.
    const auto rawValue = int16_t(std::clamp(raw, -32768.0, 32767.0));
    return oneDecimalText(ConvManuValToRealVal(rawValue, l.fullHigh, l.fullLow, l.rawHigh, l.rawLow));
}

QString engineeringUnit(int16_t code)
{
    return rangeHasScale(code) ? UnitText(code) : QString();
}

std::optional<double> engineeringRaw(int16_t code, const QString &text)
{
    if (!rangeHasScale(code))
        return std::nullopt;
    const RangeLimits l = GetRealAndRangeAndManuVal(code);
    const double value = entryTextValue(text);
    // NaN, infinity and magnitudes beyond single-precision range are refused before the float
    // cast.
    if (!std::isfinite(value) || std::fabs(value) > 3.4e38)
        return std::nullopt;
    const std::optional<int16_t> raw =
        ConvRealValToManuVal(float(value), l.fullHigh, l.fullLow, l.rawHigh, l.rawLow);
    // The conversion is empty when the result does not fit 16 bits.
    if (!raw)
        return std::nullopt;
    return double(*raw);
}

} // namespace ondrix
