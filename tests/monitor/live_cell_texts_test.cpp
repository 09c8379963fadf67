/*
 * Tests the text helpers for live monitor cells: summary status words, digital and pulse values,
 * firmware and controller versions, and fixed-width hex words. Each case holds either a finished
 * text or a function with its input, and the test body only compares strings.
 */
#include "monitor/live_cell_texts.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include <functional>

namespace ondrix
{
namespace
{

// A status function with its input and expected text; std::function lets helpers with different
// names share one case type.
struct StatusCase {
    const char *name;
    std::function<QString(int16_t)> text;
    int16_t value;
    const char *expected;
};

void PrintTo(const StatusCase &c, std::ostream *os)
{
    *os << c.name << " " << c.value;
}

class StatusTextTest : public ::testing::TestWithParam<StatusCase>
{
};

TEST_P(StatusTextTest, Text)
{
    const StatusCase &c = GetParam();
    EXPECT_EQ(c.text(c.value), QString::fromLatin1(c.expected)) << c.name << " " << c.value;
}

// Any value without a name gives "ERROR". nmt 33 combines two named values yet is rejected. Role
// 0x105 has a low byte of 5, which alone means MASTER, so the whole value is compared. Roles 1 and
// 5 both read MASTER.
INSTANTIATE_TEST_SUITE_P(
    SummaryStates, StatusTextTest,
    ::testing::Values(
        StatusCase{"nmt", nmtStateText, 1, "EMPTY"}, StatusCase{"nmt", nmtStateText, 2, "HALT"},
        StatusCase{"nmt", nmtStateText, 4, "BOOTUP_OK"}, StatusCase{"nmt", nmtStateText, 8, "FW_UPDATE"},
        StatusCase{"nmt", nmtStateText, 16, "PREOPERATION"}, StatusCase{"nmt", nmtStateText, 32, "OPERATION"},
        StatusCase{"nmt", nmtStateText, 64, "STOP"}, StatusCase{"nmt", nmtStateText, 0, "ERROR"},
        StatusCase{"nmt", nmtStateText, 3, "ERROR"}, StatusCase{"nmt", nmtStateText, 33, "ERROR"},
        StatusCase{"nmt", nmtStateText, -1, "ERROR"}, StatusCase{"mode", redundancyModeText, 0, "SINGLE"},
        StatusCase{"mode", redundancyModeText, 1, "DUPLEX"},
        StatusCase{"mode", redundancyModeText, 2, "ERROR"},
        StatusCase{"mode", redundancyModeText, -1, "ERROR"},
        StatusCase{"role", redundancyRoleText, 0, "INITIAL"},
        StatusCase{"role", redundancyRoleText, 1, "MASTER"},
        StatusCase{"role", redundancyRoleText, 5, "MASTER"},
        StatusCase{"role", redundancyRoleText, 2, "SLAVE"},
        StatusCase{"role", redundancyRoleText, 3, "ERROR"},
        StatusCase{"role", redundancyRoleText, 0x105, "ERROR"},
        StatusCase{"mcu", mcuStatusText, 32, "Master MCU"}, StatusCase{"mcu", mcuStatusText, 33, "Slave MCU"},
        StatusCase{"mcu", mcuStatusText, 0, "ERROR"},
        StatusCase{"another", anotherMcuStatusText, 0, "NO MCU"},
        StatusCase{"another", anotherMcuStatusText, 1, "MCU Timeout"},
        StatusCase{"another", anotherMcuStatusText, 2, "MCU Undefine"},
        StatusCase{"another", anotherMcuStatusText, 16, "MCU LIVE"},
        StatusCase{"another", anotherMcuStatusText, 3, "ERROR"},
        StatusCase{"another", anotherMcuStatusText, 32, "ERROR"}));

// actual is computed while the parameter list is built, before any test runs, so the test body
// only compares it with expected.
struct NumberCase {
    QString actual;
    const char *expected;
};

void PrintTo(const NumberCase &c, std::ostream *os)
{
    *os << c.expected;
}

class NumberTextTest : public ::testing::TestWithParam<NumberCase>
{
};

TEST_P(NumberTextTest, Text)
{
    EXPECT_EQ(GetParam().actual, QString::fromLatin1(GetParam().expected));
}

// Pulse inputs print in signed decimal over the whole 32-bit range. Pulse outputs print as
// unpadded upper-case hex of the 32-bit pattern, so -1 gives 0xFFFFFFFF.
INSTANTIATE_TEST_SUITE_P(ValueCells, NumberTextTest,
                         ::testing::Values(NumberCase{digitalValueText(-1), "ON"},
                                           NumberCase{digitalValueText(0), "OFF"},
                                           // Only the true flag (-1) counts as set.
                                           NumberCase{digitalValueText(1), "OFF"},
                                           NumberCase{pulseInputValueText(0), "0"},
                                           NumberCase{pulseInputValueText(-123456), "-123456"},
                                           NumberCase{pulseInputValueText(2147483647), "2147483647"},
                                           NumberCase{pulseInputValueText(-2147483647 - 1), "-2147483648"},
                                           NumberCase{pulseOutputValueText(0), "0x0"},
                                           NumberCase{pulseOutputValueText(26), "0x1A"},
                                           NumberCase{pulseOutputValueText(0xABCDEF), "0xABCDEF"},
                                           NumberCase{pulseOutputValueText(-1), "0xFFFFFFFF"},
                                           NumberCase{pulseOutputValueText(-2147483647 - 1), "0x80000000"}));

// Firmware versions show the value divided by 10 with one decimal, and controller versions the
// value divided by 100 with two, each followed by v. -5 keeps its sign as -0.05v.
INSTANTIATE_TEST_SUITE_P(Versions, NumberTextTest,
                         ::testing::Values(NumberCase{firmwareVersionText(12), "1.2v"},
                                           NumberCase{firmwareVersionText(5), "0.5v"},
                                           NumberCase{firmwareVersionText(0), "0.0v"},
                                           NumberCase{firmwareVersionText(100), "10.0v"},
                                           NumberCase{controllerVersionText(203), "2.03v"},
                                           NumberCase{controllerVersionText(300), "3.00v"},
                                           NumberCase{controllerVersionText(105), "1.05v"},
                                           NumberCase{controllerVersionText(7), "0.07v"},
                                           NumberCase{controllerVersionText(-5), "-0.05v"}));

// The second argument is the minimum digit count, and values are zero-padded to it. Negative words
// show their 16-bit pattern, so -2 with width 2 gives 0xFFFE; hexLong shows -1 as eight F digits.
INSTANTIATE_TEST_SUITE_P(
    StatusWords, NumberTextTest,
    ::testing::Values(NumberCase{hexWord(0, 4), "0x0000"}, NumberCase{hexWord(0xA5, 4), "0x00A5"},
                      NumberCase{hexWord(-1, 4), "0xFFFF"}, NumberCase{hexWord(-32768, 4), "0x8000"},
                      NumberCase{hexWord(0, 2), "0x00"}, NumberCase{hexWord(1, 2), "0x01"},
                      // Two digits grow when the value needs more.
                      NumberCase{hexWord(0x1AB, 2), "0x1AB"}, NumberCase{hexWord(-2, 2), "0xFFFE"},
                      NumberCase{hexLong(0, 8), "0x00000000"}, NumberCase{hexLong(0x8001, 8), "0x00008001"},
                      NumberCase{hexLong(-1, 8), "0xFFFFFFFF"}));

} // namespace
} // namespace ondrix
