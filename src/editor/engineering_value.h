#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace ondrix
{

// Raw configuration values as the pages show them: converted with the range
// code's full-scale and raw pairs, one decimal.

// Whether the range code has an engineering scale at all; codes outside the
// range-limits table have none (every engineering limit is 0).
bool rangeHasScale(int16_t code);

// The text of a raw value. A code without a scale shows the stored raw
// value itself rather than a 0 that every raw value would convert to.
QString engineeringText(int16_t code, double raw);

// The unit of the values of a range code; empty for a code without a scale,
// whose values are shown raw.
QString engineeringUnit(int16_t code);

// The raw value of a text, the text's value taken as single precision as the
// modules' conversion does; empty when it does not fit 16 bits or the code
// has no scale (nothing can be stored that would read back as entered).
std::optional<double> engineeringRaw(int16_t code, const QString &text);

} // namespace ondrix
