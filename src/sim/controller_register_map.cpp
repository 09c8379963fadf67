/*
 * Serves the simulated controller's Modbus reads and writes from one SimulatedStation.
 * readRegisters chooses a path by address: input reads at 0x8200 and above go to readSlotBlock,
 * reads that lie wholly within the analog range are copied in one step, and all other reads are
 * served register by register. That per-register path goes through holdingRegister, or through
 * inputRegister, which falls back to nodeBlockRegister. An unserved address fails the whole read
 * with IllegalDataAddress and returns no values. Writes change only live coils, analog outputs and
 * pulse outputs.
 */
#include "sim/controller_register_map.h"

#include <cmath>

namespace ondrix
{

namespace
{

// Coils and discrete inputs share this bound and map onto the live DO and DI state arrays.
constexpr int kLiveBits = 256;
constexpr int kAnalogRegisters = 128;
constexpr int kPulseInputBase = 0x0080;
constexpr int kPulseOutputBase = 0x0100;
// Pulse inputs and outputs take two registers per 32-bit value, so 256 registers hold 128 values.
constexpr int kPulseRegisters = 256;
constexpr int kMcuStatusBase = 0x0200;
constexpr int kMcuStatusRegisters = 9;
constexpr int kModuleStatusBase = 0x0240;
constexpr int kModuleStatusRegisters = 88;
constexpr int kReplyBlockBase = 0x1400;
constexpr int kSlotBlockBase = 0x8200;
constexpr int kSlotBlockEnd = 0x8800;

// Splits a value in two's complement: -1 gives 0xFFFF for both halves, and 65538 gives high 0x0001
// and low 0x0002.
uint16_t low16(int32_t value)
{
    return static_cast<uint16_t>(static_cast<uint32_t>(value) & 0xFFFFu);
}
uint16_t high16(int32_t value)
{
    return static_cast<uint16_t>(static_cast<uint32_t>(value) >> 16);
}
uint16_t reg(int16_t value)
{
    return static_cast<uint16_t>(value);
}
// Only the low byte of each argument survives: (1, 2) gives 0x0102, and (0x1FF, 0) gives 0xFF00.
uint16_t bytePair(int high, int low)
{
    return static_cast<uint16_t>((high & 0xFF) << 8 | (low & 0xFF));
}
// Rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
int32_t wholeNumber(double value)
{
    return static_cast<int32_t>(std::lround(value));
}

// Register count of each per-slot configuration block, by block base.
int slotBlockLength(int base)
{
    switch (base) {
    case 0x8200:
    case 0x8210:
    case 0x8460:
    case 0x8700:
    case 0x8710:
        return 2;
    case 0x8220:
    case 0x8450:
        return 1;
    case 0x8600:
        return 6;
    case 0x8300:
    case 0x8310:
    case 0x8320:
    case 0x8400:
    case 0x8410:
    case 0x8420:
    case 0x8430:
    case 0x8440:
    case 0x8500:
    case 0x8510:
    case 0x8520:
    case 0x8530:
    case 0x8540:
    case 0x8550:
        return kUsedChannels;
    default:
        return 0;
    }
}

// Register k of block `base` of slot s, encoded as the module holds it.
uint16_t slotBlockRegister(const NodeConfig &n, int base, int s, int k)
{
    const auto c = static_cast<size_t>(k);
    const auto i = static_cast<size_t>(s);
    switch (base) {
    case 0x8200:
        // Each DO pattern value is served through its low 16 bits only.
        return k == 0 ? low16(n.DO_PowerONValue_High[i]) : low16(n.DO_PowerONValue_Low[i]);
    case 0x8210:
        return k == 0 ? low16(n.DO_SafeValue_High[i]) : low16(n.DO_SafeValue_Low[i]);
    case 0x8220:
        return bytePair(n.PowerOnValueMode[i][0], n.SafeValueMode[i][0]);
    case 0x8300:
        return reg(n.PowerOnValue[i][c]);
    case 0x8310:
        return reg(n.SafeValue[i][c]);
    case 0x8320:
        return bytePair(n.PowerOnValueMode[i][c], n.SafeValueMode[i][c]);
    case 0x8400:
        return reg(n.RangeCode[i][c]);
    case 0x8410:
        return reg(n.UserDefLRange[i][c]);
    case 0x8420:
        return reg(n.UserDefHRange[i][c]);
    case 0x8430:
        return reg(n.LowAlarmVal[i][c]);
    case 0x8440:
        return reg(n.HighAlarmVal[i][c]);
    case 0x8450:
        return low16(n.AlarmMode[i]);
    case 0x8460:
        // Register 0 carries AIFilterAux in the high byte and AIDigitalFilterMode in the low byte;
        // register 1 is the transformer setting.
        return k == 0 ? bytePair(n.AIFilterAux[i], n.AIDigitalFilterMode[i]) : reg(n.TransformerSetting[i]);
    case 0x8500:
        return reg(n.RefTime[i][c]);
    case 0x8510:
        return low16(n.OffsetTime[i][c]);
    case 0x8520:
        return reg(n.CyclicSteps[i][c]);
    case 0x8530:
        return reg(n.DutySteps[i][c]);
    case 0x8540:
        // Serves the safe mode alone in the register, without a power-on mode byte.
        return n.SafeValueMode[i][c];
    case 0x8550:
        return reg(n.PWMCount[i][c]);
    case 0x8600:
        switch (k) {
        case 0:
            // Frequency mode is in the high byte and LPF mode in the low byte.
            return bytePair(n.Pi_FreqMode[i], n.Pi_LPFMode[i]);
        case 1:
            return low16(n.Pi_EdgeTrig[i]);
        case 2:
            // Each double is rounded to a whole number, then split high word first across two
            // registers.
            return high16(wholeNumber(n.PI_FilterInterval[i]));
        case 3:
            return low16(wholeNumber(n.PI_FilterInterval[i]));
        case 4:
            return high16(wholeNumber(n.PI_Impendance[i]));
        default:
            return low16(wholeNumber(n.PI_Impendance[i]));
        }
    case 0x8700:
        return k == 0 ? reg(n.CJCSetting[i]) : reg(n.CJCValue[i]);
    case 0x8710:
        return k == 0 ? high16(n.CHBreakLineMode[i]) : low16(n.CHBreakLineMode[i]);
    default:
        return 0;
    }
}

} // namespace

BitRead ControllerRegisterMap::readBits(bool coils, int address, int quantity) const
{
    BitRead result;
    // The quantity is checked before the address, so a bad count reports IllegalDataValue even at
    // a bad address.
    if (quantity < 1 || quantity > kMaxReadBits) {
        result.exception = ModbusException::IllegalDataValue;
        return result;
    }
    // For example, address 250 with quantity 10 ends past 256 and is refused.
    if (address < 0 || address + quantity > kLiveBits) {
        result.exception = ModbusException::IllegalDataAddress;
        return result;
    }
    const auto &states = coils ? m_station.live.DoLiveState : m_station.live.DiLiveState;
    for (int a = address; a < address + quantity; ++a)
        result.bits.push_back(states[static_cast<size_t>(a)] != 0);
    return result;
}

RegisterRead ControllerRegisterMap::readRegisters(bool holding, int address, int quantity) const
{
    RegisterRead result;
    if (quantity < 1 || quantity > kMaxReadRegisters) {
        result.exception = ModbusException::IllegalDataValue;
        return result;
    }
    // Input reads from 0x8200 upward never reach the per-register path; holding reads there fail
    // in holdingRegister.
    if (!holding && address >= kSlotBlockBase)
        return readSlotBlock(address, quantity);
    // A read that starts in the analog range but ends beyond 0x007F takes the per-register loop
    // instead.
    if (!holding && address >= 0 && address + quantity <= kAnalogRegisters) {
        // The analog inputs are read whole at every monitoring tick.
        const auto first = m_station.live.AiLiveRaw.begin() + address;
        result.values.assign(first, first + quantity);
        return result;
    }
    result.values.reserve(static_cast<size_t>(quantity));
    for (int a = address; a < address + quantity; ++a) {
        uint16_t value = 0;
        const bool served = holding ? holdingRegister(a, &value) : inputRegister(a, &value);
        if (!served) {
            // Values already gathered are dropped, so a failed read never returns partial data.
            result.values.clear();
            result.exception = ModbusException::IllegalDataAddress;
            return result;
        }
        result.values.push_back(value);
    }
    return result;
}

// The per-slot configuration blocks are addressed by block and slot
// (0x8200 + 16 * block + slot), so a read starting there returns that
// block's registers, not the registers of the following addresses.
RegisterRead ControllerRegisterMap::readSlotBlock(int address, int quantity) const
{
    RegisterRead result;
    const int offset = address - kSlotBlockBase;
    // For example, 0x8413 gives offset 0x213, slot 3 and base 0x8410, a block of kUsedChannels
    // registers.
    const int slot = offset % 16;
    const int base = address - slot;
    // Addresses from 0x8800 upward, and gaps between blocks, get length 0 and are refused.
    const int length = address < kSlotBlockEnd ? slotBlockLength(base) : 0;
    if (length == 0 || slot >= kUsedSlots || !m_station.slotPresent(slot)) {
        result.exception = ModbusException::IllegalDataAddress;
        return result;
    }
    // A shorter read returns the block's first registers. A longer one is refused rather than
    // running into another slot's block.
    if (quantity > length) {
        result.exception = ModbusException::IllegalDataValue;
        return result;
    }
    result.values.reserve(static_cast<size_t>(quantity));
    for (int k = 0; k < quantity; ++k)
        result.values.push_back(slotBlockRegister(m_station.node, base, slot, k));
    return result;
}

bool ControllerRegisterMap::inputRegister(int a, uint16_t *value) const
{
    const NodeConfig &n = m_station.node;
    const LiveValues &live = m_station.live;
    if (a >= 0 && a < kAnalogRegisters) {
        *value = reg(live.AiLiveRaw[static_cast<size_t>(a)]);
        return true;
    }
    if (a >= kPulseInputBase && a < kPulseInputBase + kPulseRegisters) {
        // Each counter takes a pair of registers: 0x0080 and 0x0081 are counter 0's high and low
        // words, and 0x0083 is counter 1's low word.
        const int32_t counter = live.PiLiveValue[static_cast<size_t>((a - kPulseInputBase) / 2)];
        *value = (a - kPulseInputBase) % 2 == 0 ? high16(counter) : low16(counter);
        return true;
    }
    if (a >= kMcuStatusBase && a < kMcuStatusBase + kMcuStatusRegisters) {
        // Built from the current node values on every call; the light and heavy fault values take
        // two registers each, high word first.
        const std::array<uint16_t, kMcuStatusRegisters> block{
            reg(n.MCUStatus),     reg(n.AnotherMCUStatus), reg(n.CANStatus),
            reg(n.PWMStatus),     high16(n.LightFault),    low16(n.LightFault),
            high16(n.HeavyFault), low16(n.HeavyFault),     reg(n.DipSwVal)};
        *value = block[static_cast<size_t>(a - kMcuStatusBase)];
        return true;
    }
    if (a >= kModuleStatusBase && a < kModuleStatusBase + kModuleStatusRegisters) {
        // The first 72 registers form nine groups of eight slots, with k / 8 choosing the group
        // and k % 8 the slot. For example, 0x0253 gives k 19, which is group 2, the NMT state of
        // slot 3.
        const int k = a - kModuleStatusBase;
        const auto j = static_cast<size_t>(k % 8);
        switch (k / 8) {
        case 0:
            *value = m_station.moduleId[j];
            break;
        case 1:
            *value = 0;
            break;
        case 2:
            *value = reg(n.NMTState[j]);
            break;
        case 3:
            *value = reg(n.RedundancyRole[j]);
            break;
        case 4:
            *value = reg(n.EMCYStatus[j]);
            break;
        case 5:
            *value = reg(n.UnderLowLimit[j]);
            break;
        case 6:
            *value = reg(n.UnderLowLowLimit[j]);
            break;
        case 7:
            *value = reg(n.ExceedHighLimit[j]);
            break;
        case 8:
            *value = reg(n.ExceedHighHighLimit[j]);
            break;
        default: {
            // k 72..87 hold eight 32-bit broken-channel masks, high word first: k 75 gives pair 3,
            // the low word of the mask at index 1.
            const int pair = k - 72;
            const int32_t broken = n.CHBrokenStatus[static_cast<size_t>(pair / 2)];
            *value = pair % 2 == 0 ? high16(broken) : low16(broken);
            break;
        }
        }
        return true;
    }
    // Each slot has a 256-register reply block at 0x1400 + 0x100 * slot, so 0x1502 is word 2 of
    // slot 1.
    if (a >= kReplyBlockBase && a < kReplyBlockBase + 0x100 * kUsedSlots) {
        const int slot = (a - kReplyBlockBase) / 0x100;
        *value =
            m_station
                .replyBlock[static_cast<size_t>(slot)][static_cast<size_t>((a - kReplyBlockBase) % 0x100)];
        return true;
    }
    return nodeBlockRegister(a, value);
}

bool ControllerRegisterMap::nodeBlockRegister(int a, uint16_t *value) const
{
    const NodeConfig &n = m_station.node;
    switch (a) {
    case 0x8000:
    case 0x8001:
        *value = m_station.mcuId[static_cast<size_t>(a - 0x8000)];
        return true;
    case 0x8010:
    case 0x8011:
        *value = m_station.powerId[static_cast<size_t>(a - 0x8010)];
        return true;
    case 0x8020:
        *value = reg(n.MCUVersion);
        return true;
    case 0x8021:
        *value = reg(n.MCULibVersion);
        return true;
    default:
        break;
    }
    // 0x8100..0x815F hold six groups of 16 addresses, one address per slot. Offsets at or above
    // kUsedSlots within a group are refused.
    if (a < 0x8100 || a >= 0x8160 || (a - 0x8100) % 16 >= kUsedSlots)
        return false;
    const auto j = static_cast<size_t>((a - 0x8100) % 16);
    switch ((a - 0x8100) / 16) {
    case 0:
        *value = m_station.moduleId[j];
        break;
    case 1:
        *value = m_station.predefinedId[j];
        break;
    case 2:
        *value = reg(n.NMTState[j]);
        break;
    case 3:
        *value = reg(n.Version[j]);
        break;
    case 4:
        *value = bytePair(n.RedundancyToSlot[j], 0);
        break;
    default:
        *value = reg(n.BreakLineFunc[j]);
        break;
    }
    return true;
}

bool ControllerRegisterMap::holdingRegister(int a, uint16_t *value) const
{
    const LiveValues &live = m_station.live;
    if (a >= 0 && a < kAnalogRegisters) {
        *value = reg(live.AoLiveRaw[static_cast<size_t>(a)]);
        return true;
    }
    if (a >= kPulseOutputBase && a < kPulseOutputBase + kPulseRegisters) {
        // Uses the same high-then-low pairing as the pulse inputs.
        const int32_t output = live.PoLiveValue[static_cast<size_t>((a - kPulseOutputBase) / 2)];
        *value = (a - kPulseOutputBase) % 2 == 0 ? high16(output) : low16(output);
        return true;
    }
    return false;
}

ModbusException ControllerRegisterMap::writeCoil(int address, uint16_t value)
{
    if (address < 0 || address >= kLiveBits)
        return ModbusException::IllegalDataAddress;
    // Only 0xFF00 (on) and 0x0000 (off) are accepted.
    if (value != 0xFF00 && value != 0x0000)
        return ModbusException::IllegalDataValue;
    m_station.live.DoLiveState[static_cast<size_t>(address)] = value == 0xFF00 ? kTrue : kFalse;
    return ModbusException::None;
}

ModbusException ControllerRegisterMap::writeHoldingRegisters(int address, const std::vector<uint16_t> &values)
{
    const int end = address + static_cast<int>(values.size());
    // A write must lie wholly within the analog outputs or wholly within the pulse outputs; a
    // write straddling the two, or an empty write, is refused before anything changes.
    const bool analog = address >= 0 && end <= kAnalogRegisters;
    const bool pulse = address >= kPulseOutputBase && end <= kPulseOutputBase + kPulseRegisters;
    if (values.empty() || (!analog && !pulse))
        return ModbusException::IllegalDataAddress;
    LiveValues &live = m_station.live;
    for (int a = address; a < end; ++a) {
        const uint16_t v = values[static_cast<size_t>(a - address)];
        if (analog) {
            live.AoLiveRaw[static_cast<size_t>(a)] = static_cast<int16_t>(v);
            continue;
        }
        auto &output = live.PoLiveValue[static_cast<size_t>((a - kPulseOutputBase) / 2)];
        auto bits = static_cast<uint32_t>(output);
        // An even offset replaces the high word and an odd offset the low word, keeping the other
        // half. For example, writing 0xFFFF to 0x0100 turns 0x00010002 into 0xFFFF0002.
        if ((a - kPulseOutputBase) % 2 == 0)
            bits = (bits & 0x0000FFFFu) | uint32_t{v} << 16;
        else
            bits = (bits & 0xFFFF0000u) | v;
        output = static_cast<int32_t>(bits);
    }
    return ModbusException::None;
}

} // namespace ondrix
