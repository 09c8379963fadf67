#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace ondrix
{

// The value formats of the settings file. Readers take the value text as the
// INI component returns it; an empty result means "leave the field as it is".

// Numbers are read by the model's number-text reader with its default rules
// (model/number_text.h): decimal with exponent, or "&H" and hexadecimal digits.

// Integer of a field's width: a fraction is rounded to the nearest integer,
// halves to even; non-numeric or out-of-range texts give nothing.
std::optional<int16_t> readInteger16(const QString &text);
std::optional<int32_t> readInteger32(const QString &text);
std::optional<uint8_t> readIntegerByte(const QString &text);

// A range code written as hexadecimal digits ("28" is 40, "FFFF" is -1).
std::optional<int16_t> readHexCode(const QString &text);

// A mode byte: the leading number of the text (0 for an empty text or one
// that does not start with a number), rounded halves to even; nothing when
// the result is outside 0..255.
std::optional<uint8_t> readMode(const QString &text);

// A real: the whole text as a finite number.
std::optional<double> readReal(const QString &text);

// Two upper-case hexadecimal digits of the low 8 bits ("0A", "FF").
QString formatHexCode(int16_t code);

// A real in the shortest text that reads back as the same double, with "."
// as decimal separator whatever the workstation's locale; whole numbers below
// 1e15 without exponent.
QString formatReal(double value);

} // namespace ondrix
