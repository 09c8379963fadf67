/*
 * Copies a duplex pair's even slot onto its odd partner, then marks the partner for Download only
 * when a Download would now send it something other than what controllerOrReal(station) says it
 * has.
 */
#include "editor/duplex_copy.h"

#include "editor/download_relevance.h"
#include "model/duplex_pair.h"

namespace ondrix
{

void copyToDuplexPartner(Station &station, int evenSlot)
{
    if (evenSlot < 0 || evenSlot >= kUsedSlots || evenSlot % 2 != 0)
        return;
    const int odd = evenSlot + 1;
    CopySlotConfiguration(station, 0, int16_t(evenSlot), int16_t(odd));
    if (downloadWouldChange(station.ConfigSetting, controllerOrReal(station), odd))
        station.ConfigSetting.DownloadPending[size_t(odd)] = kTrue;
}

} // namespace ondrix
