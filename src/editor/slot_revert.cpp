#include "editor/slot_revert.h"

#include "model/duplex_pair.h"
#include "model/record_operations.h"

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
    SetConfig_SettingToReal_OneSlot(*swapped, 0, int16_t(slot));
    station.ConfigSetting = swapped->ConfigReal;
    station.ConfigSetting.DownloadPending[size_t(slot)] = kFalse;
}

} // namespace

std::vector<int> revertSlot(Station &station, int slot)
{
    if (slot < 0 || slot >= kUsedSlots)
        return {};
    std::vector<int> reverted{slot};
    const int partner = slot + 1;
    if (slot % 2 == 0 && IsDuplexPartnerSlot(station.ConfigSetting, partner) &&
        station.ConfigSetting.DownloadPending[size_t(partner)] == kTrue)
        reverted.push_back(partner);
    for (int s : reverted)
        copyRealToSetting(station, s);
    return reverted;
}

} // namespace ondrix
