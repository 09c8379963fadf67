#pragma once

#include <cstdint>

namespace ondrix
{

// One row of the range-limits table. Engineering values are in the unit of
// the code (UnitText), raw values on the configuration scale.
struct RangeLimits {
    double alarmLow = 0; // where alarm limits may be set
    double alarmHigh = 0;
    double nominalHigh = 0; // where power-on and safe values may be set
    double nominalLow = 0;
    double fullHigh = 0; // full-scale engineering range
    double fullLow = 0;
    double rawHigh = 0; // raw values of the full-scale ends
    double rawLow = 0;
};

// The limits of a range code; codes outside the table give the default row
// (all engineering limits 0, raw -2500..12500).
RangeLimits GetRealAndRangeAndManuVal(int16_t code);

} // namespace ondrix
