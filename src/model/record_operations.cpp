/*
 * Resets and copies the two NodeConfig records of a Station field by field. resetRecord clears the
 * node fields, every slot entry up to kSlotEntries and every channel up to kUsedChannels, with the
 * high limits set to a value the caller gives. copySlot moves one slot's configuration between
 * records. The public functions check the node index, and the slot where one is given, before
 * calling these helpers, which index the arrays without checks.
 */
#include "model/record_operations.h"

namespace ondrix
{

namespace
{

// Every field this touches becomes 0 or empty, except UserDefHRange and HighAlarmVal, which take
// highLimitDefault.
void resetRecord(NodeConfig &c, int16_t highLimitDefault)
{
    c.ControllerSupported = 0;
    c.NetID = 0;
    c.ControllerFWVersion = 0;
    c.MCUVersion = 0;
    c.MCULibVersion = 0;
    c.TotalSlot = 0;
    c.Controller.clear();
    for (int i = 0; i < 2; ++i) {
        c.MCU[i].clear();
        c.Power[i].clear();
    }
    // This covers kSlotEntries slots, while the copies in this file stop at kUsedSlots.
    for (int s = 0; s < kSlotEntries; ++s) {
        c.Module[s].clear();
        c.PredefinedModule[s].clear();
        c.ModuleExist[s] = 0;
        c.DownloadPending[s] = 0;
        c.Version[s] = 0;
        c.DIChannel[s] = 0;
        c.DOChannel[s] = 0;
        c.AIChannel[s] = 0;
        c.AOChannel[s] = 0;
        c.PIChannel[s] = 0;
        c.POChannel[s] = 0;
        c.DO_PowerONValue_Low[s] = 0;
        c.DO_PowerONValue_High[s] = 0;
        c.DO_SafeValue_Low[s] = 0;
        c.DO_SafeValue_High[s] = 0;
        c.AlarmMode[s] = 0;
        c.CHBreakLineMode[s] = 0;
        c.RedundancyToSlot[s] = 0;
        c.CJCSetting[s] = 0;
        c.CJCValue[s] = 0;
        c.AIDigitalFilterMode[s] = 0;
        c.AIFilterAux[s] = 0;
        c.TransformerSetting[s] = 0;
        c.Pi_LPFMode[s] = 0;
        c.Pi_FreqMode[s] = 0;
        c.Pi_EdgeTrig[s] = 0;
        c.PI_FilterInterval[s] = 0;
        c.PI_Impendance[s] = 0;
        for (int ch = 0; ch < kUsedChannels; ++ch) {
            c.PowerOnValue[s][ch] = 0;
            c.SafeValue[s][ch] = 0;
            c.RangeCode[s][ch] = 0;
            c.UserDefLRange[s][ch] = 0;
            c.LowAlarmVal[s][ch] = 0;
            c.PowerOnValueMode[s][ch] = 0;
            c.SafeValueMode[s][ch] = 0;
            c.CyclicSteps[s][ch] = 0;
            c.DutySteps[s][ch] = 0;
            c.OffsetTime[s][ch] = 0;
            c.RefTime[s][ch] = 0;
            c.PWMCount[s][ch] = 0;
            c.UserDefHRange[s][ch] = highLimitDefault;
            c.HighAlarmVal[s][ch] = highLimitDefault;
        }
    }
    c.MCUStatus = 0;
    c.AnotherMCUStatus = 0;
    c.CANStatus = 0;
    c.PWMStatus = 0;
    c.LightFault = 0;
    c.HeavyFault = 0;
}

// The configuration of one slot; the live per-slot fields (NMTState,
// RedundancyRole, the status words, HartReply) stay where they are.
void copySlot(const NodeConfig &from, NodeConfig &to, int s)
{
    to.Module[s] = from.Module[s];
    to.PredefinedModule[s] = from.PredefinedModule[s];
    to.ModuleExist[s] = from.ModuleExist[s];
    to.DownloadPending[s] = from.DownloadPending[s];
    to.Version[s] = from.Version[s];
    to.DIChannel[s] = from.DIChannel[s];
    to.DOChannel[s] = from.DOChannel[s];
    to.AIChannel[s] = from.AIChannel[s];
    to.AOChannel[s] = from.AOChannel[s];
    to.PIChannel[s] = from.PIChannel[s];
    to.POChannel[s] = from.POChannel[s];
    to.DO_PowerONValue_Low[s] = from.DO_PowerONValue_Low[s];
    to.DO_PowerONValue_High[s] = from.DO_PowerONValue_High[s];
    to.DO_SafeValue_Low[s] = from.DO_SafeValue_Low[s];
    to.DO_SafeValue_High[s] = from.DO_SafeValue_High[s];
    to.AlarmMode[s] = from.AlarmMode[s];
    to.CHBreakLineMode[s] = from.CHBreakLineMode[s];
    // BreakLineFunc is copied here even though resetRecord leaves it alone, so a copy carries it
    // from one record to the other.
    to.BreakLineFunc[s] = from.BreakLineFunc[s];
    to.RedundancyToSlot[s] = from.RedundancyToSlot[s];
    to.CJCSetting[s] = from.CJCSetting[s];
    to.CJCValue[s] = from.CJCValue[s];
    to.AIDigitalFilterMode[s] = from.AIDigitalFilterMode[s];
    to.AIFilterAux[s] = from.AIFilterAux[s];
    to.TransformerSetting[s] = from.TransformerSetting[s];
    to.Pi_LPFMode[s] = from.Pi_LPFMode[s];
    to.Pi_FreqMode[s] = from.Pi_FreqMode[s];
    to.Pi_EdgeTrig[s] = from.Pi_EdgeTrig[s];
    to.PI_FilterInterval[s] = from.PI_FilterInterval[s];
    to.PI_Impendance[s] = from.PI_Impendance[s];
    // Only the first kUsedChannels entries of each channel array are copied, the same count a
    // reset clears.
    for (int ch = 0; ch < kUsedChannels; ++ch) {
        to.PowerOnValue[s][ch] = from.PowerOnValue[s][ch];
        to.SafeValue[s][ch] = from.SafeValue[s][ch];
        to.PowerOnValueMode[s][ch] = from.PowerOnValueMode[s][ch];
        to.SafeValueMode[s][ch] = from.SafeValueMode[s][ch];
        to.RangeCode[s][ch] = from.RangeCode[s][ch];
        to.UserDefLRange[s][ch] = from.UserDefLRange[s][ch];
        to.UserDefHRange[s][ch] = from.UserDefHRange[s][ch];
        to.LowAlarmVal[s][ch] = from.LowAlarmVal[s][ch];
        to.HighAlarmVal[s][ch] = from.HighAlarmVal[s][ch];
        to.CyclicSteps[s][ch] = from.CyclicSteps[s][ch];
        to.DutySteps[s][ch] = from.DutySteps[s][ch];
        to.OffsetTime[s][ch] = from.OffsetTime[s][ch];
        to.RefTime[s][ch] = from.RefTime[s][ch];
        to.PWMCount[s][ch] = from.PWMCount[s][ch];
    }
}

} // namespace

bool copySlotConfiguration(const NodeConfig &from, NodeConfig &to, int slot)
{
    // copySlot does no bounds check of its own, so a slot outside 0..kUsedSlots-1 is rejected here
    // before any array is indexed.
    if (slot < 0 || slot >= kUsedSlots)
        return false;
    copySlot(from, to, slot);
    return true;
}

bool SetConfigRealToDefault(Station &station, int16_t node)
{
    if (node != 0)
        return false;
    // ConfigReal gets high limits of 10000 and ConfigSetting, below, gets 0, so after both resets
    // the two records differ in these fields.
    resetRecord(station.ConfigReal, 10000);
    return true;
}

bool SetConfigSettingToDefault(Station &station, int16_t node)
{
    if (node != 0)
        return false;
    resetRecord(station.ConfigSetting, 0);
    return true;
}

bool SetConfig_RealToSetting(Station &station, int16_t node)
{
    if (node != 0)
        return false;
    const NodeConfig &real = station.ConfigReal;
    NodeConfig &setting = station.ConfigSetting;
    // Besides the node identity, the status and fault words and DipSwVal also go across, so
    // ConfigSetting takes on the node state of ConfigReal.
    setting.ControllerSupported = real.ControllerSupported;
    setting.Controller = real.Controller;
    setting.NetID = real.NetID;
    setting.ControllerFWVersion = real.ControllerFWVersion;
    setting.MCUVersion = real.MCUVersion;
    setting.MCULibVersion = real.MCULibVersion;
    setting.TotalSlot = real.TotalSlot;
    for (int i = 0; i < 2; ++i) {
        setting.MCU[i] = real.MCU[i];
        setting.Power[i] = real.Power[i];
    }
    setting.MCUStatus = real.MCUStatus;
    setting.AnotherMCUStatus = real.AnotherMCUStatus;
    setting.CANStatus = real.CANStatus;
    setting.PWMStatus = real.PWMStatus;
    setting.LightFault = real.LightFault;
    setting.HeavyFault = real.HeavyFault;
    setting.DipSwVal = real.DipSwVal;
    // Slots are copied last, one at a time, through the same helper the one-slot copies use, so
    // all three copy paths move the same set of slot fields.
    for (int slot = 0; slot < kUsedSlots; ++slot)
        copySlot(real, setting, slot);
    return true;
}

bool SetConfig_SettingToReal_OneSlot(Station &station, int16_t node, int16_t slot)
{
    // Both checks come first, so an invalid node or slot leaves both records unchanged.
    if (node != 0 || slot < 0 || slot >= kUsedSlots)
        return false;
    // Runs opposite to SetConfig_RealToSetting: the engineer's setting for this slot replaces the
    // real copy, and the other slots and the node fields are left untouched.
    copySlot(station.ConfigSetting, station.ConfigReal, slot);
    return true;
}

} // namespace ondrix
