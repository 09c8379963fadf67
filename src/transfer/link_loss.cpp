/*
 * Builds the time-stamped log line for a lost link from the slots still marked for Download; the
 * station itself is left unchanged here.
 */
#include "transfer/link_loss.h"

#include "link/time_stamp.h"
#include "model/pending_slots.h"

namespace ondrix
{

QString keepStationOnLinkLoss(Station &station)
{
    const std::vector<int> pending = slotsPendingDownload(station.ConfigSetting);
    QString text = QStringLiteral(" Connection with Ondrix-40 lost.");
    // With no pending slot the line only names the lost link; one slot picks the singular wording.
    if (!pending.empty())
        text += QStringLiteral(" %1 %2 changes not downloaded (%3), kept: Save keeps them in a file, a "
                               "Download after the next Connect writes them.")
                    .arg(pending.size())
                    .arg(pending.size() == 1 ? QStringLiteral("slot holds") : QStringLiteral("slots hold"))
                    .arg(slotListText(pending));
    return timeStamped(text);
}

} // namespace ondrix
