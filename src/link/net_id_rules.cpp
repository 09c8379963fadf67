#include "link/net_id_rules.h"

#include "model/number_text.h"

namespace ondrix
{

// Formats the leading number of the text as decimal, with up to 15 significant digits.
QString setNetIdArgument(const QString &text)
{
    return QString::number(readLeadingNumber(text), 'g', 15);
}

} // namespace ondrix
