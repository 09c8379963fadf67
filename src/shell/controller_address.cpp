/*
 * Checks the text of the controller address box and rewrites it in plain form, builds the message
 * shown when that check fails, and cuts pasted or dropped entry text down to digits and dots.
 */
#include "shell/controller_address.h"

#include <QStringList>

namespace ondrix
{

namespace
{
constexpr int kParts = 4;
constexpr int kMaxPartDigits = 3;
constexpr int kMaxPart = 255;
} // namespace

std::optional<QString> dottedIpv4Address(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != kParts)
        return std::nullopt;
    QStringList plain;
    for (const QString &part : parts) {
        // A part longer than three digits is refused before its value is built, so value stays at
        // 999 or less and cannot overflow.
        if (part.isEmpty() || part.size() > kMaxPartDigits)
            return std::nullopt;
        int value = 0;
        for (const QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
            value = value * 10 + (c.unicode() - '0');
        }
        if (value > kMaxPart)
            return std::nullopt;
        plain << QString::number(value);
    }
    return plain.join(QLatin1Char('.'));
}

QString invalidControllerAddressText(const QString &text)
{
    return QStringLiteral("\"%1\" is not an IP address of a controller.\r\n"
                          "Enter four numbers from 0 to 255 separated by dots, for example 192.168.1.100.")
        .arg(text);
}

} // namespace ondrix

namespace ondrix
{

QString typableEntryText(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text)
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.'))
            kept += c;
    return kept;
}

} // namespace ondrix
