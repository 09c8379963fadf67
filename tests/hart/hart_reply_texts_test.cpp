/*
 * Checks the text lines written for a HART reply record. Each record gets a status line and an
 * error-code line. Only an idle or finished status without error adds a data header and the bytes
 * as 0xNN, eight per line. Unknown status values read as ERROR and unknown error codes as Other
 * Error. The shown bytes stop at 512 even when the record's length claims more, and a note line
 * then comes before them.
 */
#include "hart/hart_reply_texts.h"

#include <gtest/gtest.h>

using namespace ondrix;

namespace
{

// Each kept data byte is set to k * 7 + 1 cut to eight bits. So the first four read 0x01 0x08 0x0F
// 0x16, and byte 504 gives 3529 mod 256 = 0xC9.
HartReplyRecord reply(int16_t status, int16_t error, int16_t length)
{
    HartReplyRecord r;
    r.ProcessStatus = status;
    r.ErrorCode = error;
    r.DataLength = length;
    for (size_t k = 0; k < r.Data.size(); ++k)
        r.Data[k] = static_cast<uint8_t>(k * 7 + 1);
    return r;
}

TEST(HartReplyTexts, ProcessStatusLines)
{
    const struct {
        int16_t status;
        const char *line;
    } rows[] = {
        {0, "Hart ProcessStatus: IDLE"},   {1, "Hart ProcessStatus: PROCESSING"},
        {2, "Hart ProcessStatus: FINISH"}, {3, "Hart ProcessStatus: ERROR"},
        {-1, "Hart ProcessStatus: ERROR"}, {255, "Hart ProcessStatus: ERROR"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(hartProcessStatusLine(row.status), row.line) << row.status;
}

TEST(HartReplyTexts, ErrorCodeLines)
{
    const struct {
        int16_t code;
        const char *line;
    } rows[] = {
        {0, "HART ErrorCode: 0 , No Error"},
        {14, "HART ErrorCode: 14 , HART Timeout Error"},
        {15, "HART ErrorCode: 15 , HART Delimiter Error"},
        {16, "HART ErrorCode: 16 , HART Address Error"},
        {17, "HART ErrorCode: 17 , HART Checksum Error"},
        {18, "HART ErrorCode: 18 , HART IOM_To_Slave_Info Error"},
        {19, "HART ErrorCode: 19 , HART IMPOSSIBLE Error"},
        {20, "HART ErrorCode: 20 , HART IDENTITY Error"},
        {21, "HART ErrorCode: 21 , HART Command Timeout Error"},
        {100, "HART ErrorCode: 100 , Module Error"},
        {101, "HART ErrorCode: 101 , Module Status Error"},
        {102, "HART ErrorCode: 102 , Module Response Timeout Error"},
        {1, "HART ErrorCode: 1 , Other Error"},
        {13, "HART ErrorCode: 13 , Other Error"},
        {22, "HART ErrorCode: 22 , Other Error"},
        {103, "HART ErrorCode: 103 , Other Error"},
        {-5, "HART ErrorCode: -5 , Other Error"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(hartErrorCodeLine(row.code), row.line) << row.code;
}

TEST(HartReplyTexts, DataOnlyWithoutErrorWhenIdleOrFinished)
{
    const struct {
        int16_t status;
        int16_t error;
        bool data;
    } rows[] = {
        {0, 0, true}, {2, 0, true}, {1, 0, false}, {3, 0, false}, {2, 14, false}, {0, 100, false},
    };
    // Status 0 or 2 with error 0 shows the data. Status 1 or 3, or any nonzero error, leaves only
    // the two head lines, even with four bytes in the record.
    for (const auto &row : rows) {
        SCOPED_TRACE(testing::Message() << row.status << "/" << row.error);
        const QStringList lines = hartReplyLines(reply(row.status, row.error, 4));
        EXPECT_EQ(lines[0], hartProcessStatusLine(row.status));
        EXPECT_EQ(lines[1], hartErrorCodeLine(row.error));
        EXPECT_EQ(hartReplyShowsData(reply(row.status, row.error, 4)), row.data);
        if (row.data)
            EXPECT_EQ(lines.mid(2), (QStringList{"HART Response Data:", "0x01 0x08 0x0F 0x16 "}));
        else
            EXPECT_EQ(lines.size(), 2);
    }
}

TEST(HartReplyTexts, EightBytesPerLineAndTheLastLineAlways)
{
    HartReplyRecord r = reply(2, 0, 0);
    const uint8_t bytes[] = {0x06, 0x00, 0x00, 0x0E, 0xAB, 0xcd, 0xFF, 0x10, 0x2A};
    std::copy(std::begin(bytes), std::end(bytes), r.Data.begin());
    // A length that is a multiple of eight, zero included, still ends with an empty line. A
    // negative length shows no bytes at all. Lower-case input 0xcd is printed in capitals.
    const struct {
        int16_t length;
        QStringList data;
    } rows[] = {
        {0, {""}},
        {4, {"0x06 0x00 0x00 0x0E "}},
        {8, {"0x06 0x00 0x00 0x0E 0xAB 0xCD 0xFF 0x10 ", ""}},
        {9, {"0x06 0x00 0x00 0x0E 0xAB 0xCD 0xFF 0x10 ", "0x2A "}},
        {-3, {""}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.length);
        r.DataLength = row.length;
        const QStringList lines = hartReplyLines(r);
        EXPECT_EQ(lines.mid(2), QStringList{"HART Response Data:"} + row.data);
    }
}

TEST(HartReplyTexts, NeverReadsPastTheKeptBytes)
{
    for (const int16_t length : {int16_t(512), int16_t(513), int16_t(600), int16_t(32767)}) {
        SCOPED_TRACE(length);
        const QStringList lines = hartReplyLines(reply(2, 0, length));
        // 32767 is the largest int16_t, so the claimed length can run far past the kept bytes.
        const bool longer = length > 512;
        const int firstData = longer ? 4 : 3;
        // The 512 kept bytes fill 64 lines of eight, followed by the empty last line; a longer
        // claimed length adds the note just after the data header.
        ASSERT_EQ(lines.size(), firstData + 64 + 1);
        if (longer) {
            EXPECT_EQ(lines[3],
                      QStringLiteral("(the reply gives %1 bytes; only the first 512 are kept and shown)")
                          .arg(length));
        }
        EXPECT_EQ(lines[firstData + 63], "0xC9 0xD0 0xD7 0xDE 0xE5 0xEC 0xF3 0xFA "); // bytes 504..511
        EXPECT_EQ(lines.last(), "");
    }
}

} // namespace
