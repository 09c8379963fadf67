/*
 * Parses numbers from text under a NumberTextRules. decimalPrefixLength measures the decimal
 * number at the front, decimalValue converts such a measured text, and hexValue reads "&H" digits.
 * readWholeNumber requires the trimmed text to be exactly one number. readNumberPrefix first drops
 * blanks as the rules say and reads only the number at the front. readLeadingNumber turns "no
 * number" into 0.
 */
#include "model/number_text.h"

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
    // -1 marks a character that is not a hex digit; hexPrefixLength stops there.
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

// Length of the decimal number at the start of text; 0 when the text does
// not start with one.
qsizetype decimalPrefixLength(QStringView text, bool exponent)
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
    // A sign or a point on its own is no number; one digit on either side of the point is enough,
    // so ".5" and "5." both count.
    if (integerDigits + fractionDigits == 0)
        return 0;
    // E or D starts an exponent only if digits follow, so "1e" measures as "1" and the "e" is left
    // out.
    if (exponent && i < text.size() && QStringLiteral("eEdD").contains(text[i])) {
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
    // The measured text holds only ASCII signs, digits, a point and an exponent letter, so Latin-1
    // loses nothing.
    std::string ascii = number.toLatin1().toStdString();
    bool negative = false;
    // std::from_chars rejects a leading '+', so the sign is removed here and applied at the end.
    if (!ascii.empty() && (ascii[0] == '+' || ascii[0] == '-')) {
        negative = ascii[0] == '-';
        ascii.erase(0, 1);
    }
    // from_chars knows only 'e' and 'E' as the exponent letter.
    for (char &c : ascii)
        if (c == 'd' || c == 'D')
            c = 'e';
    double value = 0;
    // from_chars reads the point as the decimal separator whatever the
    // process locale says (the window applies the user's locale).
    const auto result = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    // from_chars leaves value unchanged on this error. A negative exponent means the value is too
    // small: "1e-400" gives 0, and "1e400" gives HUGE_VAL.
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
    // "&H" with no digits is no number.
    if (digits.isEmpty())
        return std::nullopt;
    // Leading zeros do not count, so "0000FFFF" has 4 significant digits and reads as -1.
    qsizetype first = 0;
    while (first < digits.size() && digits[first] == u'0')
        ++first;
    const qsizetype significant = digits.size() - first;
    if (significant > 8)
        return std::nullopt;
    uint32_t value = 0;
    for (qsizetype i = first; i < digits.size(); ++i)
        value = value * 16 + static_cast<uint32_t>(hexDigitValue(digits[i]));
    // The low 16 bits are read as signed: "FFFF" is 65535 and gives -1, and "8000" gives -32768.
    if (significant <= 4)
        return static_cast<double>(static_cast<int16_t>(static_cast<uint16_t>(value)));
    // Five to eight digits are read as 32-bit signed: "10000" gives 65536, and "FFFFFFFF" gives
    // -1.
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

} // namespace

std::optional<double> readWholeNumber(const QString &text, const NumberTextRules &rules)
{
    // The blanksInside rule plays no part here; only the blanks at the two ends are dropped.
    const QStringView trimmed = QStringView(text).trimmed();
    if (rules.hexMarker && startsWithHexMarker(trimmed)) {
        const QStringView digits = trimmed.mid(2);
        // Every character after the marker must be a hex digit: "&H1G" is no number.
        if (hexPrefixLength(digits) != digits.size())
            return std::nullopt;
        return hexValue(digits);
    }
    // The decimal number must reach the end of the text: "12a" is no number.
    if (trimmed.isEmpty() || decimalPrefixLength(trimmed, rules.exponent) != trimmed.size())
        return std::nullopt;
    return decimalValue(trimmed);
}

std::optional<double> readNumberPrefix(const QString &text, const NumberTextRules &rules)
{
    QString compact = text;
    // Spaces, tabs and line feeds are removed anywhere: "1 2" becomes "12".
    if (rules.blanksInside) {
        compact.remove(u' ');
        compact.remove(u'\t');
        compact.remove(u'\n');
    } else {
        // Only leading spaces are skipped here, not tabs.
        qsizetype blanks = 0;
        while (blanks < compact.size() && compact[blanks] == u' ')
            ++blanks;
        compact.remove(0, blanks);
    }
    if (rules.hexMarker && startsWithHexMarker(compact)) {
        const QStringView digits = QStringView(compact).mid(2);
        // Reads the hex digits up to the first non-hex character; "&HZ" leaves no digits, and
        // hexValue then gives none.
        return hexValue(digits.left(hexPrefixLength(digits)));
    }
    const qsizetype length = decimalPrefixLength(compact, rules.exponent);
    if (length == 0)
        return std::nullopt;
    return decimalValue(QStringView(compact).left(length));
}

double readLeadingNumber(const QString &text, const NumberTextRules &rules)
{
    return readNumberPrefix(text, rules).value_or(0.0);
}

} // namespace ondrix
