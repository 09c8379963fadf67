#include "editor/entry_number.h"

#include "settings/value_formats.h"

#include <cmath>

namespace ondrix
{

// The one place where the pages read number texts; the readers live with the
// settings file's formats, which use the same rules.
double entryTextValue(const QString &text)
{
    return leadingNumber(text);
}

std::optional<double> entryNumber(const QString &text)
{
    const std::optional<double> value = parseNumber(text);
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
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
