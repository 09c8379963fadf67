/*
 * Checks the conversions between engineering values, raw values and live display text against the
 * limits table. The two helpers fetch a code's RangeLimits and pass the full-scale and raw pairs
 * to the converters in the order fullHigh, fullLow, rawHigh, rawLow. That way the table-driven
 * tests pin exact numbers through the same path the program uses. Further tests cover the rounding
 * and zero-span rules and a sampled raw round trip. The rest check ConverBitDec2Value's text for
 * plain and scaled codes, and ConverValue2BitDec's clamping for the output codes 48 to 53.
 */
#include "model/conversions.h"
#include "model/range_table.h"

#include <gtest/gtest.h>

#include <limits>

namespace ondrix
{
namespace
{

// The expected raws below follow raw = (value - fullLow) * (rawHigh - rawLow) / (fullHigh -
// fullLow) + rawLow, rounded half to even. A result outside the int16 range, or a NaN input, gives
// nullopt.
std::optional<int16_t> engineeringToRaw(int16_t code, float value)
{
    const RangeLimits l = GetRealAndRangeAndManuVal(code);
    return ConvRealValToManuVal(value, l.fullHigh, l.fullLow, l.rawHigh, l.rawLow);
}

// This is the inverse: value = (raw - rawLow) * (fullHigh - fullLow) / (rawHigh - rawLow) +
// fullLow, returned as a float. For code 49, raw -2500 gives 0 and raw 10000 gives 20.
float rawToEngineering(int16_t code, int16_t raw)
{
    const RangeLimits l = GetRealAndRangeAndManuVal(code);
    return ConvManuValToRealVal(raw, l.fullHigh, l.fullLow, l.rawHigh, l.rawLow);
}

TEST(ConvRealValToManuVal, OverTheCodesLimits)
{
    struct Case {
        int16_t code;
        float value;
        std::optional<int16_t> raw;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Worked rows: code 49 has full 0..24 over raw -2500..12500, so 20 gives 20 * 15000 / 24 -
    // 2500 = 10000, and 4 gives exactly 0. Code 5 at 3.0 gives 5.5 * 65535 / 5 - 32768 = 39320.5,
    // which is past 32767, hence nullopt.
    const Case cases[] = {
        {49, 20.0f, int16_t{10000}},
        {49, 12.0f, int16_t{5000}},
        {49, 4.0f, int16_t{0}},
        {49, 0.0f, int16_t{-2500}},
        {5, 2.5f, int16_t{32767}},
        {5, -2.5f, int16_t{-32768}},
        {24, 100.0f, int16_t{16384}},
        {24, -200.0f, int16_t{-32768}},
        {14, 1200.0f, int16_t{32767}},
        {14, 0.0f, int16_t{0}},
        {51, -10.0f, int16_t{0}},
        // 65535 * 15 / 30 - 32768 = -0.5: the half goes to the even 0.
        {0, 0.0f, int16_t{0}},
        // 65535 * 0.5 / 1 - 32768 = -0.5 as well, for the ±1 V codes.
        {4, 0.0f, int16_t{0}},
        // Beyond the full scale: overflow, not a wrapped value.
        {5, 3.0f, std::nullopt},
        {5, -2.6f, std::nullopt},
        {14, 1300.0f, std::nullopt},
        {5, 1e30f, std::nullopt},
        {5, nan, std::nullopt},
        // A code without limits has a zero span: 0 instead of a division.
        {6, 10.0f, int16_t{0}},
        {300, 10.0f, int16_t{0}},
    };
    for (const Case &c : cases) {
        // Each failing expectation is tagged with its code and value, since the loop alone would
        // not say which row failed.
        SCOPED_TRACE(std::to_string(c.code) + " / " + std::to_string(c.value));
        EXPECT_EQ(engineeringToRaw(c.code, c.value), c.raw);
    }
}

TEST(ConvRealValToManuVal, SpanRoundedToZeroAndSinglePrecisionStep)
{
    // A span that rounds to 0 counts as zero.
    EXPECT_EQ(ConvRealValToManuVal(0.2f, 0.4, 0.0, 1000, 0), std::optional<int16_t>(0));
    // The full span 0.6 rounds to 1, so the zero check passes, yet the division uses 0.6 itself:
    // 0.2 * 1000 / 0.6 is about 333.3, which rounds to 333.
    EXPECT_EQ(ConvRealValToManuVal(0.2f, 0.6, 0.0, 1000, 0), std::optional<int16_t>(333));
    // 2.50000001 in double rounds up to 3; stored as a single it is exactly
    // 2.5, which goes to the even 2.
    EXPECT_EQ(ConvRealValToManuVal(1.0f, 1.0, 0.0, 2.50000001, 0.0), std::optional<int16_t>(2));
    // 3.5 in single precision goes to the even 4, which shows the rounding is half to even rather
    // than truncation.
    EXPECT_EQ(ConvRealValToManuVal(1.0f, 1.0, 0.0, 3.50000001, 0.0), std::optional<int16_t>(4));
}

TEST(ConvManuValToRealVal, OverTheCodesLimits)
{
    struct Case {
        int16_t code;
        int16_t raw;
        double value;
    };
    // Code 132 at its rawLow -7710 lands exactly on fullLow -200. Code 51 at raw 11000 gives
    // (11000 + 1000) * 24 / 12000 - 12 = 12.
    const Case cases[] = {
        {14, 0, 1410.0 * 5734.0 / 38501.0 - 210.0}, // -0.007 °C
        {14, 32767, 1200},
        {14, -5734, -210},
        {5, 32767, 2.5},
        {5, -32768, -2.5},
        {24, 16384, 100},
        {49, 10000, 20},
        {49, -2500, 0},
        {51, 11000, 12},
        {132, -7710, -200},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " / " + std::to_string(c.raw));
        // The result is single precision: exactly the double formula stored as a single.
        EXPECT_EQ(rawToEngineering(c.code, c.raw), static_cast<float>(c.value));
    }
    // This checks the magnitude itself as well, since the exact row above only proves agreement
    // with the same formula.
    EXPECT_NEAR(rawToEngineering(14, 0), -0.007, 0.0005);
}

TEST(ConvManuValToRealVal, ZeroRawSpanGivesZero)
{
    // The raw span 0.3 rounds to 0 and counts as zero, so the answer is 0 instead of a division.
    EXPECT_EQ(ConvManuValToRealVal(100, 10, 0, 0.3, 0.0), 0.0f);
    EXPECT_EQ(ConvManuValToRealVal(100, 10, 0, 5.0, 5.0), 0.0f);
    // The raw span 0.6 rounds to 1 and passes, but the division uses 0.6: (100 - 0) * 10 / 0.6 is
    // about 1666.67.
    EXPECT_EQ(ConvManuValToRealVal(100, 10, 0, 0.6, 0.0), static_cast<float>(10.0 * 100 / 0.6));
}

TEST(Conversions, EveryRawValueOfAFullScaleCodeSurvivesTheRoundTrip)
{
    // Only codes whose raw range reaches the table's full scale are looped, and each sampled raw
    // must come back unchanged through the float value and rounding.
    for (int16_t code :
         {int16_t{0}, int16_t{5}, int16_t{14}, int16_t{24}, int16_t{49}, int16_t{51}, int16_t{132}}) {
        const RangeLimits l = GetRealAndRangeAndManuVal(code);
        // The loop steps by 97 from rawLow, so code 0 samples -32768, -32671 and so on up to
        // rawHigh. ASSERT_EQ stops at the first raw that does not return.
        for (int raw = static_cast<int>(l.rawLow); raw <= static_cast<int>(l.rawHigh); raw += 97) {
            const float value = rawToEngineering(code, static_cast<int16_t>(raw));
            ASSERT_EQ(engineeringToRaw(code, value), std::optional<int16_t>(raw)) << "code " << code;
        }
    }
}

TEST(ConverBitDec2Value, LiveTextsByCode)
{
    struct Case {
        int16_t v;
        int16_t code;
        const char *text;
    };
    // The rows fit a linear map whose ends are 0 and 10000. For code 49 those are 4.000 and
    // 20.000, so -2500 on code 7, whose table row matches 49, is 4 - 16 / 4 = 0.000. Likewise
    // 12000 on code 48 runs past its 20 to 24.000. Codes without a live formula print a bare 0
    // with no decimals.
    const Case cases[] = {
        {0, 51, "-10.000"},
        {10000, 51, "10.000"},
        {-1000, 51, "-12.000"},
        {-1000, 8, "-12.000"},
        {0, 49, "4.000"},
        {10000, 49, "20.000"},
        {-2500, 7, "0.000"},
        {12000, 48, "24.000"},
        {6000, 50, "6.000"},
        {10000, 52, "5.000"},
        {0, 53, "-5.000"},
        {0, 0, "-15.000"},
        {5000, 0, "0.000"},
        {10000, 1, "50.000"},
        {2500, 2, "-50.000"},
        {7500, 3, "250.000"},
        {7500, 11, "250.000"},
        {10000, 4, "1.000"},
        {1, 10, "-1.000"},
        {10000, 6, "20.000"},
        {0, 13, "-20.000"},
        {1234, 9, "-3.766"},
        {3333, 12, "-50.010"},
        {-32768, 12, "-1133.040"},
        // 0.5625 exactly: the third decimal rounds away from zero.
        {6125, 5, "0.563"},
        {3875, 5, "-0.563"},
        // Codes without a live formula.
        {5000, 23, "0"},
        {5000, 25, "0"},
        {5000, 32, "0"},
        {5000, 47, "0"},
        {5000, 128, "0"},
        {5000, 129, "0"},
        {5000, 54, "0"},
        {5000, 64, "0"},
        {5000, -1, "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " / " + std::to_string(c.v));
        // The scale bounds are 0, 0 here. The next test covers the codes whose text depends on
        // them.
        EXPECT_EQ(ConverBitDec2Value(c.v, c.code, 0, 0), QString::fromLatin1(c.text));
    }
}

TEST(ConverBitDec2Value, ThermocoupleAndRtdScaleOverTheChannelsInterval)
{
    struct Case {
        int16_t v;
        int16_t code;
        int16_t scaleLow, scaleHigh;
        const char *text;
    };
    // The rows fit v taken over 0..10000, mapped unrounded onto scaleLow..scaleHigh, then
    // converted with the code's limits. For example, 5000 on code 14 lands on raw 16383.5 and
    // gives 599.9965, shown as 599.997. A v above 10000 shows 9999.9 and a negative v shows
    // -9999.9.
    const Case cases[] = {
        {10001, 14, 0, 32767, "9999.9"},
        {32767, 132, -7710, 32767, "9999.9"},
        {-1, 14, 0, 32767, "-9999.9"},
        {-32768, 22, 0, 32767, "-9999.9"},
        {0, 14, 0, 32767, "-0.007"},
        {10000, 14, 0, 32767, "1200.000"},
        {5000, 14, 0, 32767, "599.997"},
        // 1106.99951 as a single: the rounding carries into the integer digits.
        {9225, 14, 0, 32767, "1107.000"},
        {0, 132, -7710, 32767, "-200.000"},
        {10000, 132, -7710, 32767, "850.000"},
        {10000, 134, -10402, 32767, "630.000"},
        {2500, 20, 0, 32767, "455.000"},
        // A reversed interval is followed as it is.
        {10000, 20, 32767, 0, "0.000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " / " + std::to_string(c.v));
        EXPECT_EQ(ConverBitDec2Value(c.v, c.code, c.scaleLow, c.scaleHigh), QString::fromLatin1(c.text));
    }
}

TEST(ConverValue2BitDec, ClampsAndScalesAnalogOutputs)
{
    struct Case {
        int16_t code;
        float value;
        int16_t raw;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // Values are clamped to the full scale before converting: 30 on code 49 becomes 24, raw 12500,
    // and -20 on code 51 becomes -12, raw -1000. On code 48 one raw is 24 / 12000 = 0.002, so
    // 0.0011 is 0.55 and rounds to 1, while 0.0009 is 0.45 and rounds to 0. Codes 7, 0, 54 and -1
    // give 0 even though code 7 shares code 49's limits.
    const Case cases[] = {
        {49, 30.0f, 12500}, {49, 4.0f, 0},       {49, 20.0f, 10000}, {49, -5.0f, -2500}, {49, inf, 12500},
        {48, 20.0f, 10000}, {48, 24.0f, 12000},  {48, -1.0f, 0},     {48, 0.0011f, 1},   {48, 0.0009f, 0},
        {50, 10.0f, 10000}, {50, 13.0f, 12000},  {50, 5.0f, 5000},   {51, -10.0f, 0},    {51, 10.0f, 10000},
        {51, 0.0f, 5000},   {51, -20.0f, -1000}, {51, 12.5f, 11000}, {51, -inf, -1000},  {52, 5.0f, 10000},
        {52, 7.0f, 12000},  {52, 2.5f, 5000},    {53, -5.0f, 0},     {53, 5.0f, 10000},  {53, -6.5f, -1000},
        {53, 0.0f, 5000},   {7, 20.0f, 0},       {0, 1.0f, 0},       {54, 20.0f, 0},     {-1, 1.0f, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " / " + std::to_string(c.value));
        EXPECT_EQ(ConverValue2BitDec(c.code, c.value), std::optional<int16_t>(c.raw));
    }
    // NaN is the only input here that yields nullopt; infinities clamp like finite values.
    EXPECT_EQ(ConverValue2BitDec(49, std::numeric_limits<float>::quiet_NaN()), std::nullopt);
}

TEST(ConverValue2BitDec, LiveTextOfTheWrittenValueShowsTheValue)
{
    // Each quarter step across an output code's nominal pair is written and read back as live
    // text. 0.002 is one raw step of code 48, so drift beyond about a step fails.
    for (int16_t code = 48; code <= 53; ++code) {
        const RangeLimits l = GetRealAndRangeAndManuVal(code);
        for (double value = l.nominalLow; value <= l.nominalHigh; value += 0.25) {
            SCOPED_TRACE(std::to_string(code) + " / " + std::to_string(value));
            const auto raw = ConverValue2BitDec(code, static_cast<float>(value));
            ASSERT_TRUE(raw.has_value());
            EXPECT_NEAR(ConverBitDec2Value(*raw, code, 0, 0).toDouble(), value, 0.002);
        }
    }
}

} // namespace
} // namespace ondrix
