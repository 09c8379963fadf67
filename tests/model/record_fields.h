/*
 * Describes each NodeConfig field to the record-operation tests as a FieldRef: a name, a fill that
 * writes a marker into one entry, and a same that compares that entry in two records. The lists
 * group fields by how resets and copies treat them, and allFields joins them. isNodeField and
 * isChannelField classify a FieldRef by matching its name against those lists. fillDistinct walks
 * allFields with a rising marker, and the tests then use same to see which entries an operation
 * changed.
 */
#pragma once

#include "model/node_config.h"

#include <functional>
#include <string>
#include <vector>

namespace ondrix::testing
{

// One field of NodeConfig as the record-operation tests see it: how to give
// an entry a recognisable value, and whether an entry is equal in two records.
// Node fields ignore slot and channel, per-slot fields ignore channel.
struct FieldRef {
    // This is also the key isNodeField and isChannelField match on, so a name repeated across
    // lists would be classified by whichever list holds it.
    std::string name;
    // Writes marker into the entry at slot and channel; node fields ignore both, slot fields
    // ignore the channel.
    std::function<void(NodeConfig &, int slot, int channel, int marker)> fill;
    // True when the entry at slot and channel holds an equal value in both records.
    std::function<bool(const NodeConfig &, const NodeConfig &, int slot, int channel)> same;
};

inline void assignMarker(int16_t &field, int marker)
{
    field = static_cast<int16_t>(marker);
}
inline void assignMarker(int32_t &field, int marker)
{
    // The 70000 offset puts every non-negative marker outside the int16 range.
    field = 70000 + marker;
}
inline void assignMarker(uint8_t &field, int marker)
{
    // For non-negative markers the byte stays in 1..250, so it is never 0; markers 1 and 251 both
    // give 2.
    field = static_cast<uint8_t>(1 + marker % 250);
}
inline void assignMarker(double &field, int marker)
{
    // The half keeps the value off every whole number.
    field = marker + 0.5;
}
inline void assignMarker(QString &field, int marker)
{
    // Marker 7 gives "text 7".
    field = QStringLiteral("text %1").arg(marker);
}

// Each macro builds a FieldRef whose name is the member name stringized by #f, so failure messages
// print the member's own name.
#define ONDRIX_NODE_FIELD(f)                                                                                 \
    FieldRef                                                                                                 \
    {                                                                                                        \
#f, [](NodeConfig & c, int, int,                                                                     \
               int marker) { assignMarker(c.f, marker); }, [](const NodeConfig &a, const NodeConfig &b, int, \
                                                              int) { return a.f == b.f; }                    \
    }
#define ONDRIX_SLOT_FIELD(f)                                                                                 \
    FieldRef                                                                                                 \
    {                                                                                                        \
#f, [](NodeConfig & c, int s, int,                                                                   \
               int marker) { assignMarker(c.f[s], marker); }, [](const NodeConfig &a, const NodeConfig &b,   \
                                                                 int s, int) { return a.f[s] == b.f[s]; }    \
    }
// Channel fields index by slot, then by channel.
#define ONDRIX_CHANNEL_FIELD(f)                                                                                \
    FieldRef                                                                                                   \
    {                                                                                                          \
#f, [](NodeConfig & c, int s, int ch,                                                                  \
               int marker) { assignMarker(c.f[s][ch], marker); },                                              \
                                                               [](const NodeConfig &a, const NodeConfig &b,    \
                                                                  int s,                                       \
                                                                  int ch) { return a.f[s][ch] == b.f[s][ch]; } \
    }

// MCU and Power entries 0 and 1 are node fields that the operations touch;
// entry 2 is a spare they leave alone.
inline FieldRef mcuEntry(int i)
{
    // i is captured by value, so each FieldRef keeps its own entry index after mcuEntry returns.
    return FieldRef{"MCU[" + std::to_string(i) + "]",
                    [i](NodeConfig &c, int, int, int marker) { assignMarker(c.MCU[i], marker); },
                    [i](const NodeConfig &a, const NodeConfig &b, int, int) { return a.MCU[i] == b.MCU[i]; }};
}
inline FieldRef powerEntry(int i)
{
    return FieldRef{
        "Power[" + std::to_string(i) + "]",
        [i](NodeConfig &c, int, int, int marker) { assignMarker(c.Power[i], marker); },
        [i](const NodeConfig &a, const NodeConfig &b, int, int) { return a.Power[i] == b.Power[i]; }};
}

inline FieldRef hartReplyField()
{
    // The fill sets the three status values and the first and last Data bytes from nearby markers,
    // while the comparison covers the whole Data member.
    return FieldRef{"HartReply",
                    [](NodeConfig &c, int s, int, int marker) {
                        c.HartReply[s].ProcessStatus = static_cast<int16_t>(marker);
                        c.HartReply[s].ErrorCode = static_cast<int16_t>(marker + 1);
                        c.HartReply[s].DataLength = static_cast<int16_t>(marker + 2);
                        c.HartReply[s].Data[0] = static_cast<uint8_t>(marker);
                        c.HartReply[s].Data[kHartDataEntries - 1] = static_cast<uint8_t>(marker + 3);
                    },
                    [](const NodeConfig &a, const NodeConfig &b, int s, int) {
                        const HartReplyRecord &x = a.HartReply[s];
                        const HartReplyRecord &y = b.HartReply[s];
                        return x.ProcessStatus == y.ProcessStatus && x.ErrorCode == y.ErrorCode &&
                               x.DataLength == y.DataLength && x.Data == y.Data;
                    }};
}

// Node fields the resets clear and the Real-to-Setting copy copies.
inline std::vector<FieldRef> nodeConfigurationFields()
{
    return {ONDRIX_NODE_FIELD(ControllerSupported),
            ONDRIX_NODE_FIELD(Controller),
            ONDRIX_NODE_FIELD(NetID),
            ONDRIX_NODE_FIELD(ControllerFWVersion),
            ONDRIX_NODE_FIELD(MCUVersion),
            ONDRIX_NODE_FIELD(MCULibVersion),
            ONDRIX_NODE_FIELD(TotalSlot),
            mcuEntry(0),
            mcuEntry(1),
            powerEntry(0),
            powerEntry(1),
            ONDRIX_NODE_FIELD(MCUStatus),
            ONDRIX_NODE_FIELD(AnotherMCUStatus),
            ONDRIX_NODE_FIELD(CANStatus),
            ONDRIX_NODE_FIELD(PWMStatus),
            ONDRIX_NODE_FIELD(LightFault),
            ONDRIX_NODE_FIELD(HeavyFault)};
}

// Per-slot fields the resets clear; with BreakLineFunc they form the per-slot
// configuration that the copies copy.
inline std::vector<FieldRef> slotResetFields()
{
    return {ONDRIX_SLOT_FIELD(Module),
            ONDRIX_SLOT_FIELD(PredefinedModule),
            ONDRIX_SLOT_FIELD(ModuleExist),
            ONDRIX_SLOT_FIELD(DownloadPending),
            ONDRIX_SLOT_FIELD(Version),
            ONDRIX_SLOT_FIELD(DIChannel),
            ONDRIX_SLOT_FIELD(DOChannel),
            ONDRIX_SLOT_FIELD(AIChannel),
            ONDRIX_SLOT_FIELD(AOChannel),
            ONDRIX_SLOT_FIELD(PIChannel),
            ONDRIX_SLOT_FIELD(POChannel),
            ONDRIX_SLOT_FIELD(DO_PowerONValue_Low),
            ONDRIX_SLOT_FIELD(DO_PowerONValue_High),
            ONDRIX_SLOT_FIELD(DO_SafeValue_Low),
            ONDRIX_SLOT_FIELD(DO_SafeValue_High),
            ONDRIX_SLOT_FIELD(AlarmMode),
            ONDRIX_SLOT_FIELD(CHBreakLineMode),
            ONDRIX_SLOT_FIELD(RedundancyToSlot),
            ONDRIX_SLOT_FIELD(CJCSetting),
            ONDRIX_SLOT_FIELD(CJCValue),
            ONDRIX_SLOT_FIELD(AIDigitalFilterMode),
            ONDRIX_SLOT_FIELD(AIFilterAux),
            ONDRIX_SLOT_FIELD(TransformerSetting),
            ONDRIX_SLOT_FIELD(Pi_LPFMode),
            ONDRIX_SLOT_FIELD(Pi_FreqMode),
            ONDRIX_SLOT_FIELD(Pi_EdgeTrig),
            ONDRIX_SLOT_FIELD(PI_FilterInterval),
            ONDRIX_SLOT_FIELD(PI_Impendance)};
}

inline FieldRef breakLineFuncField()
{
    // allFields appends this after slotResetFields; the Real-to-Setting and duplex copies compare
    // it like a slot field.
    return ONDRIX_SLOT_FIELD(BreakLineFunc);
}

// Live per-slot fields: never reset, never copied.
inline std::vector<FieldRef> slotLiveFields()
{
    return {ONDRIX_SLOT_FIELD(NMTState),
            ONDRIX_SLOT_FIELD(RedundancyRole),
            ONDRIX_SLOT_FIELD(EMCYStatus),
            ONDRIX_SLOT_FIELD(UnderLowLimit),
            ONDRIX_SLOT_FIELD(UnderLowLowLimit),
            ONDRIX_SLOT_FIELD(ExceedHighLimit),
            ONDRIX_SLOT_FIELD(ExceedHighHighLimit),
            ONDRIX_SLOT_FIELD(CHBrokenStatus),
            hartReplyField()};
}

// Per-channel fields the resets clear (to 0).
inline std::vector<FieldRef> channelZeroedFields()
{
    return {ONDRIX_CHANNEL_FIELD(PowerOnValue),  ONDRIX_CHANNEL_FIELD(SafeValue),
            ONDRIX_CHANNEL_FIELD(RangeCode),     ONDRIX_CHANNEL_FIELD(UserDefLRange),
            ONDRIX_CHANNEL_FIELD(LowAlarmVal),   ONDRIX_CHANNEL_FIELD(PowerOnValueMode),
            ONDRIX_CHANNEL_FIELD(SafeValueMode), ONDRIX_CHANNEL_FIELD(CyclicSteps),
            ONDRIX_CHANNEL_FIELD(DutySteps),     ONDRIX_CHANNEL_FIELD(OffsetTime),
            ONDRIX_CHANNEL_FIELD(RefTime),       ONDRIX_CHANNEL_FIELD(PWMCount)};
}

// Per-channel high limits: 10000 in a reset Real copy, 0 in a reset Setting copy.
inline std::vector<FieldRef> channelHighLimitFields()
{
    return {ONDRIX_CHANNEL_FIELD(UserDefHRange), ONDRIX_CHANNEL_FIELD(HighAlarmVal)};
}

// Node fields that no reset touches.
inline std::vector<FieldRef> nodeKeptFields()
{
    return {ONDRIX_NODE_FIELD(IPAddress), ONDRIX_NODE_FIELD(DipSwVal), mcuEntry(2), powerEntry(2)};
}

#undef ONDRIX_NODE_FIELD
#undef ONDRIX_SLOT_FIELD
#undef ONDRIX_CHANNEL_FIELD

// Appends each list in argument order with a fold over the comma operator. Each call builds and
// returns a fresh vector.
template <typename... Lists> std::vector<FieldRef> joined(const Lists &...lists)
{
    std::vector<FieldRef> all;
    (all.insert(all.end(), lists.begin(), lists.end()), ...);
    return all;
}

// The name is matched against freshly built lists, so the cost grows with the list sizes on every
// call.
inline bool isChannelField(const FieldRef &field)
{
    for (const FieldRef &f : joined(channelZeroedFields(), channelHighLimitFields())) {
        if (f.name == field.name)
            return true;
    }
    return false;
}

// Node fields are those of nodeConfigurationFields and nodeKeptFields, so MCU[2] and Power[2]
// count as node fields.
inline bool isNodeField(const FieldRef &field)
{
    for (const FieldRef &f : joined(nodeConfigurationFields(), nodeKeptFields())) {
        if (f.name == field.name)
            return true;
    }
    return false;
}

// The order is node configuration, node kept, slot reset plus BreakLineFunc, live, zeroed channel,
// then high-limit channel fields. fillDistinct hands out markers in this order.
inline std::vector<FieldRef> allFields()
{
    std::vector<FieldRef> slotFields = slotResetFields();
    slotFields.push_back(breakLineFuncField());
    return joined(nodeConfigurationFields(), nodeKeptFields(), slotFields, slotLiveFields(),
                  channelZeroedFields(), channelHighLimitFields());
}

// Gives every entry of every listed field a distinct non-zero value that
// depends on base, so two records filled with different bases differ everywhere.
inline void fillDistinct(NodeConfig &c, int base)
{
    // The marker is incremented before each fill, so the first entry gets base + 1 and each later
    // entry one more.
    int marker = base;
    for (const FieldRef &field : allFields()) {
        // Node fields are filled once, through slot 0, which their fill ignores. Channel fields
        // get all kChannelEntries channels of every slot.
        const int slotCount = isNodeField(field) ? 1 : kSlotEntries;
        const int channels = isChannelField(field) ? kChannelEntries : 1;
        for (int s = 0; s < slotCount; ++s) {
            for (int ch = 0; ch < channels; ++ch)
                field.fill(c, s, ch, ++marker);
        }
    }
}

} // namespace ondrix::testing
