/*
 * Checks the Modbus TCP frames of the upgrade byte by byte against hex text, and the parsing of
 * answers. The frames covered are request building, firmware block packing, exception detection,
 * taking registers from an answer, and the frame size announced by a header.
 */
#include "fwupgrade/upgrade_frames.h"

#include <gtest/gtest.h>

using namespace ondrix::fw;

namespace
{

QByteArray hex(const char *text)
{
    // Spaces are dropped so expected frames can be written grouped by field.
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

TEST(UpgradeFrames, RequestsCarryTheFixedTransactionAndUnit)
{
    struct Case {
        const char *name;
        QByteArray frame;
        const char *expected;
    };
    // Each frame starts with transaction 0x0102, protocol 0 and unit 1. The length counts
    // everything after it. A three-register write is 7 + 6 = 13 (0x0D), and five registers give 7
    // + 10 = 17 (0x11). The size 70000 = 0x00011170 is sent high word first, as 0x0001 then
    // 0x1170.
    const Case cases[] = {
        {"module identifier of slot 3", readInputRegistersRequest(0x0243, 1),
         "0102 0000 0006 01 04 0243 0001"},
        {"upgrade status of slot 7", readInputRegistersRequest(0x1400 + 0x700, 2),
         "0102 0000 0006 01 04 1B00 0002"},
        {"pre-operational of slot 2", writeRegistersRequest(0x8000, {0x0001, 2, 0x0001}),
         "0102 0000 000D 01 10 8000 0003 06 0001 0002 0001"},
        {"initial download of 70000 bytes", writeRegistersRequest(0x8000, {0x0081, 5, 0, 0x0001, 0x1170}),
         "0102 0000 0011 01 10 8000 0005 0A 0081 0005 0000 0001 1170"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.frame.toHex(' '), hex(c.expected).toHex(' ')) << c.name;
}

TEST(UpgradeFrames, FirmwareBlockPacksBytesLowHalfFirst)
{
    struct Case {
        QByteArray bytes;
        QList<uint16_t> expected;
    };
    // A block is 0x8000, the block number and the byte count, then byte pairs with the first byte
    // in the low half. So `1122` gives 0x2211.
    const Case cases[] = {
        {hex("AB"), {0x8000, 4, 1, 0x00AB}}, // odd: the high half is sent as 0
        {hex("1122"), {0x8000, 4, 2, 0x2211}},
        {hex("112233"), {0x8000, 4, 3, 0x2211, 0x0033}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(firmwareBlockRegisters(4, c.bytes), c.expected) << c.bytes.toHex().constData();

    // 128 bytes pack into 64 registers after the three leading ones.
    const QList<uint16_t> full = firmwareBlockRegisters(0, QByteArray(128, char(0x7F)));
    EXPECT_EQ(full.size(), 3 + 64);
    EXPECT_EQ(full[2], 128);
}

TEST(UpgradeFrames, OneByteBlockHasQuantityFourAndByteCountEight)
{
    const QByteArray frame = writeRegistersRequest(0x0200, firmwareBlockRegisters(1, hex("C3")));
    // Four registers give a byte count of 8 and a length of 7 + 8 = 15 (0x0F).
    EXPECT_EQ(frame.toHex(' '), hex("0102 0000 000F 01 10 0200 0004 08 8000 0001 0001 00C3").toHex(' '));
}

TEST(UpgradeFrames, ExceptionWhenUnitOrFunctionDiffer)
{
    const QByteArray request = readInputRegistersRequest(0x0240, 1);
    struct Case {
        const char *name;
        const char *answer;
        bool exception;
    };
    // Only the transaction identifier is ignored. A different unit, a function with its high bit
    // set (0x84), or fewer bytes than reach the function code all count as an exception.
    const Case cases[] = {
        {"matching answer", "0102 0000 0005 01 04 02 0048", false},
        {"other transaction identifier is not looked at", "7777 0000 0005 01 04 02 0048", false},
        {"other unit", "0102 0000 0005 02 04 02 0048", true},
        {"Modbus exception", "0102 0000 0003 01 84 02", true},
        {"too short to tell", "0102 0000 0001 01", true},
        {"nothing", "", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isExceptionAnswer(request, hex(c.answer)), c.exception) << c.name;
}

TEST(UpgradeFrames, TrailingRegistersNeverReadBeforeTheAnswer)
{
    struct Case {
        const char *name;
        const char *answer;
        int count;
        std::optional<QList<uint16_t>> expected;
    };
    // Registers are taken from the end of the bytes actually present. `04 0002` has a byte count
    // of 4 but carries only one register, so a count of 2 fails.
    const Case cases[] = {
        {"one register", "0102 0000 0005 01 04 02 0048", 1, QList<uint16_t>{0x0048}},
        {"two registers", "0102 0000 0007 01 04 04 0002 0009", 2, QList<uint16_t>{0x0002, 0x0009}},
        {"values are taken from the end", "0102 0000 0007 01 04 04 0002 0009", 1, QList<uint16_t>{0x0009}},
        {"byte count only", "0102 0000 0003 01 04 02", 1, std::nullopt},
        {"one register short of two", "0102 0000 0005 01 04 04 0002", 2, std::nullopt},
        {"header only", "0102 0000 0002", 1, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(trailingRegisters(hex(c.answer), c.count), c.expected) << c.name;
}

TEST(UpgradeFrames, AnnouncedFrameSizeWaitsForTheHeader)
{
    // Five bytes cannot hold the length field. The size is 6 plus the length, so 5 gives 11, and
    // 0xFFFF gives 65541 without wrapping to 16 bits.
    EXPECT_EQ(announcedFrameSize(hex("0102 0000 00")), std::nullopt);
    EXPECT_EQ(announcedFrameSize(hex("0102 0000 0005")), 11);
    EXPECT_EQ(announcedFrameSize(hex("0102 0000 FFFF 01")), 6 + 0xFFFF);
}

} // namespace
