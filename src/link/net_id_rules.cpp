#include "link/net_id_rules.h"

#include "settings/value_formats.h"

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

QString netIdAfterFocusLost(const QString &text)
{
    const double value = leadingNumber(text);
    if (text.isEmpty() || value < kMinNetId || value > kMaxNetId)
        return QStringLiteral("1");
    return text;
}

QString setNetIdArgument(const QString &text)
{
    return QString::number(leadingNumber(text), 'g', 15);
}

} // namespace ondrix
