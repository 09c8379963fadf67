#include "editor/entry_number.h"

#include "model/number_text.h"
#include "settings/value_formats.h"

#include <cmath>

namespace ondrix
{

namespace
{

// A box takes a plain decimal number: no exponent, no "&H", blanks only in
// front of it.
constexpr NumberTextRules kEntryRules{.exponent = false, .hexMarker = false, .blanksInside = false};

} // namespace

double entryTextValue(const QString &text)
{
    return readLeadingNumber(text, kEntryRules);
}

std::optional<double> entryNumber(const QString &text)
{
    const std::optional<double> value = readWholeNumber(text, kEntryRules);
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

QString entryRefusalText(const QString &text, const QString &rangeMessage)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || readWholeNumber(trimmed, kEntryRules))
        return rangeMessage;
    return QStringLiteral("\"%1\" is not a number. %2").arg(trimmed, rangeMessage);
}

QString oneDecimalText(double value)
{
    QString text = QString::number(value, 'f', 1);
    // A small negative value would read "-0.0".
    if (text == QLatin1String("-0.0"))
        text = QStringLiteral("0.0");
    return text;
}

QString shortestNumberText(double value)
{
    return formatReal(value);
}

} // namespace ondrix
