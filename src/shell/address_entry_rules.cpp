/*
 * Holds the key filter and the focus-out correction for the controller address and net ID boxes.
 */
#include "shell/address_entry_rules.h"

#include "link/net_id_rules.h"
#include "model/number_text.h"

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
    const double value = readLeadingNumber(text);
    // Only the leading number is checked: "300" becomes "1", while "12" stays as it is.
    if (text.isEmpty() || value < kMinNetId || value > kMaxNetId)
        return QStringLiteral("1");
    return text;
}

} // namespace ondrix
