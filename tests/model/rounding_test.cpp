/*
 * Tests round-half-to-even rounding of doubles and its 16- and 32-bit variants. The variants
 * return an empty optional when the rounded value does not fit the type, or when the input is
 * infinite or NaN.
 */
#include "model/rounding.h"

#include <gtest/gtest.h>

#include <limits>

namespace ondrix
{
namespace
{

TEST(Rounding, HalvesGoToTheEvenNeighbour)
{
    struct Case {
        double in;
        double out;
    };
    // Exact halves go to the even neighbour in both signs, e.g. 2.5 gives 2 and 3.5 gives 4.
    // 0.49999999999999994, the largest double below 0.5, must still give 0.
    const Case cases[] = {
        {0.5, 0},
        {1.5, 2},
        {2.5, 2},
        {3.5, 4},
        {-0.5, 0},
        {-1.5, -2},
        {-2.5, -2},
        {-3.5, -4},
        {2.4999, 2},
        {2.5001, 3},
        {-2.5001, -3},
        {7.0, 7},
        {32766.5, 32766},
        {32767.5, 32768},
        {-32768.5, -32768},
        {1e15 + 0.5, 1e15},
        {0.49999999999999994, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(roundHalfEven(c.in), c.out);
    }
}

TEST(Rounding, SixteenBitResultOutsideItsWidthIsAnOverflow)
{
    struct Case {
        double in;
        std::optional<int16_t> out;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // The bound is checked after rounding: 32767.5 rounds to 32768 and overflows, while -32768.5
    // rounds to the even -32768 and fits.
    const Case cases[] = {
        {32767.4, int16_t{32767}},   {32767.5, std::nullopt}, // rounds to 32768
        {-32768.5, int16_t{-32768}}, {-32768.6, std::nullopt},
        {1e300, std::nullopt},       {inf, std::nullopt},
        {-inf, std::nullopt},        {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
        {-0.4, int16_t{0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(roundToInt16(c.in), c.out);
    }
}

TEST(Rounding, ThirtyTwoBitResultOutsideItsWidthIsAnOverflow)
{
    EXPECT_EQ(roundToInt32(2147483646.5), std::optional<int32_t>(2147483646));
    EXPECT_EQ(roundToInt32(2147483647.5), std::nullopt);
    // -2147483647 - 1 is written out because 2147483648 does not fit an int literal.
    EXPECT_EQ(roundToInt32(-2147483648.5), std::optional<int32_t>(-2147483647 - 1));
    EXPECT_EQ(roundToInt32(-2147483649.0), std::nullopt);
    EXPECT_EQ(roundToInt32(std::numeric_limits<double>::quiet_NaN()), std::nullopt);
}

} // namespace
} // namespace ondrix
