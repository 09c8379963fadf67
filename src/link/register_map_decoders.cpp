/*
 * Decodes read answers into a NodeConfig and into the live arrays. Each decoder first checks the
 * byte count and register count against the shape it expects, and returns Ignored, storing
 * nothing, when they differ. decodeConfigBlock routes kinds below 0x8200 to the node blocks; it
 * splits higher kinds into a base (low four bits cleared) and a slot (low four bits). Values read
 * through optional readers stop at the first one that does not fit, with Overflow, and the fields
 * stored before it keep their new values.
 */
#include "link/register_map_decoders.h"

#include "model/catalog.h"

namespace ondrix
{

namespace
{

// Blocks covering all slots hold one register per slot, and slot numbers 8..15 in a kind are
// rejected.
constexpr int kBlockSlots = 8;

// Runs `store(k)` for registers 0..count-1; stops at the first value that
// does not fit its field (values before it stay stored).
template <typename Store> DecodeResult eachRegister(int count, Store store)
{
    for (int k = 0; k < count; ++k) {
        const DecodeResult r = store(k);
        if (r != DecodeResult::Stored)
            return r;
    }
    return DecodeResult::Stored;
}

// A value that does not fit leaves the field untouched.
DecodeResult put(std::optional<int16_t> value, int16_t &field)
{
    if (!value)
        return DecodeResult::Overflow;
    field = *value;
    return DecodeResult::Stored;
}

DecodeResult put(std::optional<uint8_t> value, uint8_t &field)
{
    if (!value)
        return DecodeResult::Overflow;
    field = *value;
    return DecodeResult::Stored;
}

bool exactBlock(const ResponseReader &r, int registers)
{
    // The count must be exact: a 2-register block needs a byte count of 4 with both registers
    // present, and a longer answer is Ignored too.
    return r.byteCount() == 2 * registers && r.has(registers);
}

// Node blocks 0x8000..0x8150.
DecodeResult decodeNodeBlock(const ResponseReader &r, int32_t kind, NodeConfig &n)
{
    switch (kind) {
    case 0x8000:
    case 0x8010: {
        if (!exactBlock(r, 2))
            return DecodeResult::Ignored;
        // 0x8000 fills the two MCU names and 0x8010 the two Power names.
        auto &names = kind == 0x8000 ? n.MCU : n.Power;
        names[0] = GetModelName(r.U16(0));
        names[1] = GetModelName(r.U16(1));
        return DecodeResult::Stored;
    }
    case 0x8020:
        if (!exactBlock(r, 2))
            return DecodeResult::Ignored;
        // MCULibVersion is not written when MCUVersion overflows.
        if (put(r.S16R(0), n.MCUVersion) != DecodeResult::Stored)
            return DecodeResult::Overflow;
        return put(r.S16R(1), n.MCULibVersion);
    default:
        break;
    }
    // Every remaining node kind needs exactly eight registers. An unknown kind is Ignored either
    // here or by the default below.
    if (!exactBlock(r, kBlockSlots))
        return DecodeResult::Ignored;
    switch (kind) {
    case 0x8100:
        for (int j = 0; j < kBlockSlots; ++j) {
            n.Module[j] = GetModelName(r.U16(j));
            n.ModuleExist[j] = n.Module[j].isEmpty() ? kFalse : kTrue;
        }
        return DecodeResult::Stored;
    case 0x8110:
        for (int j = 0; j < kBlockSlots; ++j) {
            n.PredefinedModule[j] = GetModelName(r.U16(j));
            // This compares against n.Module as last stored by 0x8100. A slot is marked pending
            // only when both names are present and differ; an empty name on either side gives
            // kFalse.
            const bool differs = !n.PredefinedModule[j].isEmpty() && !n.Module[j].isEmpty() &&
                                 n.PredefinedModule[j] != n.Module[j];
            n.DownloadPending[j] = differs ? kTrue : kFalse;
        }
        return DecodeResult::Stored;
    case 0x8120:
        return eachRegister(kBlockSlots, [&](int j) { return put(r.S16R(j), n.NMTState[j]); });
    case 0x8130:
        return eachRegister(kBlockSlots, [&](int j) { return put(r.S16R(j), n.Version[j]); });
    case 0x8140:
        for (int j = 0; j < kBlockSlots; ++j)
            n.RedundancyToSlot[j] = r.HI(j);
        return DecodeResult::Stored;
    case 0x8150:
        return eachRegister(kBlockSlots, [&](int j) { return put(r.S16R(j), n.BreakLineFunc[j]); });
    default:
        return DecodeResult::Ignored;
    }
}

// Per-channel blocks: up to 16 registers, register c for channel c.
template <typename Store> DecodeResult perChannel(const ResponseReader &r, Store store)
{
    // An answer without its byte-count byte carries nothing to store.
    if (r.byteCount() < 0 || r.byteCount() > 32)
        return DecodeResult::Ignored;
    // An odd byte count drops its last byte: 7 bytes give 3 registers. At most 16 registers are
    // stored.
    const int n = r.byteCount() / 2;
    if (!r.has(n))
        return DecodeResult::Ignored;
    return eachRegister(n, store);
}

DecodeResult decodeSlotBlock(const ResponseReader &r, int base, int s, NodeConfig &n)
{
    switch (base) {
    case 0x8200:
    case 0x8210: {
        if (!exactBlock(r, 2))
            return DecodeResult::Ignored;
        const bool powerOn = base == 0x8200;
        (powerOn ? n.DO_PowerONValue_High : n.DO_SafeValue_High)[s] = r.U16(0);
        (powerOn ? n.DO_PowerONValue_Low : n.DO_SafeValue_Low)[s] = r.U16(1);
        return DecodeResult::Stored;
    }
    case 0x8220:
        if (!exactBlock(r, 1))
            return DecodeResult::Ignored;
        // This block sets the two modes of channel 0 only; 0x8320 sets them for every channel the
        // byte count covers.
        n.PowerOnValueMode[s][0] = r.HI(0);
        n.SafeValueMode[s][0] = r.LO(0);
        return DecodeResult::Stored;
    case 0x8320:
        return perChannel(r, [&](int c) {
            n.PowerOnValueMode[s][c] = r.HI(c);
            n.SafeValueMode[s][c] = r.LO(c);
            return DecodeResult::Stored;
        });
    case 0x8450:
        if (!exactBlock(r, 1))
            return DecodeResult::Ignored;
        n.AlarmMode[s] = r.U16(0);
        return DecodeResult::Stored;
    case 0x8460:
        if (!exactBlock(r, 2))
            return DecodeResult::Ignored;
        n.AIFilterAux[s] = r.HI(0);
        n.AIDigitalFilterMode[s] = r.LO(0);
        // Both filter bytes stay stored even when TransformerSetting then overflows.
        return put(r.S16R(1), n.TransformerSetting[s]);
    case 0x8510:
        return perChannel(r, [&](int c) {
            // The module's offset is unsigned, 0..65535 ms.
            n.OffsetTime[s][c] = r.U16(c);
            return DecodeResult::Stored;
        });
    case 0x8540:
        return perChannel(r, [&](int c) { return put(r.U8R(c), n.SafeValueMode[s][c]); });
    case 0x8600:
        if (!exactBlock(r, 6))
            return DecodeResult::Ignored;
        n.Pi_LPFMode[s] = r.LO(0);
        n.Pi_FreqMode[s] = r.HI(0);
        // Two bits per channel: "Dual" on channel 7 sets the top bit.
        n.Pi_EdgeTrig[s] = r.U16(1);
        // The two 32-bit values take registers 2-3 and 4-5, which is why the block must be six
        // registers.
        n.PI_FilterInterval[s] = r.S32(2);
        n.PI_Impendance[s] = r.S32(4);
        return DecodeResult::Stored;
    case 0x8700:
        if (!exactBlock(r, 2))
            return DecodeResult::Ignored;
        if (put(r.S16R(0), n.CJCSetting[s]) != DecodeResult::Stored)
            return DecodeResult::Overflow;
        // CJCValue is stored without a range check, and only when CJCSetting fits.
        n.CJCValue[s] = r.S16(1);
        return DecodeResult::Stored;
    case 0x8710:
        if (!exactBlock(r, 2))
            return DecodeResult::Ignored;
        n.CHBreakLineMode[s] = r.S32(0);
        return DecodeResult::Stored;
    default:
        break;
    }
    // The plain S16 per-channel blocks.
    PerChannel<int16_t> *field = nullptr;
    switch (base) {
    case 0x8300:
        field = &n.PowerOnValue;
        break;
    case 0x8310:
        field = &n.SafeValue;
        break;
    case 0x8400:
        field = &n.RangeCode;
        break;
    case 0x8410:
        field = &n.UserDefLRange;
        break;
    case 0x8420:
        field = &n.UserDefHRange;
        break;
    case 0x8430:
        field = &n.LowAlarmVal;
        break;
    case 0x8440:
        field = &n.HighAlarmVal;
        break;
    case 0x8500:
        field = &n.RefTime;
        break;
    case 0x8520:
        field = &n.CyclicSteps;
        break;
    case 0x8530:
        field = &n.DutySteps;
        break;
    case 0x8550:
        field = &n.PWMCount;
        break;
    default:
        return DecodeResult::Ignored;
    }
    return perChannel(r, [&](int c) {
        (*field)[s][c] = r.S16(c);
        return DecodeResult::Stored;
    });
}

} // namespace

DecodeResult decodeLiveBits(const ResponseReader &r, std::array<int16_t, 256> &states)
{
    // The 256 states come from 32 data bytes starting at frame offset 9, least significant bit
    // first: bit 2 of data byte 1 becomes state 10.
    if (r.byteCount() != 32 || r.dataBytes() < 32)
        return DecodeResult::Ignored;
    for (int j = 0; j < 32; ++j)
        for (int b = 0; b < 8; ++b)
            states[8 * j + b] = (r.byteAt(9 + j) >> b) & 1 ? kTrue : kFalse;
    return DecodeResult::Stored;
}

DecodeResult decodeLiveRegisters(const ResponseReader &r, std::array<int16_t, 128> &raw)
{
    // The answer is accepted only when its byte count reads 0 and all 128 registers are present.
    // 128 registers are 256 data bytes, which the one-byte count field wraps to 0.
    if (r.byteCount() != 0 || !r.has(128))
        return DecodeResult::Ignored;
    for (int k = 0; k < 128; ++k)
        raw[k] = r.S16(k);
    return DecodeResult::Stored;
}

DecodeResult decodeLiveLongs(const ResponseReader &r, std::array<int32_t, 128> &values)
{
    if (r.byteCount() != 0 || !r.has(256))
        return DecodeResult::Ignored;
    // Value k comes from registers 2k and 2k+1, so value 3 reads registers 6 and 7.
    for (int k = 0; k < 128; ++k)
        values[k] = r.S32(2 * k);
    return DecodeResult::Stored;
}

DecodeResult decodeIomStatus(const ResponseReader &r, NodeConfig &n)
{
    if (!exactBlock(r, 88))
        return DecodeResult::Ignored;
    // Slots not marked existing keep their old status. The per-slot groups start at registers 16,
    // 24 and so on in steps of 8, and the 32-bit broken-channel words end at registers 86-87 of
    // the 88.
    for (int j = 0; j < kBlockSlots; ++j) {
        if (n.ModuleExist[j] != kTrue)
            continue;
        n.NMTState[j] = r.S16(16 + j);
        n.RedundancyRole[j] = r.S16(24 + j);
        n.EMCYStatus[j] = r.S16(32 + j);
        n.UnderLowLimit[j] = r.S16(40 + j);
        n.UnderLowLowLimit[j] = r.S16(48 + j);
        n.ExceedHighLimit[j] = r.S16(56 + j);
        n.ExceedHighHighLimit[j] = r.S16(64 + j);
        n.CHBrokenStatus[j] = r.S32(72 + 2 * j);
    }
    return DecodeResult::Stored;
}

DecodeResult decodeMcuStatus(const ResponseReader &r, NodeConfig &n)
{
    if (!exactBlock(r, 9))
        return DecodeResult::Ignored;
    // The last 32-bit faults use registers 6-7, leaving register 8 for the switch value.
    n.MCUStatus = r.S16(0);
    n.AnotherMCUStatus = r.S16(1);
    n.CANStatus = r.S16(2);
    n.PWMStatus = r.S16(3);
    n.LightFault = r.S32(4);
    n.HeavyFault = r.S32(6);
    n.DipSwVal = r.S16(8);
    return DecodeResult::Stored;
}

DecodeResult decodeHartReply(const ResponseReader &r, int frameSize, int slot, NodeConfig &n)
{
    // The reply must be for slot 0..7, have a byte count reading 0, come from a frame of more than
    // 500 bytes, and hold at least the three header registers.
    if (slot < 0 || slot >= kBlockSlots || r.byteCount() != 0 || frameSize <= 500 || !r.has(3))
        return DecodeResult::Ignored;
    HartReplyRecord &reply = n.HartReply[slot];
    const auto status = r.S16R(0), error = r.S16R(1), length = r.S16R(2);
    // A missing header value stores the ones before it and returns Overflow: no status stores
    // nothing, and no error code stores the status only.
    if (!status)
        return DecodeResult::Overflow;
    if (!error) {
        reply.ProcessStatus = *status;
        return DecodeResult::Overflow;
    }
    if (!length) {
        reply.ProcessStatus = *status;
        reply.ErrorCode = *error;
        return DecodeResult::Overflow;
    }
    // Bytes k = 0..L come two per register with the first byte in the low
    // half: the byte at 19 + k is data byte k + 1 (k even) or k - 1 (k odd).
    const int last = *length % 2 == 0 ? *length + 1 : *length;
    // A length that fits but reaches past the frame stores nothing. A length that does not fit
    // still stores the header fields and returns OutOfRange without any data.
    if (last < kHartDataEntries && 19 + *length >= frameSize)
        return DecodeResult::Ignored; // the data bytes were not all received
    reply.ProcessStatus = *status;
    reply.ErrorCode = *error;
    reply.DataLength = *length;
    if (last >= kHartDataEntries)
        return DecodeResult::OutOfRange;
    for (int k = 0; k <= *length; ++k)
        reply.Data[k % 2 == 0 ? k + 1 : k - 1] = r.byteAt(19 + k);
    return DecodeResult::Stored;
}

DecodeResult decodeConfigBlock(const ResponseReader &r, int32_t kind, NodeConfig &n)
{
    if (kind < 0x8200)
        return decodeNodeBlock(r, kind, n);
    // Kind 0x8423, for example, gives base 0x8420 and slot 3.
    const int base = kind & ~0xF;
    const int slot = kind & 0xF;
    if (slot >= kBlockSlots)
        return DecodeResult::Ignored;
    return decodeSlotBlock(r, base, slot, n);
}

} // namespace ondrix
