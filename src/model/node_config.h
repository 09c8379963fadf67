/*
 * Defines the array sizes, the flag values and NodeConfig, the record that holds one node's
 * configuration and live status. PerSlot arrays have kSlotEntries (9) elements and PerChannel
 * arrays 9 × 17. That is one more than the used counts, so loops bounded by kUsedSlots and
 * kUsedChannels leave the last entry alone. Every field starts at zero or an empty string, so a
 * fresh record is all zero.
 */
#pragma once

#include <QString>

#include <array>
#include <cstdint>

namespace ondrix
{

inline constexpr int kSlotEntries = 9; // slots 0..7 carry modules, 8 is only ever reset
// The bound for loops over modules; index 8 exists in the arrays but is outside it.
inline constexpr int kUsedSlots = 8;
inline constexpr int kChannelEntries = 17; // channels 0..15 carry data, 16 is only ever reset
// The bound for loops over channels; index 16 exists in the arrays but is outside it.
inline constexpr int kUsedChannels = 16;
inline constexpr int kMcuEntries = 3; // entries 0 and 1 are used
// Byte count of each HartReplyRecord's Data.
inline constexpr int kHartDataEntries = 513;

// A flag is a 16-bit signed value: true is -1, false is 0.
inline constexpr int16_t kTrue = -1;
inline constexpr int16_t kFalse = 0;

// Indexed by slot, 0..8.
template <typename T> using PerSlot = std::array<T, kSlotEntries>;
// Indexed [slot][channel]: 9 × 17 = 153 values per field.
template <typename T> using PerChannel = std::array<std::array<T, kChannelEntries>, kSlotEntries>;

// One HART reply per slot; Data is a byte buffer of kHartDataEntries bytes.
struct HartReplyRecord {
    int16_t ProcessStatus = 0;
    int16_t ErrorCode = 0;
    int16_t DataLength = 0;
    std::array<uint8_t, kHartDataEntries> Data{};
};

// The in-memory image of one station node. Configuration values are the raw
// 16-bit register values of the modules; engineering values live only on the
// pages and in the tables.
struct NodeConfig {
    int16_t ControllerSupported = 0;
    QString Controller;
    QString IPAddress;
    int16_t NetID = 0;
    int16_t ControllerFWVersion = 0;
    int16_t MCUVersion = 0;
    int16_t MCULibVersion = 0;
    PerSlot<int16_t> Version{};
    // Three entries, only 0 and 1 used.
    std::array<QString, kMcuEntries> MCU;
    std::array<QString, kMcuEntries> Power;
    PerSlot<QString> PredefinedModule;
    PerSlot<QString> Module;
    int16_t TotalSlot = 0;
    PerSlot<int16_t> ModuleExist{};
    // slotsPendingDownload counts a slot only where this equals kTrue (-1); any other nonzero
    // value is not counted.
    PerSlot<int16_t> DownloadPending{};
    PerSlot<int16_t> DIChannel{};
    PerSlot<int16_t> DOChannel{};
    PerSlot<int16_t> AIChannel{};
    PerSlot<int16_t> AOChannel{};
    PerSlot<int16_t> PIChannel{};
    PerSlot<int16_t> POChannel{};
    PerChannel<int16_t> UserDefLRange{};
    PerChannel<int16_t> UserDefHRange{};
    // The DO power-on and safe patterns are each held per slot in two 32-bit fields, Low and High.
    PerSlot<int32_t> DO_PowerONValue_Low{};
    PerSlot<int32_t> DO_PowerONValue_High{};
    PerSlot<int32_t> DO_SafeValue_Low{};
    PerSlot<int32_t> DO_SafeValue_High{};
    PerChannel<int16_t> PowerOnValue{};
    PerChannel<int16_t> SafeValue{};
    PerChannel<uint8_t> PowerOnValueMode{};
    PerChannel<uint8_t> SafeValueMode{};
    PerChannel<int16_t> RangeCode{};
    PerSlot<int32_t> AlarmMode{};
    PerSlot<int32_t> CHBreakLineMode{};
    PerChannel<int16_t> LowAlarmVal{};
    PerChannel<int16_t> HighAlarmVal{};
    PerSlot<int16_t> BreakLineFunc{};
    // IsDuplexPartnerSlot treats a value of 1 here as a duplex pair.
    PerSlot<int16_t> RedundancyToSlot{};
    PerSlot<int16_t> RedundancyRole{};
    PerSlot<int16_t> CJCSetting{};
    PerSlot<int16_t> CJCValue{};
    PerSlot<uint8_t> Pi_LPFMode{};
    PerSlot<uint8_t> Pi_FreqMode{};
    PerSlot<int32_t> Pi_EdgeTrig{};
    PerSlot<double> PI_FilterInterval{};
    PerSlot<double> PI_Impendance{};
    PerChannel<int16_t> CyclicSteps{};
    PerChannel<int16_t> DutySteps{};
    PerChannel<int32_t> OffsetTime{};
    PerChannel<int16_t> RefTime{};
    PerChannel<int16_t> PWMCount{};
    // From here to DipSwVal the fields hold live status; CopySlotConfiguration skips them, except
    // AIDigitalFilterMode, AIFilterAux and TransformerSetting.
    PerSlot<int16_t> NMTState{};
    PerSlot<int16_t> EMCYStatus{};
    PerSlot<int16_t> UnderLowLimit{};
    PerSlot<int16_t> UnderLowLowLimit{};
    PerSlot<int16_t> ExceedHighLimit{};
    PerSlot<int16_t> ExceedHighHighLimit{};
    PerSlot<int32_t> CHBrokenStatus{};
    PerSlot<int16_t> AIDigitalFilterMode{};
    PerSlot<int16_t> AIFilterAux{};
    PerSlot<int16_t> TransformerSetting{};
    int16_t MCUStatus = 0;
    int16_t AnotherMCUStatus = 0;
    int16_t CANStatus = 0;
    int16_t PWMStatus = 0;
    int32_t LightFault = 0;
    int32_t HeavyFault = 0;
    int16_t DipSwVal = 0;
    PerSlot<HartReplyRecord> HartReply{};
};

} // namespace ondrix
