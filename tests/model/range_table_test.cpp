/*
 * Checks the RangeLimits rows that GetRealAndRangeAndManuVal returns: alarm, nominal and full
 * pairs in engineering units, and a raw pair in counts. One test pins sample rows, including the
 * fallback for codes without a row. The other proves, for every code from 0 to 256, that the pairs
 * nest inside each other and the raw pair fits an int16.
 */
#include "model/range_table.h"

#include <gtest/gtest.h>

namespace ondrix
{
namespace
{

TEST(RangeLimitsTable, Rows)
{
    struct Case {
        int16_t code;
        double alarmLow, alarmHigh, nominalLow, nominalHigh, fullLow, fullHigh, rawLow, rawHigh;
    };
    // The input codes sampled carry one value in all three engineering pairs. Code 7 and the
    // output codes widen from nominal to alarm to full, as 49 does with 4..20, 2..22 and 0..24.
    // Codes without a row fall back to zero engineering limits over raw -2500..12500.
    const Case cases[] = {
        {0, -15, 15, -15, 15, -15, 15, -32768, 32767},
        {5, -2.5, 2.5, -2.5, 2.5, -2.5, 2.5, -32768, 32767},
        {36, -100, 100, -100, 100, -100, 100, -32768, 32767},
        {47, -200, 200, -200, 200, -200, 200, -32768, 32767},
        {14, -210, 1200, -210, 1200, -210, 1200, -5734, 32767},
        {16, -270, 400, -270, 400, -270, 400, -22118, 32767},
        {19, -50, 1765, -50, 1765, -50, 1765, -928, 32767},
        {20, 0, 1820, 0, 1820, 0, 1820, 0, 32767},
        {24, -200, 100, -200, 100, -200, 100, -32768, 16384},
        {40, -80, 100, -80, 100, -80, 100, -26214, 32767},
        {45, -20, 150, -20, 150, -20, 150, -4369, 32767},
        {129, -200, 600, -200, 600, -200, 600, -10922, 32767},
        {132, -200, 850, -200, 850, -200, 850, -7710, 32767},
        {134, -200, 630, -200, 630, -200, 630, -10402, 32767},
        {48, 0, 22, 0, 20, 0, 24, 0, 12000},
        {7, 2, 22, 4, 20, 0, 24, -2500, 12500},
        {49, 2, 22, 4, 20, 0, 24, -2500, 12500},
        {50, 0, 11, 0, 10, 0, 12, 0, 12000},
        {51, -11, 11, -10, 10, -12, 12, -1000, 11000},
        {52, 0, 5.5, 0, 5, 0, 6, 0, 12000},
        {53, -5.5, 5.5, -5, 5, -6, 6, -1000, 11000},
        // Codes without a row of their own.
        {6, 0, 0, 0, 0, 0, 0, -2500, 12500},
        {13, 0, 0, 0, 0, 0, 0, -2500, 12500},
        {26, 0, 0, 0, 0, 0, 0, -2500, 12500},
        {54, 0, 0, 0, 0, 0, 0, -2500, 12500},
        {130, 0, 0, 0, 0, 0, 0, -2500, 12500},
        {-1, 0, 0, 0, 0, 0, 0, -2500, 12500},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        const RangeLimits l = GetRealAndRangeAndManuVal(c.code);
        EXPECT_EQ(l.alarmLow, c.alarmLow);
        EXPECT_EQ(l.alarmHigh, c.alarmHigh);
        EXPECT_EQ(l.nominalLow, c.nominalLow);
        EXPECT_EQ(l.nominalHigh, c.nominalHigh);
        EXPECT_EQ(l.fullLow, c.fullLow);
        EXPECT_EQ(l.fullHigh, c.fullHigh);
        EXPECT_EQ(l.rawLow, c.rawLow);
        EXPECT_EQ(l.rawHigh, c.rawHigh);
    }
}

// A page accepts a value inside the nominal or alarm pair and then converts it
// over the full scale: the pairs must nest, or an accepted value overflows.
TEST(RangeLimitsTable, PairsNestInsideTheFullScaleForEveryCode)
{
    // The loop runs to 256 so the fallback rows are checked too. Their zero pairs nest trivially,
    // and their raw pair still has rawLow below rawHigh.
    for (int code = 0; code <= 256; ++code) {
        SCOPED_TRACE(code);
        const RangeLimits l = GetRealAndRangeAndManuVal(static_cast<int16_t>(code));
        EXPECT_LT(l.rawLow, l.rawHigh);
        EXPECT_GE(l.rawLow, -32768);
        EXPECT_LE(l.rawHigh, 32767);
        EXPECT_LE(l.fullLow, l.alarmLow);
        EXPECT_LE(l.alarmLow, l.nominalLow);
        EXPECT_LE(l.nominalLow, l.nominalHigh);
        EXPECT_LE(l.nominalHigh, l.alarmHigh);
        EXPECT_LE(l.alarmHigh, l.fullHigh);
    }
}

} // namespace
} // namespace ondrix
