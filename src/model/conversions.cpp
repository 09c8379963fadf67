/*
 * Converts analog module values between engineering units, raw configuration values and live
 * register values, and formats live values as text. ConvRealValToManuVal and ConvManuValToRealVal
 * map linearly between a full-scale pair and a raw pair. ConverBitDec2Value applies a fixed
 * formula per range code. For thermocouple and RTD codes it first turns the channel's raw scaling
 * limits into engineering ends through GetRealAndRangeAndManuVal and ConvManuValToRealVal. Results
 * go through toSingle so they carry single precision, and display text comes from
 * formatThreeDecimals.
 */
#include "model/conversions.h"

#include "model/range_table.h"
#include "model/rounding.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace ondrix
{

namespace
{

// Stores a double as single precision; values beyond the single range become
// infinities instead of an undefined conversion.
float toSingle(double value)
{
    if (std::isnan(value))
        return std::numeric_limits<float>::quiet_NaN();
    // Example: 1e39 is above the largest float and becomes +infinity.
    if (value > static_cast<double>(std::numeric_limits<float>::max()))
        return std::numeric_limits<float>::infinity();
    if (value < -static_cast<double>(std::numeric_limits<float>::max()))
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

// "#0.000": at least one integer digit, three decimals, halves rounded away
// from zero on the exact value of the single.
QString formatThreeDecimals(float value)
{
    // Infinities and NaN skip the digit rounding below and use Qt's own number text.
    if (!std::isfinite(value))
        return QString::number(static_cast<double>(value));
    // A single has a finite binary fraction, so 160 decimals show it exactly.
    char buffer[512];
    // Only the magnitude is printed here; the sign is added back from signbit, so every negative
    // value, -0.0 included, gets a leading minus.
    std::snprintf(buffer, sizeof buffer, "%.160f", static_cast<double>(std::fabs(value)));
    std::string digits(buffer);
    const size_t point = digits.find('.');
    // The fourth decimal decides, and because the digits are of the magnitude, halves round away
    // from zero. Example: 0.0625 prints as "0.0625000…", its fourth decimal is '5', so it rounds
    // up.
    const bool roundUp = digits[point + 4] >= '5';
    // The integer digits and three decimals without the point: for 0.0625 this is "0062", which
    // the carry makes "0063".
    std::string kept = digits.substr(0, point) + digits.substr(point + 1, 3);
    if (roundUp) {
        size_t i = kept.size();
        // Carry from the right: a '9' becomes '0' and the carry moves left; the first other digit
        // takes the increment and stops it.
        while (i > 0) {
            --i;
            if (kept[i] == '9') {
                kept[i] = '0';
                continue;
            }
            ++kept[i];
            break;
        }
        // The carry ran through every digit, for example "9999" from 9.9996 became "0000", so a
        // leading '1' is needed, giving "10.000".
        if (i == 0 && kept[0] == '0')
            kept.insert(kept.begin(), '1');
    }
    // The point goes back in three digits from the end: "0063" becomes "0.063".
    std::string text = kept.substr(0, kept.size() - 3) + '.' + kept.substr(kept.size() - 3);
    if (std::signbit(value))
        text.insert(text.begin(), '-');
    return QString::fromLatin1(text.c_str());
}

// Thermocouple and RTD modules report a fraction (0..10000) of the channel's
// scaling interval.
bool isThermoRtdCode(int16_t code)
{
    // The thermocouple codes 14..22 and the RTD codes 132..134 of the range table.
    return (code >= 14 && code <= 22) || (code >= 132 && code <= 134);
}

} // namespace

std::optional<int16_t> ConvRealValToManuVal(float value, double HRange, double LRange, double HManu,
                                            double LManu)
{
    // The span is tested after roundHalfEven, so the division below never runs when the rounded
    // span is zero.
    if (roundHalfEven(HRange - LRange) == 0.0)
        return int16_t{0};
    // Linear map. Example: value 5 with range 0..10 and raw 0..10000 gives 10000 * 5 / 10 + 0 =
    // 5000.
    const double raw = (HManu - LManu) * (static_cast<double>(value) - LRange) / (HRange - LRange) + LManu;
    // The result passes through single precision before roundToInt16, which decides what a value
    // outside the 16-bit range gives.
    return roundToInt16(static_cast<double>(toSingle(raw)));
}

float ConvManuValToRealVal(int16_t raw, double HRange, double LRange, double HManu, double LManu)
{
    // Inverse of the map above. Raw 5000 with the same pairs gives 5.0.
    if (roundHalfEven(HManu - LManu) == 0.0)
        return 0.0f;
    return toSingle((HRange - LRange) * (raw - LManu) / (HManu - LManu) + LRange);
}

QString ConverBitDec2Value(int16_t v, int16_t code, int16_t ScaleLow, int16_t ScaleHigh)
{
    // Each code maps the raw register linearly. For code 0, v = 5000 gives 5000 / 10000 * 30 - 15
    // = 0.
    const double x = v;
    double value = 0;
    switch (code) {
    case 0:
        value = x / 10000 * 30 - 15;
        break;
    case 1:
        value = x / 10000 * 100 - 50;
        break;
    case 2:
        value = x / 10000 * 200 - 100;
        break;
    case 3:
    case 11:
        value = x / 10000 * 1000 - 500;
        break;
    case 4:
    case 10:
        value = x / 10000 * 2 - 1;
        break;
    case 5:
        value = x / 10000 * 5 - 2.5;
        break;
    case 6:
    case 13:
        value = x / 10000 * 40 - 20;
        break;
    case 9:
        value = x / 10000 * 10 - 5;
        break;
    case 12:
        value = x / 10000 * 300 - 150;
        break;
    case 7:
    case 49:
        // v = 0 gives 2500 / 15000 * 24 = 4.000.
        value = (x + 2500) / 15000 * 24;
        break;
    case 8:
    case 51:
        // v = 5000 gives 6000 / 12000 * 24 - 12 = 0.000.
        value = (x + 1000) / 12000 * 24 - 12;
        break;
    case 48:
        value = x / 12000 * 24;
        break;
    case 50:
        value = x / 12000 * 12;
        break;
    case 52:
        value = x / 12000 * 6;
        break;
    case 53:
        value = (x + 1000) / 12000 * 12 - 6;
        break;
    default:
        if (!isThermoRtdCode(code))
            return QStringLiteral("0");
        // For the thermocouple and RTD codes, a raw value outside 0..10000 shows fixed texts
        // instead of a scaled value.
        if (v > 10000)
            return QStringLiteral("9999.9");
        if (v < 0)
            return QStringLiteral("-9999.9");
        {
            // The code's limits give the full-scale pair and the raw pair. The channel's raw
            // scaling limits become engineering ends, and v is the fraction between them: lo 0, hi
            // 100 and v 2500 give 25.000.
            const RangeLimits limits = GetRealAndRangeAndManuVal(code);
            const float lo = ConvManuValToRealVal(ScaleLow, limits.fullHigh, limits.fullLow, limits.rawHigh,
                                                  limits.rawLow);
            const float hi = ConvManuValToRealVal(ScaleHigh, limits.fullHigh, limits.fullLow, limits.rawHigh,
                                                  limits.rawLow);
            value = static_cast<double>(lo) + x / 10000 * (static_cast<double>(hi) - static_cast<double>(lo));
        }
        break;
    }
    return formatThreeDecimals(toSingle(value));
}

std::optional<int16_t> ConverValue2BitDec(int16_t code, float value)
{
    // NaN is turned away before the clamp, because it cannot be ordered against the limits.
    if (std::isnan(value))
        return std::nullopt;
    const auto clamped = [value](float low, float high) { return std::clamp(value, low, high); };
    double raw = 0;
    switch (code) {
    case 48:
        // Inverse of the display formula. 12 on code 48 gives 12 / 24 * 12000 = 6000.
        raw = roundHalfEven(static_cast<double>(clamped(0, 24)) / 24 * 12000);
        break;
    case 49:
        // 0 gives 0 - 2500 = -2500, which the display formula for code 49 shows as 0.
        raw = roundHalfEven(static_cast<double>(clamped(0, 24)) / 24 * 15000) - 2500;
        break;
    case 50:
        raw = roundHalfEven(static_cast<double>(clamped(0, 12)) / 12 * 12000);
        break;
    case 51:
        // The value is shifted to a positive range in single precision, then scaled. 0 gives 12 /
        // 24 * 12000 - 1000 = 5000, which code 51 displays as 0.
        raw = roundHalfEven(static_cast<double>(toSingle(static_cast<double>(clamped(-12, 12)) + 12)) / 24 *
                            12000) -
              1000;
        break;
    case 52:
        raw = roundHalfEven(static_cast<double>(clamped(0, 6)) / 6 * 12000);
        break;
    case 53:
        raw = roundHalfEven(static_cast<double>(toSingle(static_cast<double>(clamped(-6, 6)) + 6)) / 12 *
                            12000) -
              1000;
        break;
    default:
        return int16_t{0};
    }
    return roundToInt16(raw);
}

} // namespace ondrix
