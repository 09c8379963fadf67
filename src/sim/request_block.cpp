/*
 * Handles function 16 writes to the request block, which either queue a HART frame for a slot or
 * append a firmware chunk. Register 0 chooses the kind, and byte data is unpacked low byte first
 * from the registers after that kind's header. A HART request only marks the slot's reply block as
 * processing and stores the frame. finishHartRequest, called later with the returned slot, fills
 * the reply block from answerHartRequest. Firmware chunks are taken only while the slot's NMT
 * state is 8.
 */
#include "sim/request_block.h"

#include "sim/hart_responder.h"
#include "sim/module_identifiers.h"

namespace ondrix
{

namespace
{

constexpr uint16_t kHartRequest = 0x4000;
constexpr uint16_t kFirmwareBlock = 0x8000;
constexpr int kHartHeaderRegisters = 5;
constexpr int kFirmwareHeaderRegisters = 3;
constexpr int kMaxFirmwareBlock = 128;
constexpr uint16_t kProcessing = 1;
constexpr uint16_t kFinished = 2;
constexpr int16_t kNmtFirmwareUpdate = 8;
constexpr uint16_t kModuleError = 100;

// Register first + k / 2 holds bytes 2j and 2j + 1 as low byte then high byte: register 0x3412
// unpacks to 0x12, 0x34.
QByteArray unpackBytes(const std::vector<uint16_t> &registers, size_t first, int count)
{
    QByteArray bytes;
    for (int k = 0; k < count; ++k) {
        const uint16_t r = registers[first + static_cast<size_t>(k / 2)];
        bytes.append(static_cast<char>(k % 2 == 0 ? r & 0xFF : r >> 8));
    }
    return bytes;
}

// The register count must match exactly: 3 bytes behind a 5-register header need 7 registers, no
// more and no fewer.
bool registerCountFits(const std::vector<uint16_t> &registers, size_t header, int byteCount)
{
    return registers.size() == header + static_cast<size_t>((byteCount + 1) / 2);
}

RequestBlockResult hartRequest(SimulatedStation &station, const std::vector<uint16_t> &r)
{
    // Register 1 packs the slot in its high byte and the channel in its low byte, so neither can
    // be negative.
    const int slot = r[1] >> 8;
    const int channel = r[1] & 0xFF;
    const int count = r[2];
    if (slot >= kUsedSlots || channel >= kUsedChannels)
        return {ModbusException::IllegalDataAddress, -1};
    if (count < 1 || !registerCountFits(r, kHartHeaderRegisters, count))
        return {ModbusException::IllegalDataValue, -1};
    // Presence and HART capability are not checked here; finishHartRequest reports them.
    auto &block = station.replyBlock[static_cast<size_t>(slot)];
    block.fill(0);
    block[0] = kProcessing;
    station.lastHartRequest[static_cast<size_t>(slot)] = unpackBytes(r, kHartHeaderRegisters, count);
    return {ModbusException::None, slot};
}

RequestBlockResult firmwareBlock(SimulatedStation &station, const std::vector<uint16_t> &r)
{
    const int slot = r[1];
    const int count = r[2];
    if (slot >= kUsedSlots || !station.slotPresent(slot))
        return {ModbusException::IllegalDataAddress, -1};
    if (count < 1 || count > kMaxFirmwareBlock || !registerCountFits(r, kFirmwareHeaderRegisters, count))
        return {ModbusException::IllegalDataValue, -1};
    auto &block = station.replyBlock[static_cast<size_t>(slot)];
    // Outside firmware update the chunk is dropped and status register 0 is cleared.
    if (station.node.NMTState[static_cast<size_t>(slot)] != kNmtFirmwareUpdate) {
        block[0] = 0;
        return {ModbusException::IllegalDataValue, -1};
    }
    station.firmware[static_cast<size_t>(slot)].received.append(
        unpackBytes(r, kFirmwareHeaderRegisters, count));
    block[0] = kFinished;
    block[1] = 0;
    return {};
}

} // namespace

RequestBlockResult applyRequestBlock(SimulatedStation &station, const std::vector<uint16_t> &registers)
{
    // Three registers cover the firmware header; a HART request needs two more, which are checked
    // next.
    if (registers.size() < kFirmwareHeaderRegisters)
        return {ModbusException::IllegalDataValue, -1};
    if (registers[0] == kHartRequest) {
        if (registers.size() < kHartHeaderRegisters)
            return {ModbusException::IllegalDataValue, -1};
        return hartRequest(station, registers);
    }
    if (registers[0] == kFirmwareBlock)
        return firmwareBlock(station, registers);
    return {ModbusException::IllegalDataValue, -1};
}

void finishHartRequest(SimulatedStation &station, int slot)
{
    // Out-of-range slots, including the -1 that non-HART writes leave, are ignored.
    if (slot < 0 || slot >= kUsedSlots)
        return;
    const auto s = static_cast<size_t>(slot);
    auto &block = station.replyBlock[s];
    block.fill(0);
    block[0] = kFinished;
    // A missing or non-HART module still finishes, with 100 as its error.
    if (!station.slotPresent(slot) || !isHartCapable(station.node.Module[s])) {
        block[1] = kModuleError;
        return;
    }
    const HartAnswer answer = answerHartRequest(station.lastHartRequest[s]);
    block[1] = static_cast<uint16_t>(answer.errorCode);
    block[2] = static_cast<uint16_t>(answer.reply.size());
    // Reply bytes go in low byte first from register 5, mirroring unpackBytes: bytes a, b, c give
    // register 5 = b << 8 | a and register 6 = c. The masks keep the other half, which fill has
    // already zeroed.
    for (qsizetype k = 0; k < answer.reply.size(); ++k) {
        const auto byte = static_cast<uint16_t>(static_cast<uint8_t>(answer.reply.at(k)));
        auto &r = block[static_cast<size_t>(kHartHeaderRegisters + k / 2)];
        r = k % 2 == 0 ? static_cast<uint16_t>((r & 0xFF00) | byte)
                       : static_cast<uint16_t>((r & 0x00FF) | byte << 8);
    }
}

} // namespace ondrix
