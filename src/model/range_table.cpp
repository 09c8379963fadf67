/*
 * Maps a range code to its RangeLimits row. The switch groups codes that share a row, and two
 * helpers fill it: uniform where the alarm, nominal and full-scale limits coincide, and output
 * where they nest. A code the switch does not list, such as 6, 13, 26..31, 130 or a negative one,
 * gets the default row.
 */
#include "model/range_table.h"

namespace ondrix
{

namespace
{

// Alarm, nominal and full-scale ranges are the same pair.
RangeLimits uniform(double low, double high, double rawLow, double rawHigh)
{
    // RangeLimits is filled by position, so the values follow its field order, with highs before
    // lows from nominalHigh on. For code 0 this gives alarms -15..15, nominal and full scale
    // -15..15, and raw -32768..32767.
    return RangeLimits{low, high, high, low, high, low, rawHigh, rawLow};
}

// Analog outputs: nominal range inside a wider full scale, alarms between.
RangeLimits output(double alarmLow, double alarmHigh, double nominalLow, double nominalHigh, double fullLow,
                   double fullHigh, double rawLow, double rawHigh)
{
    // Same positional order. For code 49, output(2, 22, 4, 20, 0, 24, -2500, 12500) gives alarms
    // 2..22, nominal 4..20, full scale 0..24 and raw -2500..12500.
    return RangeLimits{alarmLow, alarmHigh, nominalHigh, nominalLow, fullHigh, fullLow, rawHigh, rawLow};
}

// The ends of the int16_t range, used as the raw ends of many uniform rows.
constexpr double kRawMin = -32768;
constexpr double kRawMax = 32767;

} // namespace

RangeLimits GetRealAndRangeAndManuVal(int16_t code)
{
    switch (code) {
    case 0:
        return uniform(-15, 15, kRawMin, kRawMax);
    case 1:
        return uniform(-50, 50, kRawMin, kRawMax);
    case 2:
    case 32:
    case 36:
        return uniform(-100, 100, kRawMin, kRawMax);
    case 3:
    case 11:
        return uniform(-500, 500, kRawMin, kRawMax);
    case 4:
    case 10:
        return uniform(-1, 1, kRawMin, kRawMax);
    case 5:
        return uniform(-2.5, 2.5, kRawMin, kRawMax);
    case 8:
        return uniform(-10, 10, kRawMin, kRawMax);
    case 9:
        return uniform(-5, 5, kRawMin, kRawMax);
    case 12:
        return uniform(-150, 150, kRawMin, kRawMax);
    case 46:
    case 47:
        return uniform(-200, 200, kRawMin, kRawMax);
    case 14:
        return uniform(-210, 1200, -5734, kRawMax);
    case 15:
        return uniform(-270, 1372, -6448, kRawMax);
    case 16:
        return uniform(-270, 400, -22118, kRawMax);
    case 17:
        return uniform(-270, 1000, -8847, kRawMax);
    case 18:
    case 19:
        return uniform(-50, 1765, -928, kRawMax);
    case 20:
        return uniform(0, 1820, 0, kRawMax);
    case 21:
        return uniform(-270, 1300, -6805, kRawMax);
    case 22:
        return uniform(0, 2320, 0, kRawMax);
    case 23:
        return uniform(-200, 800, -8192, kRawMax);
    case 24:
        return uniform(-200, 100, kRawMin, 16384);
    case 25:
        return uniform(-200, 900, -7281, kRawMax);
    case 33:
    case 37:
    case 41:
        return uniform(0, 100, 0, kRawMax);
    case 34:
    case 38:
    case 44:
        return uniform(0, 200, 0, kRawMax);
    case 35:
    case 39:
        return uniform(0, 600, 0, kRawMax);
    case 40:
        return uniform(-80, 100, -26214, kRawMax);
    case 42:
    case 128:
    case 129:
        return uniform(-200, 600, -10922, kRawMax);
    case 43:
    case 45:
        return uniform(-20, 150, -4369, kRawMax);
    case 132:
        return uniform(-200, 850, -7710, kRawMax);
    case 133:
    case 134:
        return uniform(-200, 630, -10402, kRawMax);
    case 48:
        return output(0, 22, 0, 20, 0, 24, 0, 12000);
    case 7:
    case 49:
        return output(2, 22, 4, 20, 0, 24, -2500, 12500);
    case 50:
        return output(0, 11, 0, 10, 0, 12, 0, 12000);
    case 51:
        return output(-11, 11, -10, 10, -12, 12, -1000, 11000);
    case 52:
        return output(0, 5.5, 0, 5, 0, 6, 0, 12000);
    case 53:
        return output(-5.5, 5.5, -5, 5, -6, 6, -1000, 11000);
    default:
        break;
    }
    // Reached only through the default break, since every listed case returns. All engineering
    // limits are 0 and the raw range is -2500..12500.
    return uniform(0, 0, -2500, 12500);
}

} // namespace ondrix
