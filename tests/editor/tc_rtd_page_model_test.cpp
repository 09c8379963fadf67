/*
 * Tests the thermocouple and RTD page model. placeSensor puts a sensor module in ConfigReal with
 * every channel on one range code, and its scale and alarms at that range's raw limits. uploaded()
 * copies this to ConfigSetting, openSlot fills the page, and the tests then pick choices, type
 * entries and call set. They check the caption and frames each module kind gets, how picking or
 * defaulting a sensor rewrites a row, and which stored changes mark the slot DownloadPending.
 * enter returns the texts of the messages that leaving a box produces, so an empty list means the
 * entry was accepted.
 */
#include "editor/tc_rtd_page_model.h"

#include "editor_fixture.h"
#include "model/range_codes.h"
#include "model/range_table.h"

namespace ondrix::test
{
namespace
{

using Tc = TcRtdPageModel;

// These are the range texts as the choice lists show them, used to find item indexes and to match
// the message texts.
const QString kJType = QStringLiteral("J-type (-210.0 ~ +1200.0 C)");
const QString kKType = QStringLiteral("K-type (-270.0 ~ +1372.0 C)");

class TcRtdPageTest : public EditorTest
{
protected:
    // The cast gives access to caption, cell, choice and modeSubPageShown on the concrete page
    // model.
    TcRtdPageModel &tc() { return static_cast<TcRtdPageModel &>(page(ConfigPage::TcRtd)); }
    void placeSensor(int slot, const char *model, int16_t channels, int16_t code)
    {
        placeModule(slot, model);
        NodeConfig &real = station.ConfigReal;
        const auto s = size_t(slot);
        real.AIChannel[s] = channels;
        // The raw low and high of the range fill both the scale and the alarms, so every row
        // starts with its alarms at the scale ends.
        const RangeLimits limits = GetRealAndRangeAndManuVal(code);
        for (size_t ch = 0; ch < kUsedChannels; ++ch) {
            real.RangeCode[s][ch] = code;
            real.UserDefLRange[s][ch] = int16_t(limits.rawLow);
            real.UserDefHRange[s][ch] = int16_t(limits.rawHigh);
            real.LowAlarmVal[s][ch] = int16_t(limits.rawLow);
            real.HighAlarmVal[s][ch] = int16_t(limits.rawHigh);
        }
    }
    QStringList enter(int field, int row, const QString &text)
    {
        tc().editText(field, row, text);
        QStringList texts;
        for (const PageMessage &m : tc().leaveEntry(field, row))
            texts << m.text;
        return texts;
    }
};

TEST_F(TcRtdPageTest, AThermocouplePageFiltersDigitallyWithoutMarkingTheSlot)
{
    placeSensor(0, "Q-5350", 8, 15);
    uploaded();
    // Cleared after upload, so the check below shows that opening the page writes 1 by itself.
    station.ConfigSetting.AIDigitalFilterMode[0] = 0;
    ASSERT_EQ(pages.openSlot(0), ConfigPage::TcRtd);
    EXPECT_EQ(tc().caption(), QStringLiteral("Configuration (TC)"));
    EXPECT_EQ(station.ConfigSetting.AIDigitalFilterMode[0], 1);
    // Opening the page changed the filter mode but does not mark the slot for download.
    EXPECT_FALSE(station.ConfigSetting.DownloadPending[0]);
    EXPECT_TRUE(tc().cell(Tc::Cjc).shown);
    EXPECT_EQ(tc().text(Tc::RangeCode, 7), kKType);
    EXPECT_FALSE(tc().modeSubPageShown());
}

TEST_F(TcRtdPageTest, AnRtdPageHidesTheCjcFrameAndStoresCjcOffAndFiftyHertz)
{
    placeSensor(0, "Q-5310", 4, 132);
    // ConfigReal says CJC on and 60 Hz; set still stores CJC off and 50 for an RTD module.
    station.ConfigReal.CJCSetting[0] = 1;
    station.ConfigReal.TransformerSetting[0] = 60;
    uploaded();
    pages.openSlot(0);
    EXPECT_EQ(tc().caption(), QStringLiteral("Configuration (RTD)"));
    EXPECT_FALSE(tc().cell(Tc::Cjc).shown);
    EXPECT_FALSE(tc().cell(Tc::Transformer).shown);
    ASSERT_TRUE(tc().set());
    EXPECT_EQ(station.ConfigSetting.CJCSetting[0], 0);
    EXPECT_EQ(station.ConfigSetting.TransformerSetting[0], 50);
    EXPECT_FALSE(station.ConfigSetting.DownloadPending[0]) << "the RTD module's Download carries neither";
}

TEST_F(TcRtdPageTest, FilterValuesTheModuleDoesNotReadBackLeaveAnUneditedSetClean)
{
    placeSensor(0, "Q-5340", 4, 15);
    station.ConfigReal.TransformerSetting[0] = 0;
    uploaded();
    pages.openSlot(0);
    // Item 0 stores as 50, the same value that uploaded() left for a module holding 0, so nothing
    // counts as changed.
    tc().pickChoice(Tc::Transformer, 0, 0);
    ASSERT_TRUE(tc().set());
    EXPECT_EQ(station.ConfigSetting.TransformerSetting[0], 50);
    EXPECT_FALSE(station.ConfigSetting.DownloadPending[0]);
}

TEST_F(TcRtdPageTest, ChoosingJTypeRewritesThatRowOnly)
{
    placeSensor(0, "Q-5350", 4, 15);
    uploaded();
    pages.openSlot(0);
    // The index of J-type is looked up in row 1's items instead of being assumed.
    const int j = int(tc().cell(Tc::RangeCode, 1).items.indexOf(kJType));
    ASSERT_GE(j, 0);
    tc().pickChoice(Tc::RangeCode, 1, j);
    // J-type's limits replace both the scale and the alarms of row 1.
    EXPECT_EQ(tc().text(Tc::ScaleLow, 1), QStringLiteral("-210.0"));
    EXPECT_EQ(tc().text(Tc::ScaleHigh, 1), QStringLiteral("1200.0"));
    EXPECT_EQ(tc().text(Tc::LowAlarm, 1), QStringLiteral("-210.0"));
    EXPECT_EQ(tc().text(Tc::HighAlarm, 1), QStringLiteral("1200.0"));
    // Rows 0 and 2 keep K-type's 1372.0.
    EXPECT_EQ(tc().text(Tc::ScaleHigh, 0), QStringLiteral("1372.0"));
    EXPECT_EQ(tc().text(Tc::ScaleHigh, 2), QStringLiteral("1372.0"));
    ASSERT_TRUE(tc().set());
    // J-type is stored as code 14, and the untouched row keeps 15.
    EXPECT_EQ(station.ConfigSetting.RangeCode[0][1], 14);
    EXPECT_EQ(station.ConfigSetting.RangeCode[0][0], 15);
    EXPECT_TRUE(station.ConfigSetting.DownloadPending[0]);
}

TEST_F(TcRtdPageTest, DefaultSelectsTheModulesDefaultSensorInEveryRow)
{
    struct Case {
        const char *model;
        int16_t code;
        int16_t defaultCode;
    };
    // Each case starts from a code other than the module's default: Q-5350 goes from 14 to 15, and
    // Q-5310 from 130 to 132.
    for (const Case &c : {Case{"Q-5350", 14, 15}, Case{"Q-5310", 130, 132}}) {
        placeSensor(0, c.model, 10, c.code);
        uploaded();
        pages.openSlot(0);
        ASSERT_TRUE(tc().restoreDefaults()) << c.model;
        for (int row = 0; row < 10; ++row) {
            EXPECT_EQ(tc().text(Tc::RangeCode, row), RangeText(c.defaultCode)) << c.model << row;
            EXPECT_EQ(tc().text(Tc::AlarmMode, row), QStringLiteral("Disable"));
            EXPECT_EQ(tc().text(Tc::BreakLine, row), QStringLiteral("Enable"));
        }
        ASSERT_TRUE(tc().set());
        EXPECT_EQ(station.ConfigSetting.RangeCode[0][9], c.defaultCode) << c.model;
    }
}

TEST_F(TcRtdPageTest, AnOfferedCodeZeroIsKeptNotReplacedByTheDefault)
{
    placeSensor(0, "Q-5350", 2, 0);
    uploaded();
    pages.openSlot(0);
    EXPECT_EQ(tc().text(Tc::RangeCode, 0), RangeText(0));
    // A choice index of 0 or above means code 0 is among the items, so the fill keeps it.
    EXPECT_GE(tc().choice(Tc::RangeCode, 0), 0) << "the module offers it";
    ASSERT_TRUE(tc().set());
    EXPECT_EQ(station.ConfigSetting.RangeCode[0][0], 0);
    // Nothing differs from ConfigReal, so the slot is not marked.
    EXPECT_FALSE(station.ConfigSetting.DownloadPending[0]);
}

TEST_F(TcRtdPageTest, ScaleEntriesStayInTheRangeAndKeepTheAlarmsInside)
{
    placeSensor(0, "Q-5350", 1, 15);
    uploaded();
    pages.openSlot(0);
    // 2000 lies above K-type's 1372, so a message names the range and the box goes back to 1372.0.
    EXPECT_EQ(enter(Tc::ScaleHigh, 0, QStringLiteral("2000")),
              QStringList{QStringLiteral("IOM 0 Range: ") + kKType});
    EXPECT_EQ(tc().text(Tc::ScaleHigh, 0), QStringLiteral("1372.0"));

    // The low alarm is set without leaving the box, so no check runs on it yet.
    tc().editText(Tc::LowAlarm, 0, QStringLiteral("100.0"));
    // A scale high of 50 is accepted. The high alarm is pulled down to 50.0, and the low alarm of
    // 100, now above it, drops to the scale low of -270.0.
    EXPECT_TRUE(enter(Tc::ScaleHigh, 0, QStringLiteral("50")).isEmpty());
    EXPECT_EQ(tc().text(Tc::HighAlarm, 0), QStringLiteral("50.0"));
    EXPECT_EQ(tc().text(Tc::LowAlarm, 0), QStringLiteral("-270.0"))
        << "the pair stays ordered inside the scale";

    // 60 lies above the scale high of 50, so the entry is refused and the box goes back to -270.0.
    EXPECT_EQ(enter(Tc::LowAlarm, 0, QStringLiteral("60")),
              QStringList{QStringLiteral("IOM 0 Scale Range: -270.0 ~ 50.0")});
    EXPECT_EQ(tc().text(Tc::LowAlarm, 0), QStringLiteral("-270.0"));
}

} // namespace
} // namespace ondrix::test
