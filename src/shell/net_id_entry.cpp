/*
 * Checks single keys typed into the address boxes and settles the net-ID text once its box loses
 * the focus: netIdAfterEntry reads the number at the start of the text through entryLeadingNumber
 * and keeps the text only when that number lies in 1..247.
 */
#include "shell/net_id_entry.h"

namespace ondrix {

bool addressKeyAccepted(const QString &keyText)
{
    // Keys without text, such as the arrows, are let through.
    if (keyText.isEmpty())
        return true;
    if (keyText.size() != 1)
        return false;
    const QChar c = keyText.at(0);
    return c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('\b') || c == QLatin1Char('\r') ||
           c == QLatin1Char('\n') || c == QLatin1Char('\t');
}

std::optional<double> entryLeadingNumber(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t')))
        ++i;
    const qsizetype start = i;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        ++i;
    qsizetype digits = 0;
    while (i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128) {
        ++i;
        ++digits;
    }
    if (i < text.size() && text.at(i) == QLatin1Char('.')) {
        ++i;
        while (i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128) {
            ++i;
            ++digits;
        }
    }
    // Integer and fraction digits count together, so ".5" reads as 0.5 while "+" or "." alone give
    // nothing.
    if (digits == 0)
        return std::nullopt;
    // An exponent counts only when digits follow it.
    if (i < text.size() && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
        qsizetype j = i + 1;
        if (j < text.size() && (text.at(j) == QLatin1Char('+') || text.at(j) == QLatin1Char('-')))
            ++j;
        const qsizetype expStart = j;
        while (j < text.size() && text.at(j).isDigit() && text.at(j).unicode() < 128)
            ++j;
        // For "3e+" no exponent digit follows, so i stays before the e and 3 is read.
        if (j > expStart)
            i = j;
    }
    bool ok = false;
    const double value = text.mid(start, i - start).toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

QString netIdAfterEntry(const QString &text)
{
    const std::optional<double> value = entryLeadingNumber(text);
    // The whole text is kept, trailing characters included: "12x" stays "12x", while "0" or "250"
    // become "1".
    if (text.isEmpty() || !value || *value < 1 || *value > 247)
        return QStringLiteral("1");
    return text;
}

} // namespace ondrix
