/*
 * Reverts a slot's wanted configuration to the uploaded one, takes a marked duplex partner along,
 * and words the result for the user. revertSlot chooses the slots in ascending order.
 * copyRealToSetting copies each one by running the one-slot Setting-to-Real copy over a heap
 * station whose two configurations are swapped, then takes the result back.
 */
#include "editor/slot_revert.h"

#include "model/duplex_pair.h"
#include "model/record_operations.h"

#include <algorithm>
#include <memory>

namespace ondrix
{

namespace
{

void copyRealToSetting(Station &station, int slot)
{
    // The one-slot copy goes from ConfigSetting to ConfigReal; over swapped
    // copies it carries exactly the same fields the other way.
    auto swapped = std::make_unique<Station>();
    swapped->ConfigSetting = station.ConfigReal;
    swapped->ConfigReal = station.ConfigSetting;
    // After this call, the swapped copy's ConfigReal is the station's ConfigSetting with this
    // slot's fields taken from ConfigReal.
    SetConfig_SettingToReal_OneSlot(*swapped, 0, int16_t(slot));
    station.ConfigSetting = swapped->ConfigReal;
    // The Download mark is cleared after the copy, so the slot no longer counts as edited.
    station.ConfigSetting.DownloadPending[size_t(slot)] = kFalse;
}

} // namespace

std::vector<int> revertSlot(Station &station, int slot)
{
    if (slot < 0 || slot >= kUsedSlots)
        return {};
    std::vector<int> reverted{slot};
    const int partner = duplexPartner(slot);
    // The odd slot of the pair is the higher of the two. Both configurations are asked about it,
    // so a pair that exists on only one side still counts.
    const int odd = std::max(slot, partner);
    const bool duplex =
        IsDuplexPartnerSlot(station.ConfigSetting, odd) || IsDuplexPartnerSlot(station.ConfigReal, odd);
    if (duplex && station.ConfigSetting.DownloadPending[size_t(partner)] == kTrue)
        reverted.push_back(partner);
    // Sorting keeps the result ascending when the odd slot was chosen: choosing 3 with partner 2
    // gives {2, 3}.
    std::sort(reverted.begin(), reverted.end());
    for (int s : reverted)
        copyRealToSetting(station, s);
    return reverted;
}

QString revertedSlotsText(const std::vector<int> &reverted)
{
    if (reverted.empty())
        return {};
    if (reverted.size() == 1)
        return QStringLiteral("Slot %1 reverted.").arg(reverted.front());
    return QStringLiteral("Slots %1 and %2 reverted together: they form a duplex pair.")
        .arg(reverted.front())
        .arg(reverted.back());
}

} // namespace ondrix
