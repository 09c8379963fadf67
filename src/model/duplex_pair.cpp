/*
 * Maps slots to fixed duplex pairs and copies one slot's configuration onto another in the
 * station's ConfigSetting. Every function bounds the slot to 0..kUsedSlots-1 before indexing, so
 * the spare array entry 8 is never read or written here. IsDuplexPartnerSlot reads the pair's
 * RedundancyToSlot flags. CopySlotConfiguration writes field by field.
 */
#include "model/duplex_pair.h"

namespace ondrix
{

namespace
{

bool usedSlot(int slot)
{
    // The upper bound is kUsedSlots (8), not the array length kSlotEntries (9).
    return slot >= 0 && slot < kUsedSlots;
}

} // namespace

int duplexPartner(int slot)
{
    if (!usedSlot(slot))
        return -1;
    // Example: slot 4 gives 5, and slot 5 gives 4.
    return slot % 2 == 0 ? slot + 1 : slot - 1;
}

bool IsDuplexPartnerSlot(const NodeConfig &setting, int slot)
{
    // For an odd slot s, s - 1 is its even partner. Either slot's RedundancyToSlot equal to 1
    // marks the pair; the test is against 1, not kTrue.
    if (!usedSlot(slot) || slot % 2 == 0)
        return false;
    const auto s = size_t(slot);
    return setting.RedundancyToSlot[s - 1] == 1 || setting.RedundancyToSlot[s] == 1;
}

bool CopySlotConfiguration(Station &station, int16_t node, int16_t source, int16_t target)
{
    // Only node 0 is accepted, since the station holds one ConfigSetting record. Nothing is
    // written before this check passes.
    if (node != 0 || !usedSlot(source) || !usedSlot(target))
        return false;
    NodeConfig &c = station.ConfigSetting;
    const auto s = size_t(source);
    const auto t = size_t(target);
    // Configuration fields only. Version, RedundancyRole and the live status fields (NMTState,
    // EMCYStatus, limit flags, CHBrokenStatus, HartReply) keep the target's values.
    c.DIChannel[t] = c.DIChannel[s];
    c.DOChannel[t] = c.DOChannel[s];
    c.AIChannel[t] = c.AIChannel[s];
    c.AOChannel[t] = c.AOChannel[s];
    c.PIChannel[t] = c.PIChannel[s];
    c.POChannel[t] = c.POChannel[s];
    c.ModuleExist[t] = c.ModuleExist[s];
    c.DownloadPending[t] = c.DownloadPending[s];
    c.PredefinedModule[t] = c.PredefinedModule[s];
    c.Module[t] = c.Module[s];
    c.DO_PowerONValue_High[t] = c.DO_PowerONValue_High[s];
    c.DO_PowerONValue_Low[t] = c.DO_PowerONValue_Low[s];
    c.DO_SafeValue_High[t] = c.DO_SafeValue_High[s];
    c.DO_SafeValue_Low[t] = c.DO_SafeValue_Low[s];
    c.RedundancyToSlot[t] = c.RedundancyToSlot[s];
    c.BreakLineFunc[t] = c.BreakLineFunc[s];
    c.CJCSetting[t] = c.CJCSetting[s];
    c.CJCValue[t] = c.CJCValue[s];
    c.Pi_EdgeTrig[t] = c.Pi_EdgeTrig[s];
    c.Pi_FreqMode[t] = c.Pi_FreqMode[s];
    c.Pi_LPFMode[t] = c.Pi_LPFMode[s];
    c.PI_FilterInterval[t] = c.PI_FilterInterval[s];
    c.PI_Impendance[t] = c.PI_Impendance[s];
    c.AlarmMode[t] = c.AlarmMode[s];
    c.CHBreakLineMode[t] = c.CHBreakLineMode[s];
    c.AIDigitalFilterMode[t] = c.AIDigitalFilterMode[s];
    c.AIFilterAux[t] = c.AIFilterAux[s];
    c.TransformerSetting[t] = c.TransformerSetting[s];
    // Stops at kUsedChannels, so channel entry 16 of the target is left as it is.
    for (size_t ch = 0; ch < kUsedChannels; ++ch) {
        c.PowerOnValue[t][ch] = c.PowerOnValue[s][ch];
        c.SafeValue[t][ch] = c.SafeValue[s][ch];
        c.RangeCode[t][ch] = c.RangeCode[s][ch];
        c.UserDefLRange[t][ch] = c.UserDefLRange[s][ch];
        c.UserDefHRange[t][ch] = c.UserDefHRange[s][ch];
        c.LowAlarmVal[t][ch] = c.LowAlarmVal[s][ch];
        c.HighAlarmVal[t][ch] = c.HighAlarmVal[s][ch];
        c.PowerOnValueMode[t][ch] = c.PowerOnValueMode[s][ch];
        c.SafeValueMode[t][ch] = c.SafeValueMode[s][ch];
        c.CyclicSteps[t][ch] = c.CyclicSteps[s][ch];
        c.DutySteps[t][ch] = c.DutySteps[s][ch];
        c.OffsetTime[t][ch] = c.OffsetTime[s][ch];
        c.RefTime[t][ch] = c.RefTime[s][ch];
        c.PWMCount[t][ch] = c.PWMCount[s][ch];
    }
    // Also true when source and target are the same slot; the copy is then a self-assignment.
    return true;
}

} // namespace ondrix
