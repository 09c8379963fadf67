/*
 * Lists the slots whose DownloadPending is kTrue, and words such a list for a sentence.
 */
#include "model/pending_slots.h"

#include <QStringList>

namespace ondrix
{

std::vector<int> slotsPendingDownload(const NodeConfig &setting)
{
    std::vector<int> marked;
    for (int slot = 0; slot < kUsedSlots; ++slot)
        if (setting.DownloadPending[size_t(slot)] == kTrue)
            marked.push_back(slot);
    return marked;
}

QString slotListText(const std::vector<int> &slotNumbers)
{
    if (slotNumbers.empty())
        return {};
    QStringList numbers;
    for (int slot : slotNumbers)
        numbers << QString::number(slot);
    if (numbers.size() == 1)
        return QStringLiteral("slot ") + numbers.front();
    // Example: {0, 3, 5} takes "5" as last, joins "0, 3", and gives "slots 0, 3 and 5".
    const QString last = numbers.takeLast();
    return QStringLiteral("slots ") + numbers.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

} // namespace ondrix
