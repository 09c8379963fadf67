#include "settings/value_formats.h"

#include "model/rounding.h"

#include <QLocale>

#include <charconv>
#include <cmath>
#include <string>

namespace ondrix
{

namespace
{

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

int hexDigitValue(QChar c)
{
    if (isDigit(c))
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

qsizetype countDigits(QStringView text, qsizetype from)
{
    qsizetype i = from;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    return i - from;
}

// Length of the decimal number at the start of text (sign, digits, fraction,
// exponent); 0 when the text does not start with one.
qsizetype decimalPrefixLength(QStringView text)
{
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    const qsizetype integerDigits = countDigits(text, i);
    i += integerDigits;
    qsizetype fractionDigits = 0;
    if (i < text.size() && text[i] == u'.') {
        fractionDigits = countDigits(text, i + 1);
        i += 1 + fractionDigits;
    }
    if (integerDigits + fractionDigits == 0)
        return 0;
    if (i < text.size() && QStringLiteral("eEdD").contains(text[i])) {
        qsizetype j = i + 1;
        if (j < text.size() && (text[j] == u'+' || text[j] == u'-'))
            ++j;
        const qsizetype exponentDigits = countDigits(text, j);
        if (exponentDigits > 0)
            i = j + exponentDigits;
    }
    return i;
}

// Converts a text that decimalPrefixLength accepted whole.
double decimalValue(QStringView number)
{
    std::string ascii = number.toLatin1().toStdString();
    bool negative = false;
    if (!ascii.empty() && (ascii[0] == '+' || ascii[0] == '-')) {
        negative = ascii[0] == '-';
        ascii.erase(0, 1);
    }
    for (char &c : ascii)
        if (c == 'd' || c == 'D')
            c = 'e';
    double value = 0;
    const auto result = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Too small in magnitude reads as 0, too large as infinity (which no
        // field accepts).
        const auto exponent = ascii.find('e');
        const bool tiny =
            exponent != std::string::npos && exponent + 1 < ascii.size() && ascii[exponent + 1] == '-';
        value = tiny ? 0.0 : HUGE_VAL;
    }
    return negative ? -value : value;
}

// Hexadecimal digits: up to 4 significant digits are a 16-bit, up to 8 a
// 32-bit two's complement value.
std::optional<double> hexValue(QStringView digits)
{
    if (digits.isEmpty())
        return std::nullopt;
    qsizetype first = 0;
    while (first < digits.size() && digits[first] == u'0')
        ++first;
    const qsizetype significant = digits.size() - first;
    if (significant > 8)
        return std::nullopt;
    uint32_t value = 0;
    for (qsizetype i = first; i < digits.size(); ++i)
        value = value * 16 + static_cast<uint32_t>(hexDigitValue(digits[i]));
    if (significant <= 4)
        return static_cast<double>(static_cast<int16_t>(static_cast<uint16_t>(value)));
    return static_cast<double>(static_cast<int32_t>(value));
}

qsizetype hexPrefixLength(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && hexDigitValue(text[i]) >= 0)
        ++i;
    return i;
}

bool startsWithHexMarker(QStringView text)
{
    return text.size() >= 2 && text[0] == u'&' && (text[1] == u'H' || text[1] == u'h');
}

template <typename T> std::optional<T> roundIntoRange(double value, double low, double high)
{
    const double rounded = roundHalfEven(value);
    if (!std::isfinite(rounded) || rounded < low || rounded > high)
        return std::nullopt;
    return static_cast<T>(rounded);
}

} // namespace

std::optional<double> parseNumber(const QString &text)
{
    const QStringView trimmed = QStringView(text).trimmed();
    if (startsWithHexMarker(trimmed)) {
        const QStringView digits = trimmed.mid(2);
        if (hexPrefixLength(digits) != digits.size())
            return std::nullopt;
        return hexValue(digits);
    }
    if (trimmed.isEmpty() || decimalPrefixLength(trimmed) != trimmed.size())
        return std::nullopt;
    return decimalValue(trimmed);
}

double leadingNumber(const QString &text)
{
    QString compact = text;
    compact.remove(u' ');
    compact.remove(u'\t');
    compact.remove(u'\n');
    if (startsWithHexMarker(compact)) {
        const QStringView digits = QStringView(compact).mid(2);
        return hexValue(digits.left(hexPrefixLength(digits))).value_or(0.0);
    }
    const qsizetype length = decimalPrefixLength(compact);
    return length == 0 ? 0.0 : decimalValue(QStringView(compact).left(length));
}

std::optional<int16_t> readInteger16(const QString &text)
{
    const auto number = parseNumber(text);
    return number ? roundToInt16(*number) : std::nullopt;
}

std::optional<int32_t> readInteger32(const QString &text)
{
    const auto number = parseNumber(text);
    return number ? roundToInt32(*number) : std::nullopt;
}

std::optional<uint8_t> readIntegerByte(const QString &text)
{
    const auto number = parseNumber(text);
    return number ? roundIntoRange<uint8_t>(*number, 0, 255) : std::nullopt;
}

std::optional<int16_t> readHexCode(const QString &text)
{
    return readInteger16(QStringLiteral("&H") + text);
}

std::optional<uint8_t> readMode(const QString &text)
{
    return roundIntoRange<uint8_t>(leadingNumber(text), 0, 255);
}

std::optional<double> readReal(const QString &text)
{
    const auto number = parseNumber(text);
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    return number;
}

QString formatHexCode(int16_t code)
{
    return QStringLiteral("%1").arg(static_cast<uint16_t>(code) & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
}

QString formatReal(double value)
{
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace ondrix
