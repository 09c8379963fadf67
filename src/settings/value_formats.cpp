/*
 * Reads and writes the value texts of the settings file. The integer readers all parse with
 * readWholeNumber, then narrow the result through the model's rounding helpers or roundIntoRange.
 * Each reader gives nothing for text that is not a number or for a value outside its field.
 */
#include "settings/value_formats.h"

#include "model/number_text.h"
#include "model/rounding.h"

#include <QLocale>

#include <charconv>
#include <cmath>
#include <string>

namespace ondrix
{

namespace
{

// Rounds halves to even before the range check. For a byte, 255.5 becomes 256 and fails, while
// 254.5 becomes 254 and passes. NaN and infinities never pass.
template <typename T> std::optional<T> roundIntoRange(double value, double low, double high)
{
    const double rounded = roundHalfEven(value);
    if (!std::isfinite(rounded) || rounded < low || rounded > high)
        return std::nullopt;
    return static_cast<T>(rounded);
}

} // namespace

std::optional<int16_t> readInteger16(const QString &text)
{
    const auto number = readWholeNumber(text);
    return number ? roundToInt16(*number) : std::nullopt;
}

std::optional<int32_t> readInteger32(const QString &text)
{
    const auto number = readWholeNumber(text);
    return number ? roundToInt32(*number) : std::nullopt;
}

std::optional<uint8_t> readIntegerByte(const QString &text)
{
    const auto number = readWholeNumber(text);
    return number ? roundIntoRange<uint8_t>(*number, 0, 255) : std::nullopt;
}

std::optional<int16_t> readHexCode(const QString &text)
{
    // The "&H" prefix makes the number reader take the digits as hexadecimal.
    return readInteger16(QStringLiteral("&H") + text);
}

std::optional<uint8_t> readMode(const QString &text)
{
    // Only the leading number counts, so trailing text after it does not make the read fail.
    return roundIntoRange<uint8_t>(readLeadingNumber(text), 0, 255);
}

std::optional<double> readReal(const QString &text)
{
    const auto number = readWholeNumber(text);
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    return number;
}

QString formatHexCode(int16_t code)
{
    // The cast to uint16_t before masking makes a negative code print its low byte, so -1 gives
    // "FF".
    return QStringLiteral("%1").arg(static_cast<uint16_t>(code) & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
}

QString formatReal(double value)
{
    // Whole values below 1e15 in magnitude print as plain integers, so 3.0 gives "3". Everything
    // else, 1e15 included, takes the shortest form that reads back as the same double.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace ondrix
