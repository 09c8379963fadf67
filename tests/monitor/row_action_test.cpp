/*
 * Drives rowDoubleClickAction, which reads a clicked row of a built monitor table together with
 * the station's ConfigReal and returns a RowAction: ask for an analog or pulse value, switch a
 * digital output, write registers, do nothing, or report an error. Each fixture test fills a
 * Station with test::insertModule, builds MappingTables from it, then clicks a row found by
 * channel address or a summary row by index. Parameterised suites fix how analogOutputAnswer and
 * pulseOutputAnswer read typed answers, and how pulseOutputWrite splits a 32-bit value into two
 * registers.
 */
#include "monitor/mapping_tables.h"
#include "monitor/row_action.h"
#include "monitor/station_builder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include <QProcess>
#include <QTemporaryDir>

#include <clocale>
#include <cmath>

namespace ondrix
{
namespace
{

using test::ChannelClass;
using test::insertModule;
using Kind = RowAction::Kind;

// gtest makes a fresh fixture for each test, so station and tables start empty every time. Each
// test must call BuildMappingTables after setting up ConfigReal, because clicks read the built
// table rows rather than the station.
class RowActionTest : public ::testing::Test
{
protected:
    Station station;
    MappingTables tables;

    // Looks the row up with findChannelRow, so a test names the channel address it means instead
    // of a row index.
    RowAction click(MonitorTable table, int address)
    {
        return rowDoubleClickAction(table, tables.table(table), tables.findChannelRow(table, address),
                                    station);
    }
    // The IOM summary is clicked by row index as given; the duplex tests pass slot numbers here.
    RowAction clickSummary(int row)
    {
        return rowDoubleClickAction(MonitorTable::IOMSummary, tables.table(MonitorTable::IOMSummary), row,
                                    station);
    }
};

TEST_F(RowActionTest, AnalogOutputAsksWithSlotModuleChannelAndHint)
{
    insertModule(station, 3, "Q-5420A", ChannelClass::AO, 8);
    // Only channels 2 to 5 of slot 3 get range codes. Clicked addresses 50 to 53 are those
    // channels, and address 53 (channel 5, code 0x32) gets no hint line after "=?\r\n".
    station.ConfigReal.RangeCode[3][2] = 0x31;
    station.ConfigReal.RangeCode[3][3] = 0x33;
    station.ConfigReal.RangeCode[3][4] = 0x34;
    station.ConfigReal.RangeCode[3][5] = 0x32;
    tables.BuildMappingTables(station, 0);

    // Analog outputs take one address per channel here: address 50 is slot 3 channel 2, which both
    // the title and the prompt name, and rangeCode carries that channel's code.
    const RowAction a = click(MonitorTable::AOMapping, 50);
    EXPECT_EQ(a.kind, Kind::AskAnalogOutput);
    EXPECT_EQ(a.address, 50);
    EXPECT_EQ(a.rangeCode, 0x31);
    EXPECT_EQ(a.title, "Slot 3 Channel 2");
    EXPECT_EQ(a.prompt, "Slot 3 Q-5420A Channel 2  output value=?\r\n0~20mA");
    EXPECT_TRUE(click(MonitorTable::AOMapping, 51).prompt.endsWith("\r\n-10~10V"));
    EXPECT_TRUE(click(MonitorTable::AOMapping, 52).prompt.endsWith("\r\n0~5V"));
    EXPECT_TRUE(click(MonitorTable::AOMapping, 53).prompt.endsWith("=?\r\n"));
}

TEST_F(RowActionTest, DigitalOutputToggles)
{
    insertModule(station, 1, "Q-5121", ChannelClass::DO, 32);
    tables.BuildMappingTables(station, 0);

    // Before the first poll the cell is empty: the output is switched on.
    RowAction a = click(MonitorTable::DOMapping, 34);
    EXPECT_EQ(a.kind, Kind::SwitchDigitalOutput);
    EXPECT_EQ(a.address, 34);
    // 255 is the value that switches the output on and 0 the one that switches it off; the click
    // inverts what the cell shows.
    EXPECT_EQ(a.digitalValue, 255);

    // After these values are polled into the DO table, address 34 shows on and 35 off, so clicking
    // them gives 0 and 255 respectively.
    tables.liveValues().DoLiveState[34] = kTrue;
    tables.liveValues().DoLiveState[35] = 0;
    // The refresh must come before the clicks, since the action reads the displayed cell and not
    // LiveValues; nullopt means the refresh succeeded.
    ASSERT_EQ(tables.refreshMappingTable(MonitorTable::DOMapping, station, tables.liveValues()),
              std::nullopt);
    EXPECT_EQ(click(MonitorTable::DOMapping, 34).digitalValue, 0);
    EXPECT_EQ(click(MonitorTable::DOMapping, 35).digitalValue, 255);
}

TEST_F(RowActionTest, PulseOutputAsksWithChannelNumberAndAddressTitle)
{
    insertModule(station, 7, "Q-5121T", ChannelClass::PO, 16);
    // Only channels 7 and 8 of slot 7 get codes; channel 0 keeps none.
    station.ConfigReal.RangeCode[7][7] = 0x60;
    station.ConfigReal.RangeCode[7][8] = 0x61;
    tables.BuildMappingTables(station, 0);

    // Pulse channels take two addresses each, matching the two registers pulseOutputWrite fills.
    // Slot 7 starts at 256 + 32 * 7 = 480, so channel 7 is 480 + 2 * 7 = 494 and channel 8 is 496.
    // The title names the address, unlike the analog title, which names slot and channel.
    const RowAction a = click(MonitorTable::POMapping, 494);
    EXPECT_EQ(a.kind, Kind::AskPulseOutput);
    EXPECT_EQ(a.address, 494);
    EXPECT_EQ(a.title, "Channel 494");
    EXPECT_EQ(a.prompt, "Slot 7 Q-5121T Channel 7  output value=?\r\nOne-Shot");
    EXPECT_TRUE(
        click(MonitorTable::POMapping, 496).prompt.endsWith("Channel 8  output value=?\r\nContinues"));
    // Address 480 is channel 0 of slot 7, which has no range code, so no hint line follows the
    // question.
    EXPECT_TRUE(click(MonitorTable::POMapping, 256 + 32 * 7).prompt.endsWith("=?\r\n"));
}

TEST_F(RowActionTest, PulseInputResetsOnlyUpCounters)
{
    insertModule(station, 3, "Q-5610", ChannelClass::PI, 8);
    // Only channels 5 and 6 of slot 3 carry codes. One click resets through a three-register write
    // at 0x8000 with the slot number 3 in the middle; the other click gives Nothing.
    station.ConfigReal.RangeCode[3][5] = 0x53;
    station.ConfigReal.RangeCode[3][6] = 0x50;
    tables.BuildMappingTables(station, 0);

    const RowAction a = click(MonitorTable::PIMapping, 234);
    EXPECT_EQ(a.kind, Kind::WriteRegisters);
    // RegisterWrite compares both the start register and the whole list of values.
    EXPECT_EQ(a.write, (RegisterWrite{0x8000, {0x0060, 3, 0x0020}}));
    EXPECT_EQ(click(MonitorTable::PIMapping, 236).kind, Kind::Nothing);
}

// Each case sets both slots' NMT state and redundancy mode and slot 4's role; the test derives
// slot 5's role from role4. expectedTarget is the slot number the switchover write must carry.
struct PairCase {
    const char *name;
    int16_t nmt4, nmt5;
    int16_t mode4, mode5;
    int16_t role4;
    int clickedSlot;
    int expectedTarget; // -1: nothing
};

// gtest prints a parameter through this PrintTo, so a failing case shows its name rather than raw
// bytes.
void PrintTo(const PairCase &c, std::ostream *os)
{
    *os << c.name;
}

class DuplexPairTest : public RowActionTest, public ::testing::WithParamInterface<PairCase>
{
};

TEST_P(DuplexPairTest, SwitchoverTarget)
{
    const PairCase &c = GetParam();
    insertModule(station, 4, "Q-5330A", ChannelClass::AI, 8);
    insertModule(station, 5, "Q-5330A", ChannelClass::AI, 8);
    NodeConfig &real = station.ConfigReal;
    real.NMTState[4] = c.nmt4;
    real.NMTState[5] = c.nmt5;
    real.RedundancyToSlot[4] = c.mode4;
    real.RedundancyToSlot[5] = c.mode5;
    real.RedundancyRole[4] = c.role4;
    // Roles come in pairs: slot 5 gets role 2 when slot 4 has role 5, and role 5 otherwise. Each
    // case therefore sets both halves of the pair from role4 alone.
    real.RedundancyRole[5] = c.role4 == 5 ? 2 : 5;
    tables.BuildMappingTables(station, 0);

    // Nothing is expected when either slot is in NMT state 16 instead of 32, when either has mode
    // 0, or when the clicked row is outside the pair. Otherwise the target slot goes in the middle
    // of three registers written at 0x8000.
    const RowAction a = clickSummary(c.clickedSlot);
    if (c.expectedTarget < 0) {
        EXPECT_EQ(a.kind, Kind::Nothing);
    } else {
        EXPECT_EQ(a.kind, Kind::WriteRegisters);
        EXPECT_EQ(a.write, (RegisterWrite{0x8000, {0x0000, uint16_t(c.expectedTarget), 0x0005}}));
    }
}

// The lambda makes each case's name the test name suffix. Worked cases: role5SendsPartner clicks
// slot 4, whose role is 5, and targets partner 5. role1SendsItself clicks slot 4 with role 1 and
// targets 4. oddSlotPartnerIsBelow clicks slot 5, which has role 5 because role4 is 1, and targets
// 4.
INSTANTIATE_TEST_SUITE_P(Pairs, DuplexPairTest,
                         ::testing::Values(PairCase{"role5SendsPartner", 32, 32, 1, 1, 5, 4, 5},
                                           PairCase{"role1SendsItself", 32, 32, 1, 1, 1, 4, 4},
                                           PairCase{"oddSlotPartnerIsBelow", 32, 32, 1, 1, 1, 5, 4},
                                           PairCase{"partnerPreoperational", 32, 16, 1, 1, 5, 4, -1},
                                           PairCase{"slotPreoperational", 16, 32, 1, 1, 5, 4, -1},
                                           PairCase{"partnerSingle", 32, 32, 1, 0, 5, 4, -1},
                                           PairCase{"slotSingle", 32, 32, 0, 1, 5, 4, -1},
                                           PairCase{"otherPairIgnored", 32, 32, 1, 1, 5, 6, -1}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(RowActionTest, TablesWithoutActionsRowsMissingAndBadCells)
{
    insertModule(station, 0, "Q-5120", ChannelClass::DI, 32);
    insertModule(station, 1, "Q-5330A", ChannelClass::AI, 8);
    insertModule(station, 2, "Q-5121", ChannelClass::DO, 32);
    station.ConfigReal.MCUVersion = 300;
    tables.BuildMappingTables(station, 0);

    // DI rows, AI rows and the MCU summary have no click action; they give Nothing, not Error.
    EXPECT_EQ(click(MonitorTable::DIMapping, 0).kind, Kind::Nothing);
    EXPECT_EQ(click(MonitorTable::AIMapping, 16).kind, Kind::Nothing);
    EXPECT_EQ(
        rowDoubleClickAction(MonitorTable::MCUSummary, tables.table(MonitorTable::MCUSummary), 0, station)
            .kind,
        Kind::Nothing);
    // An empty table does nothing, even with no row selected.
    EXPECT_EQ(
        rowDoubleClickAction(MonitorTable::AOMapping, tables.table(MonitorTable::AOMapping), -1, station)
            .kind,
        Kind::Nothing);

    // A missing selection on a table that has rows is an error with a message, unlike the empty AO
    // table above. The same holds for row 32, one past the 32 DO rows, and for summary row 8.
    const RowAction none =
        rowDoubleClickAction(MonitorTable::DOMapping, tables.table(MonitorTable::DOMapping), -1, station);
    EXPECT_EQ(none.kind, Kind::Error);
    EXPECT_FALSE(none.error.isEmpty());
    EXPECT_EQ(
        rowDoubleClickAction(MonitorTable::DOMapping, tables.table(MonitorTable::DOMapping), 32, station)
            .kind,
        Kind::Error);
    EXPECT_EQ(clickSummary(8).kind, Kind::Error);

    // A PO row whose comment cell lacks the bracketed range code gives "Type mismatch" instead of
    // a guessed code.
    TableData damaged(tableHeaders(MonitorTable::POMapping));
    damaged.addRow({"494 [1EE]", "Q-5121T", "7", "7", "", "no code"});
    const RowAction bad = rowDoubleClickAction(MonitorTable::POMapping, damaged, 0, station);
    EXPECT_EQ(bad.kind, Kind::Error);
    EXPECT_EQ(bad.error, "Type mismatch");
}

struct AnalogAnswerCase {
    std::optional<QString> answer;
    std::optional<float> value;
    // The error is compared only when no value is expected; with a value the test requires the
    // error to stay empty.
    const char *error = ""; // when there is no value
};

void PrintTo(const AnalogAnswerCase &c, std::ostream *os)
{
    *os << (c.answer ? c.answer->toStdString() : std::string("cancel"));
}

class AnalogAnswerTest : public ::testing::TestWithParam<AnalogAnswerCase>
{
};

TEST_P(AnalogAnswerTest, DecimalNumberAtTheStart)
{
    const AnalogAnswerCase &c = GetParam();
    QString error;
    // The cases show the reading rules. Spaces are skipped even between digits ("1 2" is 12), and
    // a comma ends the number ("1,5" is 1). A bare exponent mark is dropped ("2e" is 2). Anything
    // beyond float range ("1e39", "1e999") fails with "Overflow", while a value too small
    // ("5e-999") becomes 0. A cancel (nullopt) gives no value and no error.
    const std::optional<float> value = analogOutputAnswer(c.answer, &error);
    ASSERT_EQ(value.has_value(), c.value.has_value());
    if (value) {
        EXPECT_FLOAT_EQ(*value, *c.value);
        EXPECT_TRUE(error.isEmpty());
    } else {
        EXPECT_EQ(error, QString::fromLatin1(c.error));
    }
}

// Cancel, an empty answer and one that is no number give no value: nothing
// is written. Only the cancel passes without a word.
INSTANTIATE_TEST_SUITE_P(
    Answers, AnalogAnswerTest,
    ::testing::Values(AnalogAnswerCase{std::nullopt, std::nullopt, ""},
                      AnalogAnswerCase{QString(""), std::nullopt,
                                       "No value was entered: nothing was written to the output."},
                      AnalogAnswerCase{QString("  "), std::nullopt,
                                       "No value was entered: nothing was written to the output."},
                      AnalogAnswerCase{QString("abc"), std::nullopt,
                                       "\"abc\" is not a number: nothing was written to the output."},
                      AnalogAnswerCase{QString(" -"), std::nullopt,
                                       "\"-\" is not a number: nothing was written to the output."},
                      AnalogAnswerCase{QString("12"), 12.0f}, AnalogAnswerCase{QString("12.5mA"), 12.5f},
                      AnalogAnswerCase{QString("-3.25"), -3.25f}, AnalogAnswerCase{QString("+4"), 4.0f},
                      AnalogAnswerCase{QString(".5"), 0.5f}, AnalogAnswerCase{QString("  7"), 7.0f},
                      AnalogAnswerCase{QString("0"), 0.0f}, AnalogAnswerCase{QString("1 2"), 12.0f},
                      AnalogAnswerCase{QString("1e1"), 10.0f}, AnalogAnswerCase{QString("2e"), 2.0f},
                      AnalogAnswerCase{QString("1,5"), 1.0f},
                      AnalogAnswerCase{QString("1e39"), std::nullopt, "Overflow"},
                      AnalogAnswerCase{QString("5e-999"), 0.0f},
                      AnalogAnswerCase{QString("1e999"), std::nullopt, "Overflow"}));

// The window runs under the user's locale (Qt applies it to the C library at
// start); a comma-decimal locale must not cut an answer at its point.
TEST(AnalogAnswerLocale, PointIsTheDecimalSeparatorUnderACommaLocale)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // localedef builds a de_DE locale into the temporary folder, so none need be installed
    // system-wide. Without the tool or its source data the test skips.
    QProcess localedef;
    localedef.start(QStringLiteral("localedef"),
                    {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                     QStringLiteral("UTF-8"), dir.filePath(QStringLiteral("de_DE.UTF-8"))});
    if (!localedef.waitForFinished(30000) || localedef.exitStatus() != QProcess::NormalExit ||
        localedef.exitCode() != 0)
        GTEST_SKIP() << "no de_DE locale can be built here";

    // LOCPATH and LC_NUMERIC are process-wide, so both are saved first; otherwise later tests in
    // the same binary would run under the comma locale.
    const QByteArray oldLocPath = qgetenv("LOCPATH");
    const std::string oldNumeric = std::setlocale(LC_NUMERIC, nullptr);
    qputenv("LOCPATH", dir.path().toLocal8Bit());
    const bool switched = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;

    std::optional<float> plain;
    std::optional<float> exponent;
    // Parsing happens only if the switch took. The old state is restored before any GTEST_SKIP or
    // EXPECT, since GTEST_SKIP returns from the test body at once.
    if (switched) {
        plain = analogOutputAnswer(QStringLiteral("12.5"));
        exponent = analogOutputAnswer(QStringLiteral("-3.25e1mA"));
    }
    std::setlocale(LC_NUMERIC, oldNumeric.c_str());
    if (oldLocPath.isNull())
        qunsetenv("LOCPATH");
    else
        qputenv("LOCPATH", oldLocPath);

    if (!switched)
        GTEST_SKIP() << "the de_DE locale could not be selected";
    // Both results keep the point as the decimal separator under de_DE, including in front of an
    // exponent and a unit: -3.25e1 is -32.5.
    EXPECT_EQ(plain, 12.5f);
    EXPECT_EQ(exponent, -32.5f);
}

// A nullopt value with an error text is a refusal. A value of 0 with an empty error is what a
// cancel or an empty answer gives.
struct PulseAnswerCase {
    std::optional<QString> answer;
    std::optional<int32_t> value;
    const char *error;
};

void PrintTo(const PulseAnswerCase &c, std::ostream *os)
{
    *os << (c.answer ? c.answer->toStdString() : std::string("cancel"));
}

class PulseAnswerTest : public ::testing::TestWithParam<PulseAnswerCase>
{
};

TEST_P(PulseAnswerTest, HexadecimalThirtyTwoBits)
{
    const PulseAnswerCase &c = GetParam();
    QString error;
    // Up to eight significant hex digits form a 32-bit pattern, so "FFFFFFFF" is -1 and "80000000"
    // is the lowest int32. Leading zeros don't count ("0000000012" is 0x12) and surrounding spaces
    // are trimmed. Nine significant digits overflow, and a 0x prefix, a sign or a non-hex letter
    // is a type mismatch. Cancel and "" give 0 silently, yet an all-space answer is a mismatch.
    EXPECT_EQ(pulseOutputAnswer(c.answer, &error), c.value);
    EXPECT_EQ(error, QString::fromLatin1(c.error));
}

INSTANTIATE_TEST_SUITE_P(Answers, PulseAnswerTest,
                         ::testing::Values(PulseAnswerCase{std::nullopt, 0, ""},
                                           PulseAnswerCase{QString(""), 0, ""},
                                           PulseAnswerCase{QString("1A"), 26, ""},
                                           PulseAnswerCase{QString("1a"), 26, ""},
                                           PulseAnswerCase{QString("FFFFFFFF"), -1, ""},
                                           PulseAnswerCase{QString("80000000"), int32_t(0x80000000u), ""},
                                           PulseAnswerCase{QString("0000000012"), 0x12, ""},
                                           PulseAnswerCase{QString(" 7F "), 0x7F, ""},
                                           PulseAnswerCase{QString("100000000"), std::nullopt, "Overflow"},
                                           PulseAnswerCase{QString("0x1A"), std::nullopt, "Type mismatch"},
                                           PulseAnswerCase{QString("-1"), std::nullopt, "Type mismatch"},
                                           PulseAnswerCase{QString("G"), std::nullopt, "Type mismatch"},
                                           PulseAnswerCase{QString("   "), std::nullopt, "Type mismatch"}));

TEST(PulseOutputWrite, HighWordFirst)
{
    // The high 16 bits go to the given address and the low 16 to the next: 0x12345678 becomes
    // 0x1234 then 0x5678, and -1 becomes two 0xFFFF words.
    EXPECT_EQ(pulseOutputWrite(494, 0x12345678), (RegisterWrite{494, {0x1234, 0x5678}}));
    EXPECT_EQ(pulseOutputWrite(256, -1), (RegisterWrite{256, {0xFFFF, 0xFFFF}}));
    EXPECT_EQ(pulseOutputWrite(258, 26), (RegisterWrite{258, {0x0000, 0x001A}}));
}

} // namespace
} // namespace ondrix
