/*
 * Tests the value_formats readers, which turn text into numbers and return an empty optional for
 * text they reject, and the writers, which turn numbers into text. A ReadCase pairs a text with
 * its expected result, and describe labels a failing row with that text. The cases fix several
 * rules: halves round to the even neighbour, range checks for 8-, 16- and 32-bit targets apply
 * after rounding, and E and D both mark an exponent. &H hexadecimal wraps into the signed range,
 * and formatReal output must read back as the same double.
 */
#include "settings/value_formats.h"

#include "qstring_printer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ondrix
{
namespace
{

// std::nullopt in expected means the reader must reject the text.
template <typename T> struct ReadCase {
    const char *text;
    std::optional<T> expected;
};

template <typename T> std::string describe(const ReadCase<T> &c)
{
    return std::string("text \"") + c.text + "\"";
}

TEST(ValueFormats, Integer16RoundsHalvesToEvenAndRejectsWhatDoesNotFit)
{
    // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4, and the range check comes
    // after rounding: 32767.5 becomes 32768 and fails, while -32768.5 becomes -32768 and passes.
    // &H text is read as 16 bits and taken as signed, so &HFFFF is -1, and D works as an exponent
    // letter just like E.
    const ReadCase<int16_t> cases[] = {
        {"0", 0},
        {"-1", -1},
        {"+12", 12},
        {"007", 7},
        {"2.5", 2},
        {"3.5", 4},
        {"-2.5", -2},
        {"-3.5", -4},
        {"2.4999", 2},
        {"2.5001", 3},
        {"32767", 32767},
        {"-32768", -32768},
        {"32767.4", 32767},
        {"32767.5", std::nullopt}, // rounds to 32768
        {"-32768.5", -32768},      // rounds to the even -32768
        {"-32769", std::nullopt},
        {"1e3", 1000},
        {"1.5D1", 15},
        {".5", 0},
        {"1.", 1},
        {"&H10", 16},
        {"&HFFFF", -1},
        {"&H10000", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"abc", std::nullopt},
        {"12abc", std::nullopt},
        {"1 2", std::nullopt},
        {"1e", std::nullopt},
        {"0x10", std::nullopt},
        {"1e999", std::nullopt},
        {"1e-999", 0},
        {"99999999999999999999", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(readInteger16(QString::fromLatin1(c.text)), c.expected) << describe(c);
}

TEST(ValueFormats, WiderAndNarrowerIntegersCheckTheirOwnWidth)
{
    // The same rules apply at 32 bits: &HFFFFFFFF wraps to -1, nine hex digits do not fit, and
    // -0.5 rounds to 0.
    const ReadCase<int32_t> wide[] = {
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<int32_t>::min()},
        {"2147483648", std::nullopt},
        {"65535", 65535},
        {"-0.5", 0},
        {"&HFFFFFFFF", -1},
        {"&H123456789", std::nullopt},
    };
    for (const auto &c : wide)
        EXPECT_EQ(readInteger32(QString::fromLatin1(c.text)), c.expected) << describe(c);

    // The unsigned byte reader accepts a negative only if it rounds to 0, so -0.4 gives 0 and -1
    // fails; 254.5 rounds to the even 254.
    const ReadCase<uint8_t> bytes[] = {
        {"0", 0},    {"255", 255},   {"256", std::nullopt}, {"-1", std::nullopt},
        {"-0.4", 0}, {"254.5", 254}, {"", std::nullopt},
    };
    for (const auto &c : bytes)
        EXPECT_EQ(readIntegerByte(QString::fromLatin1(c.text)), c.expected) << describe(c);
}

TEST(ValueFormats, HexCodeReadsTheTextAsHexadecimal)
{
    // readHexCode takes bare hex digits with no &H prefix, sign or fraction. Four digits wrap into
    // the signed range (8000 gives -32768), and five digits are out of range.
    const ReadCase<int16_t> cases[] = {
        {"40", 64},
        {"31", 49},
        {"0E", 14},
        {"ff", 255},
        {"84", 132},
        {"00", 0},
        {"FFFF", -1},
        {"8000", -32768},
        {"10000", std::nullopt},
        {"", std::nullopt},
        {"G1", std::nullopt},
        {"-1", std::nullopt},
        {"&H28", std::nullopt},
        {"2.5", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(readHexCode(QString::fromLatin1(c.text)), c.expected) << describe(c);
}

TEST(ValueFormats, ModeTakesTheLeadingNumberAndDefaultsToZero)
{
    // Unlike the strict readers, readMode reads a leading number and ignores what follows it, and
    // gives 0 when no number is there. It still rejects a number outside 0 to 255, either before
    // or after rounding.
    const ReadCase<uint8_t> cases[] = {
        {"", 0},
        {"abc", 0},
        {"3", 3},
        {"3abc", 3},
        {"  7", 7},
        {"1 2", 12}, // blanks inside a number are ignored
        {"2.5", 2},
        {"3.5", 4},
        {"-0.4", 0},
        {"255", 255},
        {"255.5", std::nullopt},
        {"256", std::nullopt},
        {"-1", std::nullopt},
        {"1e2", 100},
        {"1e9", std::nullopt},
        {"&H1F", 31},
        {"-", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(readMode(QString::fromLatin1(c.text)), c.expected) << describe(c);
}

TEST(ValueFormats, RealReadsFiniteNumbersOnly)
{
    // Only a dot separates the decimals, and NaN, infinity and values that overflow a double are
    // all rejected.
    const ReadCase<double> cases[] = {
        {"100", 100.0},        {"-2.25", -2.25},      {"1E+20", 1e20},
        {"1e-05", 1e-5},       {"", std::nullopt},    {"1,5", std::nullopt},
        {"nan", std::nullopt}, {"inf", std::nullopt}, {"1e400", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(readReal(QString::fromLatin1(c.text)), c.expected) << describe(c);
}

TEST(ValueFormats, HexCodeIsWrittenAsTheLowTwoDigits)
{
    // Only the low byte is written, as two upper-case digits: 300 is 0x12C, which gives 2C, and -1
    // gives FF.
    const struct {
        int16_t code;
        const char *text;
    } cases[] = {{0, "00"},   {10, "0A"},  {49, "31"},  {64, "40"},
                 {255, "FF"}, {256, "00"}, {300, "2C"}, {-1, "FF"}};
    for (const auto &c : cases)
        EXPECT_EQ(formatHexCode(c.code), QString::fromLatin1(c.text)) << c.code;
}

TEST(ValueFormats, RealsAreWrittenSoThatTheyReadBackExactly)
{
    // The values include ones that need many digits (0.1, 1/3), very large and very small
    // exponents, and the smallest denormal.
    const double values[] = {0.0,
                             100.0,
                             -5.0,
                             4294967295.0,
                             0.1,
                             1.0 / 3.0,
                             -2.5e-7,
                             1e15,
                             1e300,
                             123456789012345.0,
                             std::numeric_limits<double>::denorm_min()};
    for (double v : values) {
        const QString text = formatReal(v);
        // A comma would not read back, since readReal rejects "1,5".
        EXPECT_FALSE(text.contains(u',')) << text.toStdString();
        EXPECT_EQ(readReal(text), v) << text.toStdString();
    }
    // Whole numbers come out with no fraction or exponent, even beyond 32 bits.
    EXPECT_EQ(formatReal(100.0), QStringLiteral("100"));
    EXPECT_EQ(formatReal(-4294967296.0), QStringLiteral("-4294967296"));
}

} // namespace
} // namespace ondrix
