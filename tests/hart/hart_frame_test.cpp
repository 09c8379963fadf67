/*
 * Checks how typed HART text becomes one Modbus write request and its traffic log lines.
 * hartFrameBytes parses the text. hartSendRequest packs the result into function 16 at 0x0200:
 * five leading registers, then the bytes two per register. buildModbusFrame adds the transaction
 * and unit. hartSendLogLines splits the frame into a first line of 19 bytes and continuation lines
 * of 13. Reading a slot's reply is a separate function-4 request built by hartReplyRequest.
 */
#include "hart/hart_frame.h"
#include "hart/hart_text.h"

#include <gtest/gtest.h>

using namespace ondrix;

namespace
{

// Ten tokens: a preamble of five FF, then five bytes whose XOR is already zero, so the check byte
// appended with parity is 0x00.
const QString kInitialText = QStringLiteral("FF FF FF FF FF 02 80 00 00 82");

// A failed parse becomes a test failure, yet the bytes are still returned, so the caller carries
// on with whatever came back.
std::vector<uint8_t> frameBytes(const QString &text, bool parity)
{
    const HartBytes parsed = hartFrameBytes(text, parity);
    EXPECT_TRUE(parsed.ok()) << parsed.error.toStdString();
    return parsed.bytes;
}

QString blanks(int n)
{
    return QString(n, QLatin1Char(' '));
}

TEST(HartFrame, ThePartsExampleAsRegistersAndLogLines)
{
    const std::vector<uint8_t> bytes = frameBytes(kInitialText, false);
    // Register 1 packs the two arguments as 0x0302 and register 2 holds the count 10. Registers 3
    // and 4 are zero. Five registers then carry the bytes with the earlier byte in the low half,
    // so FF 02 becomes 0x02FF.
    const ModbusRequest request = hartSendRequest(3, 2, bytes);
    EXPECT_EQ(request.function, 16);
    EXPECT_EQ(request.address, 0x0200);
    EXPECT_EQ(request.values,
              (std::vector<uint16_t>{0x4000, 0x0302, 0x000A, 0, 0, 0xFFFF, 0xFFFF, 0x02FF, 0x0080, 0x8200}));

    // Unit identifier 1; the link gives every request its own transaction
    // identifier, so the example's 00 00 there is compared apart.
    for (const uint16_t tid : {uint16_t(0), uint16_t(0x1234)}) {
        SCOPED_TRACE(tid);
        const QStringList lines = hartSendLogLines(buildModbusFrame(request, tid, 1), int(bytes.size()));
        ASSERT_EQ(lines.size(), 3);
        // Length 0x1B is 27: unit, function, two address bytes, two quantity bytes, byte count
        // 0x14 and 20 data bytes.
        EXPECT_EQ(lines[0].mid(6), "00 00 00 1B  --> 01 10 02 00 00 0A 14 40 00 03 02 00 0A ");
        EXPECT_EQ(lines[0].left(6), tid == 0 ? "00 00 " : "12 34 ");
        // The 33-byte frame splits 19 + 13 + 1, with each continuation line indented 33 blanks.
        EXPECT_EQ(lines[1], blanks(33) + "00 00 00 00 FF FF FF FF 02 FF 00 80 82 ");
        EXPECT_EQ(lines[2], blanks(33) + "00 ");
    }
}

TEST(HartFrame, WithParityTheFrameCarriesElevenBytes)
{
    const std::vector<uint8_t> bytes = frameBytes(kInitialText, true);
    const QByteArray frame = buildModbusFrame(hartSendRequest(3, 2, bytes), 0, 1);
    // The appended check byte makes eleven bytes and so six data registers: length 27 + 2,
    // quantity 11, byte count 22.
    EXPECT_EQ(uint8_t(frame[5]), 29);                            // length field
    EXPECT_EQ(uint8_t(frame[10]) << 8 | uint8_t(frame[11]), 11); // quantity
    EXPECT_EQ(uint8_t(frame[12]), 22);                           // byte count
    EXPECT_EQ(frame.right(2), QByteArray(2, '\0'));              // last register 0x00 in both halves
    EXPECT_EQ(uint8_t(frame[17]) << 8 | uint8_t(frame[18]), 11); // n in register 2

    const QStringList lines = hartSendLogLines(frame, int(bytes.size()));
    ASSERT_EQ(lines.size(), 3);
    // An odd count moves the indent to 35 blanks, and the 35-byte frame splits 19 + 13 + 3.
    EXPECT_EQ(lines[1], blanks(35) + "00 00 00 00 FF FF FF FF 02 FF 00 80 82 ");
    EXPECT_EQ(lines[2], blanks(35) + "00 00 00 ");
}

TEST(HartFrame, LengthQuantityAndByteCountForOddAndEvenCounts)
{
    for (int n = 1; n <= kHartMaxFrameBytes; ++n) {
        SCOPED_TRACE(n);
        std::vector<uint8_t> bytes(static_cast<size_t>(n));
        for (int k = 0; k < n; ++k)
            bytes[static_cast<size_t>(k)] = static_cast<uint8_t>(k + 1);
        const ModbusRequest request = hartSendRequest(7, 7, bytes);
        const QByteArray frame = buildModbusFrame(request, 0, 1);
        // Even n needs 5 + n/2 registers, and odd n needs one more for a half-empty last register.
        // For example, n = 10 gives quantity 10, byte count 20 and length 27, and n = 11 gives 11,
        // 22 and 29.
        const bool even = n % 2 == 0;
        EXPECT_EQ(uint8_t(frame[4]), 0);
        EXPECT_EQ(uint8_t(frame[5]), even ? 17 + n : 18 + n);
        EXPECT_EQ(uint8_t(frame[10]) << 8 | uint8_t(frame[11]), even ? (10 + n) / 2 : (11 + n) / 2);
        EXPECT_EQ(uint8_t(frame[12]), even ? 10 + n : 11 + n);
        EXPECT_EQ(frame.size(), 6 + uint8_t(frame[5]));
        EXPECT_EQ(request.values[1], 0x0707);
        // Byte 2k in the low half of register 5 + k, byte 2k + 1 in the high
        // half; an odd count leaves the last high half 0.
        EXPECT_EQ(request.values[5], even || n > 1 ? 0x0201 : 0x0001);
        EXPECT_EQ(request.values.back() >> 8, even ? n : 0);

        const QStringList lines = hartSendLogLines(frame, n);
        // Rounds up the bytes past the first 19 into lines of 13: n = 10 gives a 33-byte frame and
        // (14 + 12) / 13 = 2 continuation lines.
        const int continuation = (int(frame.size()) - 19 + 12) / 13;
        ASSERT_EQ(lines.size(), 1 + continuation);
        EXPECT_EQ(lines[0].size(), 19 * 3 + 5);
        for (int l = 1; l < lines.size(); ++l) {
            const int indent = even ? 33 : 35;
            EXPECT_EQ(lines[l].left(indent), blanks(indent));
            EXPECT_NE(lines[l][indent], QLatin1Char(' '));
            const int shown = l + 1 < lines.size() ? 13 : int(frame.size()) - 19 - 13 * (continuation - 1);
            EXPECT_EQ(lines[l].size(), indent + 3 * shown);
        }
    }
}

TEST(HartFrame, ReplyReadOfASlot)
{
    for (int slot = 0; slot < 8; ++slot) {
        SCOPED_TRACE(slot);
        const QByteArray frame = buildModbusFrame(hartReplyRequest(slot), 0, 1);
        // Function 4 reads 0x0100 registers from address 0x1400 plus 0x100 per slot, on unit 1.
        EXPECT_EQ(frame, QByteArray::fromHex("000000000006 01 04") + QByteArray(1, char(0x14 + slot)) +
                             QByteArray::fromHex("00 0100"));
        EXPECT_EQ(hartReplyKind(slot), 10 + slot);
    }
}

} // namespace
