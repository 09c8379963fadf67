/*
 * Replaces control code points with \xHH escapes so that text from the controller can be shown;
 * raw bytes are first read as Latin-1, one character per byte.
 */
#include "link/controller_text.h"

namespace ondrix
{

namespace
{

bool isControl(char16_t c)
{
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F);
}

} // namespace

QString escapeControlCharacters(const QString &text, bool keepLineBreaks)
{
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (!isControl(c) || (keepLineBreaks && (c == u'\n' || c == u'\t'))) {
            out += ch;
            continue;
        }
        // Every escaped code is at most 0x9F, so two upper-case hex digits always fit: 0x1B gives
        // \x1B.
        out += QStringLiteral("\\x") + QStringLiteral("%1").arg(int(c), 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

QString printableControllerText(const QByteArray &bytes)
{
    return escapeControlCharacters(QString::fromLatin1(bytes));
}

} // namespace ondrix
