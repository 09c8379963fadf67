#include "link/net_id_rules.h"

#include <Qt>

namespace ondrix
{

bool entryKeyAccepted(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Backspace:
    case Qt::Key_Period:
        return true;
    default:
        return qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9;
    }
}

double leadingNumber(const QString &text)
{
    QString number;
    bool point = false;
    int i = 0;
    while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        number += text[i++];
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isDigit() && c.unicode() < 128) {
            number += c;
        } else if (c == QLatin1Char('.') && !point) {
            point = true;
            number += c;
        } else if (c != QLatin1Char(' ')) {
            break;
        }
    }
    bool ok = false;
    const double value = number.toDouble(&ok);
    return ok ? value : 0.0;
}

QString netIdAfterFocusLost(const QString &text)
{
    const double value = leadingNumber(text);
    if (text.isEmpty() || value < 1 || value > 247)
        return QStringLiteral("1");
    return text;
}

QString setNetIdArgument(const QString &text)
{
    return QString::number(leadingNumber(text), 'g', 15);
}

} // namespace ondrix
