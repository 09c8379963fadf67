#pragma once

#include <cmath>
#include <cstdint>
#include <optional>

namespace ondrix
{

// Rounds to the nearest integer, halves to the even neighbour (2.5 -> 2,
// 3.5 -> 4, -2.5 -> -2). Independent of the floating-point rounding mode.
double roundHalfEven(double value);

// Rounds halves to even and checks that the result fits the 16-bit signed
// width; an empty result is an overflow (also for NaN and infinities).
std::optional<int16_t> roundToInt16(double value);

// The same for the 32-bit signed width.
std::optional<int32_t> roundToInt32(double value);

} // namespace ondrix
