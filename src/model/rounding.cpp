/*
 * Rounds doubles half to even using floor and fmod rather than the current rounding mode. The
 * result is narrowed to int16_t or int32_t only when it fits; otherwise an empty optional is
 * returned.
 */
#include "model/rounding.h"

#include <limits>

namespace ondrix
{

double roundHalfEven(double value)
{
    if (!std::isfinite(value))
        return value;
    const double lower = std::floor(value);
    const double diff = value - lower;
    if (diff < 0.5)
        return lower;
    if (diff > 0.5)
        return lower + 1.0;
    // A tie takes the even neighbour: -2.5 has floor -3, and fmod(-3, 2) is -1, so the result is
    // -2.
    return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

namespace
{

template <typename T> std::optional<T> roundToWidth(double value)
{
    const double rounded = roundHalfEven(value);
    if (!std::isfinite(rounded) || rounded < static_cast<double>(std::numeric_limits<T>::min()) ||
        rounded > static_cast<double>(std::numeric_limits<T>::max()))
        return std::nullopt;
    return static_cast<T>(rounded);
}

} // namespace

std::optional<int16_t> roundToInt16(double value)
{
    return roundToWidth<int16_t>(value);
}

std::optional<int32_t> roundToInt32(double value)
{
    return roundToWidth<int32_t>(value);
}

} // namespace ondrix
