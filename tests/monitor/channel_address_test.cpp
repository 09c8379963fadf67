/*
 * Tests monitor channel addressing: channelAddress and liveIndex for each mapping table, the
 * address text and its parse back, and the range-code comment text with its parse back. The
 * parameterised cases use PrintTo, so a failing case is named by its expected text.
 */
#include "model/range_codes.h"
#include "monitor/channel_address.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace ondrix
{
namespace
{

// One row of the address table: where the channel sits, the address and live index it must give,
// and the text shown for that address.
struct AddressCase {
    MonitorTable table;
    int slot;
    int channel;
    int address;
    int liveIndex;
    const char *text;
};

void PrintTo(const AddressCase &c, std::ostream *os)
{
    *os << c.text;
}

class ChannelAddressTest : public ::testing::TestWithParam<AddressCase>
{
};

TEST_P(ChannelAddressTest, AddressIndexAndText)
{
    const AddressCase &c = GetParam();
    // The text is built from the computed address, and parsing that text must give the expected
    // address back.
    const int address = channelAddress(c.table, c.slot, c.channel);
    EXPECT_EQ(address, c.address);
    EXPECT_EQ(liveIndex(c.table, c.slot, c.channel), c.liveIndex);
    EXPECT_EQ(addressText(address), QString::fromLatin1(c.text));
    EXPECT_EQ(addressFromText(addressText(address)), c.address);
}

// Address and live index are equal for the DI, DO, AI and AO rows and differ only for PI and PO.
// Each text is the address in three decimal digits, then in three hex digits in brackets, e.g. 34
// as "034 [022]".
INSTANTIATE_TEST_SUITE_P(EveryClass, ChannelAddressTest,
                         ::testing::Values(AddressCase{MonitorTable::DIMapping, 1, 2, 34, 34, "034 [022]"},
                                           AddressCase{MonitorTable::DIMapping, 0, 0, 0, 0, "000 [000]"},
                                           AddressCase{MonitorTable::DOMapping, 7, 31, 255, 255, "255 [0FF]"},
                                           AddressCase{MonitorTable::AIMapping, 2, 15, 47, 47, "047 [02F]"},
                                           AddressCase{MonitorTable::AOMapping, 7, 15, 127, 127, "127 [07F]"},
                                           AddressCase{MonitorTable::PIMapping, 3, 5, 234, 53, "234 [0EA]"},
                                           AddressCase{MonitorTable::PIMapping, 0, 0, 128, 0, "128 [080]"},
                                           AddressCase{MonitorTable::POMapping, 7, 7, 494, 119, "494 [1EE]"},
                                           AddressCase{MonitorTable::POMapping, 7, 15, 510, 127,
                                                       "510 [1FE]"}));

TEST(ChannelAddress, SummariesHaveNoChannelAddresses)
{
    // Summary tables have no channel, so both functions return -1.
    EXPECT_EQ(channelAddress(MonitorTable::IOMSummary, 0, 0), -1);
    EXPECT_EQ(liveIndex(MonitorTable::MCUSummary, 0, 0), -1);
}

TEST(ChannelAddress, AddressFromTextReadsOnlyTheFirstThreeCharacters)
{
    // Only the decimal part before the bracket is read. A bracket that disagrees is ignored, hex
    // letters in that part fail, and empty text fails.
    EXPECT_EQ(addressFromText("034 [999]"), 34);
    EXPECT_EQ(addressFromText("1EE [1EE]"), std::nullopt);
    EXPECT_EQ(addressFromText(""), std::nullopt);
}

struct CommentCase {
    MonitorTable table;
    int16_t code;
    const char *comment;
};

void PrintTo(const CommentCase &c, std::ostream *os)
{
    *os << c.comment;
}

class MappingCommentTest : public ::testing::TestWithParam<CommentCase>
{
};

TEST_P(MappingCommentTest, TextAndCodeReadBack)
{
    const CommentCase &c = GetParam();
    EXPECT_EQ(mappingComment(c.table, c.code), QString::fromLatin1(c.comment));
    // Digital tables always give the 0x40 text, so reading it back yields 0x40 whatever code went
    // in. Other tables read back the code itself.
    const int16_t expectedBack =
        c.table == MonitorTable::DIMapping || c.table == MonitorTable::DOMapping ? int16_t(0x40) : c.code;
    EXPECT_EQ(rangeCodeFromComment(mappingComment(c.table, c.code)), expectedBack);
}

// The bracket shows the code in two upper-case hex digits, e.g. 51 as [33] and 0x86 as [86].
INSTANTIATE_TEST_SUITE_P(EveryClass, MappingCommentTest,
                         ::testing::Values(
                             // Digital tables carry one fixed text whatever the code.
                             CommentCase{MonitorTable::DIMapping, 0, "[40]Digital Module"},
                             CommentCase{MonitorTable::DOMapping, 7, "[40]Digital Module"},
                             CommentCase{MonitorTable::AIMapping, 7, "[07] +4.0 ~ 20.0 mA"},
                             CommentCase{MonitorTable::AIMapping, 0, "[00] +/- 15.0 mV"},
                             CommentCase{MonitorTable::AIMapping, 0x86, "[86] (Pt1000)-200.0 To +630.0 C"},
                             CommentCase{MonitorTable::AOMapping, 51, "[33] -10.0 To +10.0 V"},
                             CommentCase{MonitorTable::PIMapping, 83, "[53] Up Counter"},
                             CommentCase{MonitorTable::POMapping, 96, "[60] One Shot"},
                             // A code without a text keeps the blank after the bracket.
                             CommentCase{MonitorTable::AIMapping, 26, "[1A] "},
                             CommentCase{MonitorTable::AIMapping, 255, "[FF] "}));

TEST(MappingComment, EveryByteCodeReadsBackAsItself)
{
    // For every byte value, the two characters after the opening bracket are the code in hex, and
    // the parse gives the same code back.
    for (int code = 0; code <= 255; ++code) {
        const QString comment = mappingComment(MonitorTable::AIMapping, int16_t(code));
        EXPECT_EQ(comment.mid(1, 2).toInt(nullptr, 16), code) << comment.toStdString();
        EXPECT_EQ(rangeCodeFromComment(comment), code) << comment.toStdString();
    }
}

TEST(MappingComment, CodeBeyondOneByteIsNotReadBackAsAnotherCode)
{
    // 256 needs three hex digits and reads back as 256, not as a two-digit code; -1 reads back as
    // -1.
    EXPECT_EQ(mappingComment(MonitorTable::AIMapping, 256), "[100] ");
    EXPECT_EQ(rangeCodeFromComment(mappingComment(MonitorTable::AIMapping, 256)), 256);
    EXPECT_EQ(rangeCodeFromComment(mappingComment(MonitorTable::AIMapping, -1)), -1);
}

TEST(MappingComment, CommentsWithoutACodeAreRejected)
{
    // Rejected inputs: empty text, no opening bracket, no digits, no closing bracket, a non-hex
    // character, a blank, a sign, a 0x prefix and five digits. Lower-case hex is accepted.
    for (const char *text :
         {"", "40]Digital", "[]", "[4", "[4G] x", "[ 4] x", "[+4] x", "[0x4] x", "[12345] x"})
        EXPECT_EQ(rangeCodeFromComment(QString::fromLatin1(text)), std::nullopt) << text;
    EXPECT_EQ(rangeCodeFromComment("[3f] lower case"), 0x3F);
}

} // namespace
} // namespace ondrix
