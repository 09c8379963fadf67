/*
 * Tests the request block at 0x0200, which a function 16 write fills with either a HART
 * pass-through frame (first register 0x4000) or a firmware block (0x8000). It also tests the
 * per-slot reply block read at 0x1400 + 0x100 * slot, and answerHartRequest on its own. A HART
 * request shows status 1 until finishHartRequest is called for its slot. After that the reply
 * block holds status 2, an error code and the instrument's reply. Upgrade commands go through
 * command(), and only a slot in NMT state 8 accepts firmware.
 */
#include "sim/hart_responder.h"
#include "sim/modbus_request_handler.h"
#include "sim/request_block.h"
#include "sim/station_builder.h"
#include "sim_test_support.h"

#include <gtest/gtest.h>

using namespace ondrix;
using namespace ondrix::simtest;

namespace
{

// HART bytes two per register, the first byte in the low half.
std::vector<uint16_t> packed(const QByteArray &bytes)
{
    // ff 02 packs to 0x02ff. So the frame ffffffffff 02 80 00 00 82 becomes ffff ffff 02ff 0080
    // 8200.
    std::vector<uint16_t> registers;
    for (qsizetype k = 0; k < bytes.size(); k += 2) {
        const auto low = static_cast<uint8_t>(bytes.at(k));
        // An odd final byte leaves the high half 0.
        const auto high = k + 1 < bytes.size() ? static_cast<uint8_t>(bytes.at(k + 1)) : uint8_t{0};
        registers.push_back(static_cast<uint16_t>(high << 8 | low));
    }
    return registers;
}

// Reverses packed: takes count bytes starting at register first, an even k from the low half and
// an odd k from the high half.
QByteArray unpacked(const std::vector<uint16_t> &registers, size_t first, int count)
{
    QByteArray bytes;
    for (int k = 0; k < count; ++k) {
        const uint16_t r = registers[first + static_cast<size_t>(k / 2)];
        bytes.append(static_cast<char>(k % 2 == 0 ? r & 0xFF : r >> 8));
    }
    return bytes;
}

// Five header registers: selector 0x4000, slot * 256 + channel (slot 7, channel 2 gives 0x0702),
// the frame's byte count and two zero words. The packed frame follows.
QByteArray hartRequest(int slot, int channel, const QByteArray &frame)
{
    std::vector<uint16_t> registers{0x4000, static_cast<uint16_t>(slot * 256 + channel),
                                    static_cast<uint16_t>(frame.size()), 0, 0};
    for (const uint16_t r : packed(frame))
        registers.push_back(r);
    return writeRegisters(0x0200, registers);
}

// A firmware block has three header registers (0x8000, slot, byte count) and then the packed
// bytes, with no zero words.
QByteArray firmwareBlock(int slot, const QByteArray &bytes)
{
    std::vector<uint16_t> registers{0x8000, static_cast<uint16_t>(slot), static_cast<uint16_t>(bytes.size())};
    for (const uint16_t r : packed(bytes))
        registers.push_back(r);
    return writeRegisters(0x0200, registers);
}

class RequestBlockTest : public ::testing::Test
{
protected:
    ModbusAnswer send(const QByteArray &request) { return answerModbusRequest(station, faults, request); }
    // Reads the whole 256-register reply block, so the byte count is 0 and the answer is 9 + 512
    // bytes. Word 0 is the status, 1 the error code, 2 the reply's byte count, and the reply bytes
    // are packed from word 5.
    std::vector<uint16_t> replyBlock(int slot)
    {
        const QByteArray response =
            send(readRequest(4, static_cast<uint16_t>(0x1400 + 0x100 * slot), 256)).response;
        EXPECT_EQ(response.size(), 9 + 512);
        EXPECT_EQ(response.at(8), 0);
        return responseRegisters(response);
    }

    SimulatedStation station = buildSimulatedStation(sampleNode());
    SimulatorFaults faults;
};

// A request with error code 15 or 17 must get no reply. Otherwise the last reply byte must be the
// XOR of all bytes before it, and the rest is compared with the expected row. wrong_check_byte is
// refused because 02 ^ 80 ^ 00 ^ 00 = 0x82, not 0x83.
TEST(HartResponderTest, AnswersFramesFromTheInstrumentsSide)
{
    const struct {
        const char *name;
        QByteArray request;
        int errorCode;
        QByteArray reply;
    } rows[] = {
        {"command_0_short_frame", hex("ffffffffff 02 80 00 00 82"), 0,
         hex("06 80 00 0e 0000 fe261a05070103080000002a") + hex("00")},
        {"command_1_primary_variable_in_mA", hex("ffffffffff 02 80 01 00 83"), 0,
         hex("06 80 01 07 0000 2741400000") + hex("00")},
        {"parity_byte_after_the_frame_is_ignored", hex("ffffffffff 02 80 00 00 82 00"), 0, {}},
        {"no_delimiter", hex("ffffffff"), 15, {}},
        {"unknown_delimiter", hex("ff ff 05 80 00 00 85"), 15, {}},
        {"frame_shorter_than_its_byte_count", hex("ff 02 80 01 05 aa bb"), 15, {}},
        {"wrong_check_byte", hex("ff 02 80 00 00 83"), 17, {}},
    };
    for (const auto &row : rows) {
        const HartAnswer answer = answerHartRequest(row.request);
        EXPECT_EQ(answer.errorCode, row.errorCode) << row.name;
        if (row.errorCode != 0) {
            EXPECT_TRUE(answer.reply.isEmpty()) << row.name;
            continue;
        }
        uint8_t check = 0;
        for (qsizetype k = 0; k + 1 < answer.reply.size(); ++k)
            check ^= static_cast<uint8_t>(answer.reply.at(k));
        EXPECT_EQ(static_cast<uint8_t>(answer.reply.back()), check) << row.name;
        // Bit 0x04 is set in the delimiter of each reply, so 02 answers as 06.
        EXPECT_EQ(answer.reply.at(0) & 0x04, 0x04) << row.name;
        if (!row.reply.isEmpty()) {
            // The check byte was already verified above, so only the bytes before it are compared.
            EXPECT_EQ(answer.reply.left(row.reply.size() - 1), row.reply.left(row.reply.size() - 1))
                << row.name;
        }
    }
}

TEST(HartResponderTest, LongFrameReplyKeepsAddressAndEchoesData)
{
    // Long frame: delimiter 82, a five-byte address, command 03, byte count 02 and data 1234. The
    // check byte is the XOR over these bytes only, without the ff preambles.
    QByteArray frame = hex("82 a61a000001 03 02 1234");
    uint8_t check = 0;
    for (const char b : frame)
        check ^= static_cast<uint8_t>(b);
    const HartAnswer answer =
        answerHartRequest(hex("ffffff") + frame + QByteArray(1, static_cast<char>(check)));
    ASSERT_EQ(answer.errorCode, 0);
    // The reply keeps the address and sends byte count 04: two status bytes 0000, then the data
    // echoed. left(12) leaves out the check byte.
    EXPECT_EQ(answer.reply.left(12), hex("86 a61a000001 03 04 0000 1234"));
}

TEST_F(RequestBlockTest, HartRequestIsProcessingUntilFinishedThenCarriesTheReply)
{
    const ModbusAnswer written = send(hartRequest(7, 2, hex("ffffffffff 02 80 00 00 82")));
    // The echo quantity is 10 registers: 5 header words and 5 words for the 10-byte frame.
    // hartSlot tells the caller which slot has a HART request waiting.
    EXPECT_EQ(written.response, hex("0000 0000 0006 01 10 0200 000a"));
    EXPECT_EQ(written.hartSlot, 7);
    // Status 1 while the request has not been finished.
    EXPECT_EQ(replyBlock(7)[0], 1);

    finishHartRequest(station, 7);
    const std::vector<uint16_t> block = replyBlock(7);
    EXPECT_EQ(block[0], 2);
    EXPECT_EQ(block[1], 0);
    ASSERT_EQ(block[2], 19); // identity: 12 data bytes behind the two status bytes
    // Every reply byte is compared, including the check byte, against the responder's own answer
    // to the same frame.
    const QByteArray reply = unpacked(block, 5, block[2]);
    EXPECT_EQ(reply.left(4), hex("06 80 00 0e"));
    EXPECT_EQ(reply, answerHartRequest(hex("ffffffffff 02 80 00 00 82")).reply);
}

// The request frames byte for byte as the HART window sends them: ten bytes,
// and eleven with the appended check byte, which leaves the high half of the
// last register 0. Both reach the instrument of slot 7, channel 2.
TEST_F(RequestBlockTest, HartFramesOfTheWindowReachTheInstrument)
{
    // The eleven-byte row sends quantity 0x000b (5 + 6 registers), byte count 0x16 = 22 and MBAP
    // length 0x1d = 29. The ten-byte row sends 0x000a, 20 and 0x1b = 27.
    const struct {
        const char *name;
        QByteArray frame;
        QByteArray echo;
        QByteArray hartBytes;
    } rows[] = {
        {"ten_bytes",
         hex("0000 0000 001b 01 10 0200 000a 14 4000 0702 000a 0000 0000 ffff ffff 02ff 0080 8200"),
         hex("0000 0000 0006 01 10 0200 000a"), hex("ffffffffff 02 80 00 00 82")},
        {"eleven_bytes_with_check_byte",
         hex("0000 0000 001d 01 10 0200 000b 16 4000 0702 000b 0000 0000 ffff ffff 02ff 0080 8200 0000"),
         hex("0000 0000 0006 01 10 0200 000b"), hex("ffffffffff 02 80 00 00 82 00")},
    };
    for (const auto &row : rows) {
        const ModbusAnswer written = send(row.frame);
        EXPECT_EQ(written.response, row.echo) << row.name;
        EXPECT_EQ(written.hartSlot, 7) << row.name;
        // The instrument receives exactly the declared number of bytes. The trailing 00 is kept
        // because the responder ignores a byte after the frame.
        EXPECT_EQ(station.lastHartRequest[7], row.hartBytes) << row.name;
        finishHartRequest(station, 7);
        const std::vector<uint16_t> block = replyBlock(7);
        EXPECT_EQ(block[0], 2) << row.name;
        EXPECT_EQ(block[1], 0) << row.name;
        EXPECT_EQ(unpacked(block, 5, block[2]), answerHartRequest(hex("ffffffffff 02 80 00 00 82")).reply)
            << row.name;
    }
}

TEST_F(RequestBlockTest, HartRequestToOtherModulesFinishesWithModuleError)
{
    // The write is accepted for both slots. Only the finished reply block shows the refusal:
    // status 2, error 100 and no reply bytes.
    for (const int slot : {2, 6}) { // an AI without HART, an empty slot
        send(hartRequest(slot, 0, hex("ffffffffff 02 80 00 00 82")));
        finishHartRequest(station, slot);
        const std::vector<uint16_t> block = replyBlock(slot);
        EXPECT_EQ(block[0], 2) << slot;
        EXPECT_EQ(block[1], 100) << slot;
        EXPECT_EQ(block[2], 0) << slot;
    }
}

// hart_count_disagrees declares 5 bytes but carries one data word. hart_header_cut stops after
// three header words. Firmware to slot 1 is refused because slot 1 is not in NMT state 8.
TEST_F(RequestBlockTest, MalformedRequestBlocksAreRefused)
{
    const struct {
        const char *name;
        QByteArray request;
        int code;
    } rows[] = {
        {"unknown_selector", writeRegisters(0x0200, {0x1000, 0, 0}), 3},
        {"hart_slot_8", hartRequest(8, 0, hex("ff02")), 2},
        {"hart_count_disagrees", writeRegisters(0x0200, {0x4000, 0x0700, 5, 0, 0, 0x1234}), 3},
        {"hart_header_cut", writeRegisters(0x0200, {0x4000, 0x0700, 0}), 3},
        {"firmware_outside_update_state", firmwareBlock(1, hex("0102")), 3},
        {"firmware_block_of_empty_slot", firmwareBlock(6, hex("0102")), 2},
    };
    for (const auto &row : rows)
        EXPECT_EQ(exceptionCode(send(row.request).response), row.code) << row.name;
}

// The upgrade program's sequence: pre-operational, bootloader (state 8),
// initial download with the size, blocks acknowledged through status 2,
// finish, reset (state 32). The image arrives as sent.
TEST_F(RequestBlockTest, FirmwareSequenceKeepsTheImageAndEndsOperational)
{
    // A 300-byte image of k * 7 + 3, truncated to bytes, so any reordering of blocks would show in
    // the comparison.
    const int slot = 1;
    QByteArray image;
    for (int k = 0; k < 300; ++k)
        image.append(static_cast<char>(k * 7 + 3));
    // Sends one upgrade command as a function 16 write to 0x8000 and gives its exception code, 0
    // when accepted.
    const auto cmd = [&](std::vector<uint16_t> registers) {
        return exceptionCode(send(command(registers)).response);
    };

    EXPECT_EQ(cmd({0x0001, slot, 1}), 0);
    EXPECT_EQ(cmd({0x0080, slot, 3}), 0);
    EXPECT_EQ(responseRegisters(send(readRequest(4, 0x0250 + slot, 1)).response), (std::vector<uint16_t>{8}));
    EXPECT_EQ(cmd({0x0081, slot, 0, 0, 300}), 0);
    EXPECT_EQ(station.firmware[slot].announcedSize, 300u);
    // Blocks of 128, 128 and 44 bytes. After each one, word 0 of the reply block must read 2.
    for (int offset = 0; offset < image.size(); offset += 128) {
        const ModbusAnswer answer = send(firmwareBlock(slot, image.mid(offset, 128)));
        EXPECT_EQ(exceptionCode(answer.response), 0);
        EXPECT_EQ(responseRegisters(send(readRequest(4, 0x1400 + 0x100 * slot, 2)).response)[0], 2);
    }
    EXPECT_EQ(cmd({0x0080, slot, 1}), 0);
    EXPECT_TRUE(station.firmware[slot].finished);
    EXPECT_EQ(cmd({0x0080, slot, 2}), 0);
    EXPECT_EQ(station.node.NMTState[slot], 32);
    // The three blocks are appended in the order they arrive and form the whole image.
    EXPECT_EQ(station.firmware[slot].received, image);
}

TEST_F(RequestBlockTest, OddBlockUsesTheLowHalfOfItsLastRegister)
{
    // Setting NMT state 8 directly lets slot 3 accept firmware without the command sequence.
    station.node.NMTState[3] = 8;
    send(command({0x0081, 3, 0, 0, 1}));
    // The block declares one byte in register 0x00AB, so only the low half 0xAB is kept. The echo
    // counts 4 registers: 3 header words and 1 data word.
    EXPECT_EQ(send(writeRegisters(0x0200, {0x8000, 3, 1, 0x00AB})).response,
              hex("0000 0000 0006 01 10 0200 0004"));
    EXPECT_EQ(station.firmware[3].received, hex("ab"));
}

// Slot 0 stays at NMT 32, so the announce, the finish and a 0x0080 command with argument 9 are all
// refused with code 3, and the state does not change.
TEST_F(RequestBlockTest, UpgradeCommandsNeedTheUpdateState)
{
    EXPECT_EQ(exceptionCode(send(command({0x0081, 0, 0, 0, 10})).response), 3);
    EXPECT_EQ(exceptionCode(send(command({0x0080, 0, 1})).response), 3);
    EXPECT_EQ(exceptionCode(send(command({0x0080, 0, 9})).response), 3);
    EXPECT_EQ(station.node.NMTState[0], 32);
}

} // namespace
