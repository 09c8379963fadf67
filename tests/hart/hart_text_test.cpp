/*
 * Checks how typed HART text becomes bytes, how the check byte is made and how frame size is
 * limited. parseHartText accepts tokens of one or two hex digits, in either case, between spaces
 * or tabs. On any other token it returns no bytes and an error quoting that token. hartParityByte
 * XORs the bytes after the FF preamble. hartFrameBytes parses the text, optionally appends that
 * byte and refuses frames longer than kHartMaxFrameBytes.
 */
#include "hart/hart_text.h"

#include <gtest/gtest.h>

using namespace ondrix;

namespace
{

// Each int is cut to its low eight bits.
std::vector<uint8_t> bytes(std::initializer_list<int> values)
{
    std::vector<uint8_t> out;
    for (int v : values)
        out.push_back(static_cast<uint8_t>(v));
    return out;
}

TEST(HartText, TokensAreOneOrTwoHexDigitsBetweenBlanks)
{
    const struct {
        const char *text;
        std::vector<uint8_t> expected;
    } rows[] = {
        {"FF FF FF FF FF 02 80 00 00 82",
         bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0x80, 0x00, 0x00, 0x82})},
        {"  ff  2 a0   ", bytes({0xFF, 0x02, 0xA0})},
        {"0", bytes({0x00})},
        {"Ab\tcD", bytes({0xAB, 0xCD})},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text);
        const HartBytes parsed = parseHartText(QString::fromLatin1(row.text));
        EXPECT_TRUE(parsed.ok()) << parsed.error.toStdString();
        EXPECT_EQ(parsed.bytes, row.expected);
    }
}

TEST(HartText, RefusesATextNamingTheBadToken)
{
    const struct {
        const char *text;
        const char *named; // empty: the empty-text message
    } rows[] = {
        {"", ""},
        {"    ", ""},
        {"FF GG 02", "\"GG\""},
        {"FF 100", "\"100\""},
        {"FF 0x2", "\"0x2\""},
        {"FF -1", "\"-1\""},
        {"FF 8,", "\"8,\""},
        {"FF \xC3\xA9", "\"\xC3\xA9\""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text);
        const HartBytes parsed = parseHartText(QString::fromUtf8(row.text));
        EXPECT_FALSE(parsed.ok());
        EXPECT_TRUE(parsed.bytes.empty());
        // A blank text has no token to quote, so the expected message falls back to the one for an
        // empty frame.
        const QString expected = *row.named ? QString::fromUtf8(row.named) : QStringLiteral("no HART frame");
        EXPECT_TRUE(parsed.error.contains(expected)) << parsed.error.toStdString();
    }
}

TEST(HartText, ParityRunsFromTheFirstByteAfterThePreamble)
{
    // Bytes before the FF run, and the run itself, are left out: 02 FF 80 01 gives 80 XOR 01 =
    // 0x81. A text with no FF, or with nothing after the run, gives 0x00. The initial text gives
    // 02 ^ 80 ^ 00 ^ 00 ^ 82 = 0.
    const struct {
        const char *name;
        std::vector<uint8_t> in;
        uint8_t check;
    } rows[] = {
        {"initial_text_already_ends_with_its_check",
         bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0x80, 0x00, 0x00, 0x82}), 0x00},
        {"frame_without_its_check", bytes({0xFF, 0xFF, 0x02, 0x80, 0x00, 0x00}), 0x82},
        {"short_text", bytes({0xFF, 0xFF, 0x82, 0x00}), 0x82},
        {"no_preamble", bytes({0x02, 0x80, 0x00, 0x00}), 0x00},
        {"only_preamble", bytes({0xFF, 0xFF, 0xFF}), 0x00},
        {"preamble_later_in_the_text", bytes({0x02, 0xFF, 0x80, 0x01}), 0x81},
        {"empty", {}, 0x00},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(hartParityByte(row.in), row.check);
    }
}

TEST(HartText, FrameBytesAppendTheCheckByteAndKeepToOneRequest)
{
    const HartBytes initial = hartFrameBytes(QStringLiteral("FF FF FF FF FF 02 80 00 00 82"), true);
    ASSERT_TRUE(initial.ok());
    ASSERT_EQ(initial.bytes.size(), 11u);
    EXPECT_EQ(initial.bytes.back(), 0x00);
    // 82 XOR 00 is 0x82, so that byte is appended.
    EXPECT_EQ(hartFrameBytes(QStringLiteral("FF FF 82 00"), true).bytes,
              bytes({0xFF, 0xFF, 0x82, 0x00, 0x82}));

    auto text = [](int n) {
        QStringList tokens;
        for (int k = 0; k < n; ++k)
            tokens << QStringLiteral("FF");
        return tokens.join(QLatin1Char(' '));
    };
    EXPECT_TRUE(hartFrameBytes(text(kHartMaxFrameBytes), false).ok());
    // The limit counts the appended check byte. kHartMaxFrameBytes tokens pass alone but fail with
    // parity, and the message names the total including the check byte, next to 236.
    for (const auto &[n, parity] :
         {std::pair{kHartMaxFrameBytes + 1, false}, std::pair{kHartMaxFrameBytes, true},
          std::pair{239, false}, std::pair{600, false}}) {
        SCOPED_TRACE(n);
        const HartBytes refused = hartFrameBytes(text(n), parity);
        EXPECT_FALSE(refused.ok());
        EXPECT_TRUE(refused.bytes.empty());
        EXPECT_TRUE(refused.error.contains(QString::number(n + (parity ? 1 : 0)) + " bytes"))
            << refused.error.toStdString();
        EXPECT_TRUE(refused.error.contains("236")) << refused.error.toStdString();
    }
}

} // namespace
