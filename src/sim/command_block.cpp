/*
 * Decodes a command block and applies it to one slot of the simulated station's NodeConfig.
 * applyCommandBlock checks the register count and the slot, then CommandApplier dispatches on
 * register 0. Fixed-length commands check the exact register count, and per-channel commands go
 * through channelValues, which validates the first channel, the count and the length before any
 * store. Every refusal returns before anything is written. Upgrade and InitialDownload drive the
 * slot's FirmwareTransfer and reply block, which the register map serves.
 */
#include "sim/command_block.h"

namespace ondrix
{

namespace
{

// Codes carried in register 0; any other value is refused by the default case of apply.
enum Command : uint16_t {
    SwitchOver = 0x0000,
    Nmt = 0x0001,
    Redundancy = 0x0010,
    LineDropOff = 0x0011,
    DoPatterns = 0x0020,
    DoModes = 0x0021,
    AoPowerOn = 0x0030,
    AoSafe = 0x0031,
    AoModes = 0x0032,
    RangeCodes = 0x0040,
    Scaling = 0x0041,
    Alarms = 0x0042,
    AlarmEnable = 0x0043,
    Cjc = 0x0050,
    ChannelBreakLine = 0x0051,
    AiFilter = 0x0052,
    PiCounterReset = 0x0060,
    PiFilterInterval = 0x0061,
    PiFilter = 0x0062,
    PiImpedance = 0x0063,
    PoRefTime = 0x0070,
    PoOffsetAndCounter = 0x0071,
    PoSteps = 0x0072,
    PoFaultMode = 0x0073,
    Upgrade = 0x0080,
    InitialDownload = 0x0081,
};

// Values stored in NMTState: Nmt parameters 1 and 2 select the last two, and upgrade step 3
// selects the first.
constexpr int16_t kNmtFirmwareUpdate = 8;
constexpr int16_t kNmtPreOperational = 16;
constexpr int16_t kNmtOperational = 32;

// Reinterprets the register's bits as signed, so 0xFFFF gives -1.
int16_t s16(uint16_t value)
{
    return static_cast<int16_t>(value);
}
// Joins two registers high word first: (0x0001, 0x0002) gives 0x00010002, which is 65538.
int32_t s32(uint16_t high, uint16_t low)
{
    return static_cast<int32_t>(uint32_t{high} << 16 | low);
}

// Parameters of a per-channel command: first channel, channel count and the
// values, `perChannel` registers per channel.
struct ChannelValues {
    size_t first = 0;
    size_t count = 0;
    const uint16_t *values = nullptr;
    size_t perChannel = 1;

    // `channel` is the position within the block, not the absolute channel. Registers follow
    // channel after channel, so with perChannel 2, at(1, 1) reads values[3].
    uint16_t at(size_t channel, size_t which = 0) const { return values[channel * perChannel + which]; }
};

// r[2] is the first channel, r[3] the count, and values start at r[4]. With first 2, count 3 and
// perChannel 2, exactly 10 registers are needed, and channel 4 must be below kUsedChannels. A
// count of zero is refused.
bool channelValues(const std::vector<uint16_t> &r, size_t perChannel, ChannelValues *out)
{
    // Guards the reads of r[2] and r[3], since applyCommandBlock only checked for three registers.
    if (r.size() < 4)
        return false;
    const size_t first = r[2];
    const size_t count = r[3];
    if (count < 1 || first + count > kUsedChannels || r.size() != 4 + perChannel * count)
        return false;
    *out = {first, count, r.data() + 4, perChannel};
    return true;
}

class CommandApplier
{
public:
    // Holds the station and the registers by reference, so it lives only for the single apply call
    // made in applyCommandBlock.
    CommandApplier(SimulatedStation &station, const std::vector<uint16_t> &r, size_t slot)
        : m_station(station), m_node(station.node), m_r(r), m_s(slot)
    {
    }

    ModbusException apply()
    {
        // Each fixed-length case demands the exact register count, so surplus registers are
        // refused as well as missing ones.
        switch (m_r[0]) {
        case SwitchOver:
            return fixed(3) ? switchOver() : bad();
        case Nmt:
            return fixed(3) ? nmt() : bad();
        case Redundancy:
            return fixed(3) ? redundancy() : bad();
        case LineDropOff:
            return fixed(3) ? set(m_node.BreakLineFunc[m_s], s16(m_r[2])) : bad();
        case DoPatterns:
            if (!fixed(6))
                return bad();
            m_node.DO_PowerONValue_High[m_s] = m_r[2];
            m_node.DO_PowerONValue_Low[m_s] = m_r[3];
            m_node.DO_SafeValue_High[m_s] = m_r[4];
            m_node.DO_SafeValue_Low[m_s] = m_r[5];
            return ok();
        case DoModes:
            if (!fixed(3))
                return bad();
            // The high byte is the power-on mode and the low byte the safe mode, both stored in
            // channel 0 only: 0x0102 gives power-on 1 and safe 2.
            m_node.PowerOnValueMode[m_s][0] = static_cast<uint8_t>(m_r[2] >> 8);
            m_node.SafeValueMode[m_s][0] = static_cast<uint8_t>(m_r[2] & 0xFF);
            return ok();
        case AoPowerOn:
            return perChannel(1, [this](size_t c, const ChannelValues &v, size_t k) {
                m_node.PowerOnValue[m_s][c] = s16(v.at(k));
            });
        case AoSafe:
            return perChannel(1, [this](size_t c, const ChannelValues &v, size_t k) {
                m_node.SafeValue[m_s][c] = s16(v.at(k));
            });
        case AoModes:
            return perChannel(1, [this](size_t c, const ChannelValues &v, size_t k) {
                m_node.PowerOnValueMode[m_s][c] = static_cast<uint8_t>(v.at(k) >> 8);
                m_node.SafeValueMode[m_s][c] = static_cast<uint8_t>(v.at(k) & 0xFF);
            });
        case RangeCodes:
            return perChannel(1, [this](size_t c, const ChannelValues &v, size_t k) {
                m_node.RangeCode[m_s][c] = s16(v.at(k));
            });
        case Scaling:
            return perChannel(2, [this](size_t c, const ChannelValues &v, size_t k) {
                m_node.UserDefLRange[m_s][c] = s16(v.at(k, 0));
                m_node.UserDefHRange[m_s][c] = s16(v.at(k, 1));
            });
        case Alarms:
            return perChannel(2, [this](size_t c, const ChannelValues &v, size_t k) {
                m_node.LowAlarmVal[m_s][c] = s16(v.at(k, 0));
                m_node.HighAlarmVal[m_s][c] = s16(v.at(k, 1));
            });
        case AlarmEnable:
            // The unsigned register is widened to int32_t, so the stored value lies in 0..65535
            // and is never negative.
            return fixed(3) ? set(m_node.AlarmMode[m_s], int32_t{m_r[2]}) : bad();
        case Cjc:
            if (!fixed(4))
                return bad();
            m_node.CJCSetting[m_s] = s16(m_r[2]);
            m_node.CJCValue[m_s] = s16(m_r[3]);
            return ok();
        case ChannelBreakLine:
            // Registers 2 and 3 form one 32-bit value, high word first.
            return fixed(4) ? set(m_node.CHBreakLineMode[m_s], s32(m_r[2], m_r[3])) : bad();
        case AiFilter:
            if (!fixed(5))
                return bad();
            m_node.AIDigitalFilterMode[m_s] = s16(m_r[2]);
            m_node.AIFilterAux[m_s] = s16(m_r[3]);
            m_node.TransformerSetting[m_s] = s16(m_r[4]);
            return ok();
        case PiCounterReset:
            return fixed(3) ? resetCounters() : bad();
        case PiFilterInterval:
            // The signed 32-bit value is stored as a double; the register map rounds it back with
            // lround when it is read.
            return fixed(4) ? set(m_node.PI_FilterInterval[m_s], double(s32(m_r[2], m_r[3]))) : bad();
        case PiFilter:
            if (!fixed(5))
                return bad();
            // Only the low byte of each of the first two parameters is kept.
            m_node.Pi_LPFMode[m_s] = static_cast<uint8_t>(m_r[2] & 0xFF);
            m_node.Pi_FreqMode[m_s] = static_cast<uint8_t>(m_r[3] & 0xFF);
            m_node.Pi_EdgeTrig[m_s] = int32_t{m_r[4]};
            return ok();
        case PiImpedance:
            return fixed(4) ? set(m_node.PI_Impendance[m_s], double(s32(m_r[2], m_r[3]))) : bad();
        case PoRefTime:
            return perChannel(1, [this](size_t c, const ChannelValues &v, size_t k) {
                m_node.RefTime[m_s][c] = s16(v.at(k));
            });
        case PoOffsetAndCounter:
            return perChannel(2, [this](size_t c, const ChannelValues &v, size_t k) {
                // OffsetTime takes the register unsigned (0..65535), while PWMCount takes it as
                // signed.
                m_node.OffsetTime[m_s][c] = int32_t{v.at(k, 0)};
                m_node.PWMCount[m_s][c] = s16(v.at(k, 1));
            });
        case PoSteps:
            return perChannel(2, [this](size_t c, const ChannelValues &v, size_t k) {
                m_node.CyclicSteps[m_s][c] = s16(v.at(k, 0));
                m_node.DutySteps[m_s][c] = s16(v.at(k, 1));
            });
        case PoFaultMode:
            return perChannel(1, [this](size_t c, const ChannelValues &v, size_t k) {
                // Writes the same SafeValueMode table as the low byte of AoModes, so whichever of
                // the two commands runs last sets a channel's safe mode.
                m_node.SafeValueMode[m_s][c] = static_cast<uint8_t>(v.at(k) & 0xFF);
            });
        case Upgrade:
            return fixed(3) ? upgrade() : bad();
        case InitialDownload:
            return fixed(5) ? initialDownload() : bad();
        default:
            return bad();
        }
    }

private:
    bool fixed(size_t count) const { return m_r.size() == count; }
    static ModbusException ok() { return ModbusException::None; }
    static ModbusException bad() { return ModbusException::IllegalDataValue; }

    // Converts the value to the field's own type before storing, so one helper serves fields of
    // different widths.
    template <typename Field, typename Value> ModbusException set(Field &field, Value value)
    {
        field = static_cast<Field>(value);
        return ok();
    }

    // Validation runs before the loop, so a refused block stores no channel at all. store receives
    // the absolute channel first + k and the block position k.
    template <typename Store> ModbusException perChannel(size_t registersPerChannel, Store store)
    {
        ChannelValues values;
        if (!channelValues(m_r, registersPerChannel, &values))
            return bad();
        for (size_t k = 0; k < values.count; ++k)
            store(values.first + k, values, k);
        return ok();
    }

    ModbusException nmt()
    {
        // Only 1 and 2 are accepted; any other value is refused and leaves NMTState unchanged.
        if (m_r[2] == 1)
            m_node.NMTState[m_s] = kNmtPreOperational;
        else if (m_r[2] == 2)
            m_node.NMTState[m_s] = kNmtOperational;
        else
            return bad();
        return ok();
    }

    ModbusException redundancy()
    {
        // 0 ends pairing and 1 pairs the slot; larger values are refused.
        if (m_r[2] > 1)
            return bad();
        // Every Download repeats the setting; only a change restarts the
        // pair, or a pair whose master was handed over would get two masters.
        if (m_node.RedundancyToSlot[m_s] == s16(m_r[2]))
            return ok();
        m_node.RedundancyToSlot[m_s] = s16(m_r[2]);
        // A pair starts with the even slot as master and the odd as slave.
        m_node.RedundancyRole[m_s] = m_r[2] == 0 ? 0 : (m_s % 2 == 0 ? 1 : 2);
        return ok();
    }

    // Hands the master role of a duplex pair over to the other module.
    ModbusException switchOver()
    {
        // The partner is the other slot of the even/odd pair: 4 pairs with 5, and 5 pairs with 4.
        const size_t partner = m_s % 2 == 0 ? m_s + 1 : m_s - 1;
        // Requires parameter 5, this slot paired, and a module present in the partner slot.
        if (m_r[2] != 5 || m_node.RedundancyToSlot[m_s] != 1 || !m_station.slotPresent(int(partner)))
            return bad();
        std::swap(m_node.RedundancyRole[m_s], m_node.RedundancyRole[partner]);
        // When both slots held the same role (for example 1 and 1, or 0 and 0), the swap changes
        // nothing, so the roles are forced to master on this slot and slave on the partner.
        if (m_node.RedundancyRole[m_s] == m_node.RedundancyRole[partner]) {
            m_node.RedundancyRole[m_s] = 1;
            m_node.RedundancyRole[partner] = 2;
        }
        return ok();
    }

    ModbusException resetCounters()
    {
        // Bit c of register 2 selects channel c, so 0b101 clears channels 0 and 2. Live counters
        // are indexed by slot * kUsedChannels + c.
        for (size_t c = 0; c < kUsedChannels; ++c) {
            if (m_r[2] & (1u << c))
                m_station.live.PiLiveValue[m_s * kUsedChannels + c] = 0;
        }
        return ok();
    }

    // Bootloader (3), finish update (1) and reset (2) of the upgrade sequence.
    ModbusException upgrade()
    {
        FirmwareTransfer &transfer = m_station.firmware[m_s];
        switch (m_r[2]) {
        case 3:
            m_node.NMTState[m_s] = kNmtFirmwareUpdate;
            return ok();
        case 1:
            // Finishing needs the firmware-update state that step 3 enters; otherwise nothing is
            // changed.
            if (m_node.NMTState[m_s] != kNmtFirmwareUpdate)
                return bad();
            transfer.finished = true;
            return ok();
        case 2:
            // Reset returns the slot to operational whatever its state, and leaves the transfer
            // record as it is.
            m_node.NMTState[m_s] = kNmtOperational;
            return ok();
        default:
            return bad();
        }
    }

    ModbusException initialDownload()
    {
        // Accepted only with register 2 equal to zero while the slot is in firmware-update state.
        // It discards any earlier transfer record.
        if (m_r[2] != 0 || m_node.NMTState[m_s] != kNmtFirmwareUpdate)
            return bad();
        FirmwareTransfer &transfer = m_station.firmware[m_s];
        transfer = FirmwareTransfer{};
        // The size is given high word first: (0x0001, 0x0000) announces 65536.
        transfer.announcedSize = uint32_t{m_r[3]} << 16 | m_r[4];
        // Clears the first word of the slot's reply block, which the register map serves at 0x1400
        // + 0x100 * slot.
        m_station.replyBlock[m_s][0] = 0;
        return ok();
    }

    SimulatedStation &m_station;
    NodeConfig &m_node;
    const std::vector<uint16_t> &m_r;
    size_t m_s;
};

} // namespace

ModbusException applyCommandBlock(SimulatedStation &station, const std::vector<uint16_t> &registers)
{
    // Fewer than three registers cannot hold a command, a slot and at least one parameter.
    if (registers.size() < 3)
        return ModbusException::IllegalDataValue;
    const int slot = registers[1];
    // The slot is checked before the command is decoded, so an empty or out-of-range slot reports
    // IllegalDataAddress even for an unknown command. registers[1] is unsigned, so slot is never
    // negative.
    if (slot >= kUsedSlots || !station.slotPresent(slot))
        return ModbusException::IllegalDataAddress;
    return CommandApplier(station, registers, static_cast<size_t>(slot)).apply();
}

} // namespace ondrix
