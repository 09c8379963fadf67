/*
 * Decodes one Modbus answer frame into the station or the live values. DispatchModbusResponse
 * first checks the length, the unit against the low byte of NetID, and the function code. Write
 * echoes of function 16 are accepted only for the command block, and configuration answers of the
 * wrong size are rejected. decodeByFunction then picks the decoder from the function code together
 * with the kind number read from the Tag. The outcome goes back through the Tag as "0" or "-1",
 * and decode failures are reported through the prompter.
 */
#include "link/modbus_dispatcher.h"

#include "link/register_map_decoders.h"
#include "link/request_kind.h"

namespace ondrix
{

namespace
{

// A function/kind pair with no decoder is Ignored. Functions 1 and 2 are decoded only for Live16:
// 2 into the DI states, 1 into the DO states. Function 3 fills the AO registers or PO longs.
// Function 4 serves AI, PI, both status reads, eight HART slots and the configuration blocks.
DecodeResult decodeByFunction(const ResponseReader &r, uint8_t function, int32_t kind, int frameSize,
                              Station &station, LiveValues &live)
{
    NodeConfig &node = station.ConfigReal;
    switch (function) {
    case 1:
    case 2:
        if (kind != RequestKind::Live16)
            return DecodeResult::Ignored;
        return decodeLiveBits(r, function == 2 ? live.DiLiveState : live.DoLiveState);
    case 3:
        if (kind == RequestKind::Live16)
            return decodeLiveRegisters(r, live.AoLiveRaw);
        if (kind == RequestKind::Live32)
            return decodeLiveLongs(r, live.PoLiveValue);
        return DecodeResult::Ignored;
    case 4:
        if (kind == RequestKind::Live16)
            return decodeLiveRegisters(r, live.AiLiveRaw);
        if (kind == RequestKind::Live32)
            return decodeLiveLongs(r, live.PiLiveValue);
        if (kind == RequestKind::IomStatus)
            return decodeIomStatus(r, node);
        if (kind == RequestKind::McuStatus)
            return decodeMcuStatus(r, node);
        // The slot is the kind's offset from HartReply0, 0 to 7; for example, HartReply0 + 3
        // decodes slot 3.
        if (kind >= RequestKind::HartReply0 && kind < RequestKind::HartReply0 + 8)
            return decodeHartReply(r, frameSize, kind - RequestKind::HartReply0, node);
        if (kind >= RequestKind::ConfigFirst && kind < RequestKind::ConfigEnd)
            return decodeConfigBlock(r, kind, node);
        return DecodeResult::Ignored;
    default:
        return DecodeResult::Ignored;
    }
}

} // namespace

bool isPartialConfigAnswer(const QByteArray &frame, int32_t kind, int askedRegisters)
{
    // A negative count means the asked size is unknown, so no answer is called partial.
    if (askedRegisters < 0 || kind < RequestKind::ConfigFirst || kind >= RequestKind::ConfigEnd ||
        frame.size() < 8)
        return false;
    // Exception answers carry function | 0x80, which is neither 3 nor 4. They are not counted here
    // and become error answers at the function check in DispatchModbusResponse.
    const uint8_t function = uint8_t(frame[7]);
    if (function != 3 && function != 4)
        return false;
    const ResponseReader reader(frame);
    // For example, 10 registers asked and a byte count of 16 is partial, as is a correct byte
    // count when has() is false for that register count.
    return reader.byteCount() != 2 * askedRegisters || !reader.has(askedRegisters);
}

DispatchResult DispatchModbusResponse(const QByteArray &frame, QString &Tag, Station &station,
                                      LiveValues &live, Prompter &prompter, int askedRegisters)
{
    // Eight bytes are needed: the MBAP header, the unit and the function code.
    if (frame.size() < 8)
        return DispatchResult::Ignored;
    const uint8_t unit = uint8_t(frame[6]);
    const uint8_t function = uint8_t(frame[7]);
    // A unit mismatch is an error answer before the Tag's kind is even read.
    if (unit != uint8_t(station.ConfigReal.NetID & 0xFF)) {
        Tag = QStringLiteral("-1");
        return DispatchResult::ErrorResponse;
    }
    const int32_t kind = tagNumber(Tag);
    // A function 16 echo counts only when the Tag holds the command block kind and the echoed
    // address in bytes 8 and 9 equals that kind number.
    if (function == 16) {
        if (kind != RequestKind::CommandBlock || frame.size() < 10)
            return DispatchResult::Ignored;
        const int address = uint8_t(frame[8]) << 8 | uint8_t(frame[9]);
        if (address != kind)
            return DispatchResult::Ignored;
        Tag = QStringLiteral("0");
        return DispatchResult::Stored;
    }
    if (function < 1 || function > 4) {
        Tag = QStringLiteral("-1");
        return DispatchResult::ErrorResponse;
    }
    // A partial configuration answer stores nothing, so no field of a block keeps a value from a
    // part read.
    if (isPartialConfigAnswer(frame, kind, askedRegisters)) {
        Tag = QStringLiteral("-1");
        return DispatchResult::ErrorResponse;
    }
    const ResponseReader reader(frame);
    // On DecodeFailed the Tag is left as it was, after the error box is shown.
    switch (decodeByFunction(reader, function, kind, int(frame.size()), station, live)) {
    case DecodeResult::Stored:
        Tag = QStringLiteral("0");
        return DispatchResult::Stored;
    case DecodeResult::Ignored:
        return DispatchResult::Ignored;
    case DecodeResult::Overflow:
        prompter.message(QStringLiteral("Error"), QStringLiteral("Overflow"), PromptIcon::Critical);
        return DispatchResult::DecodeFailed;
    case DecodeResult::OutOfRange:
        prompter.message(QStringLiteral("Error"), QStringLiteral("HART data length out of range"),
                         PromptIcon::Critical);
        return DispatchResult::DecodeFailed;
    }
    // Reached only if the decoder returns a value outside the listed cases.
    return DispatchResult::Ignored;
}

} // namespace ondrix
