/*
 * Drives the AO configuration page through the shared editor fixture. Each test fills
 * station.ConfigReal with placeAo and direct writes, calls uploaded(), opens the slot with
 * pages.openSlot, and then reads cell texts, choices and editability. Edits go through pickChoice,
 * or through editText followed by leaveEntry, which checks the entry and may return messages.
 * set() is what writes station.ConfigSetting and DownloadPending. The power-on and fault value
 * boxes sit on a second sub-page that showValueSubPage brings up; the page opens on the mode
 * sub-page.
 */
#include "editor/ao_page_model.h"

#include "editor_fixture.h"
#include "model/range_codes.h"

namespace ondrix::test
{
namespace
{

using Ao = AoPageModel;

class AoPageTest : public EditorTest
{
protected:
    // static_cast does no check, so this relies on page(ConfigPage::AO) returning an AoPageModel.
    AoPageModel &ao() { return static_cast<AoPageModel &>(page(ConfigPage::AO)); }
    // An analog output module with `channels` channels of range `code`,
    // power-on and fault mode OFF / Preset.
    void placeAo(int slot, const char *model, int16_t channels, int16_t code)
    {
        placeModule(slot, model);
        NodeConfig &real = station.ConfigReal;
        const auto s = size_t(slot);
        real.AOChannel[s] = channels;
        // Every one of the kUsedChannels rows gets the range and modes, not only the first
        // `channels`, so rows past the module's channel count hold the same values.
        for (size_t ch = 0; ch < kUsedChannels; ++ch) {
            real.RangeCode[s][ch] = code;
            real.PowerOnValueMode[s][ch] = 0;
            real.SafeValueMode[s][ch] = 1;
        }
    }
};

TEST_F(AoPageTest, RangeAndBreakLineAreEditableOnlyOnTheModuleThatSendsThem)
{
    // Both modules get the same range code, and only the expectations tell them apart: range and
    // break line are read-only on slot 0's model and editable on slot 2's, while slot 0's alarm
    // mode stays editable.
    placeAo(0, "Q-5420A", 4, 49);
    placeAo(2, "Q-5420AU", 4, 49);
    uploaded();

    ASSERT_EQ(pages.openSlot(0), ConfigPage::AO);
    EXPECT_EQ(ao().caption(), QStringLiteral("Configuration (AO)"));
    EXPECT_FALSE(ao().valueSubPageShown()) << "the page opens on the mode sub-page";
    EXPECT_FALSE(ao().cellEditable(Ao::RangeCode, 0));
    EXPECT_FALSE(ao().cellEditable(Ao::BreakLine, 0));
    EXPECT_TRUE(ao().cellEditable(Ao::AlarmMode, 3));

    ASSERT_EQ(pages.openSlot(2), ConfigPage::AO);
    EXPECT_TRUE(ao().cellEditable(Ao::RangeCode, 0));
    EXPECT_TRUE(ao().cellEditable(Ao::BreakLine, 3));
    EXPECT_EQ(ao().text(Ao::RangeCode, 0), RangeText(49));
}

TEST_F(AoPageTest, TheModeRuleEnablesOnlyThePresetValueBoxes)
{
    placeAo(0, "Q-5420AU", 2, 49);
    // Channel 1 gets power-on mode 1 (Preset) and fault mode 2 (HOLD), the reverse of channel 0's
    // OFF / Preset from placeAo.
    station.ConfigReal.PowerOnValueMode[0][1] = 1;
    station.ConfigReal.SafeValueMode[0][1] = 2;
    uploaded();
    pages.openSlot(0);
    ao().showValueSubPage();
    EXPECT_TRUE(ao().valueSubPageShown());
    EXPECT_FALSE(ao().cellEditable(Ao::PowerOn, 0)) << "power-on mode OFF";
    EXPECT_TRUE(ao().cellEditable(Ao::Safe, 0)) << "fault mode Preset";
    EXPECT_TRUE(ao().cellEditable(Ao::PowerOn, 1)) << "power-on mode Preset";
    EXPECT_FALSE(ao().cellEditable(Ao::Safe, 1)) << "fault mode HOLD";

    // Item 1 of the power-on mode list is Preset; choosing it for row 0 opens that row's power-on
    // box on the value sub-page.
    ao().pickChoice(Ao::PowerOnMode, 0, 1);
    ao().showValueSubPage();
    EXPECT_TRUE(ao().cellEditable(Ao::PowerOn, 0));
}

TEST_F(AoPageTest, TheOddSlotOfADuplexPairKeepsItsValueBoxesDisabled)
{
    placeAo(1, "Q-5420AU", 2, 49);
    // Slot 1 is the odd member of the duplex pair, and its value boxes stay closed even with
    // power-on mode Preset.
    station.ConfigReal.RedundancyToSlot[1] = 1;
    station.ConfigReal.PowerOnValueMode[1][0] = 1;
    uploaded();
    pages.openSlot(1);
    ao().showValueSubPage();
    EXPECT_FALSE(ao().cellEditable(Ao::PowerOn, 0));
    EXPECT_FALSE(ao().cellEditable(Ao::Safe, 0));
}

TEST_F(AoPageTest, DefaultGivesEveryRowTheCurrentRangeAndItsValues)
{
    placeAo(0, "Q-5420AU", 3, 51);
    uploaded();
    pages.openSlot(0);
    // On this model the defaults move each row from code 51 to code 49, whose text is "+4.0 To
    // +20.0 mA". Its power-on and fault presets become 4.0 and the alarms 2.0 and 22.0, with fault
    // mode HOLD and power-on mode OFF, so the power-on box is closed.
    ASSERT_TRUE(ao().restoreDefaults());
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(ao().text(Ao::RangeCode, row), QStringLiteral("+4.0 To +20.0 mA"));
        EXPECT_EQ(ao().text(Ao::PowerOn, row), QStringLiteral("4.0"));
        EXPECT_EQ(ao().text(Ao::Safe, row), QStringLiteral("4.0"));
        EXPECT_EQ(ao().text(Ao::LowAlarm, row), QStringLiteral("2.0"));
        EXPECT_EQ(ao().text(Ao::HighAlarm, row), QStringLiteral("22.0"));
        EXPECT_EQ(ao().text(Ao::FaultMode, row), QStringLiteral("HOLD"));
        EXPECT_EQ(ao().text(Ao::PowerOnMode, row), QStringLiteral("OFF"));
        EXPECT_EQ(ao().text(Ao::AlarmMode, row), QStringLiteral("Disable"));
        EXPECT_EQ(ao().text(Ao::BreakLine, row), QStringLiteral("Enable"));
        EXPECT_FALSE(ao().cellEditable(Ao::PowerOn, row));
    }
    ASSERT_TRUE(ao().set());
    // Row 2 is the last of the three channels; set() stores range code 49 and fault mode 2, the
    // byte behind the HOLD text.
    EXPECT_EQ(station.ConfigSetting.RangeCode[0][2], 49);
    EXPECT_EQ(station.ConfigSetting.SafeValueMode[0][2], 2);
}

TEST_F(AoPageTest, DefaultOnABipolarRangePresetsZero)
{
    // Unlike the Q-5420AU case above, the defaults keep range 51 on this model and preset 0.0
    // instead of a range's low end.
    placeAo(0, "Q-5420U", 1, 51);
    uploaded();
    pages.openSlot(0);
    ASSERT_TRUE(ao().restoreDefaults());
    EXPECT_EQ(ao().text(Ao::RangeCode, 0), RangeText(51));
    EXPECT_EQ(ao().text(Ao::PowerOn, 0), QStringLiteral("0.0"));
    EXPECT_EQ(ao().text(Ao::Safe, 0), QStringLiteral("0.0"));
}

TEST_F(AoPageTest, AnUnknownModeByteStillSelectsAnItemAndIsKeptWhenLeftAlone)
{
    placeAo(0, "Q-5420A", 1, 49);
    // 7 is none of the mode bytes, yet the fault mode list still shows item 0. Since nothing is
    // edited, set() writes the 7 back unchanged and does not mark the slot for Download.
    station.ConfigReal.SafeValueMode[0][0] = 7;
    uploaded();
    pages.openSlot(0);
    EXPECT_EQ(ao().choice(Ao::FaultMode, 0), 0);
    ASSERT_TRUE(ao().set());
    EXPECT_EQ(station.ConfigSetting.SafeValueMode[0][0], 7);
    EXPECT_FALSE(station.ConfigSetting.DownloadPending[0]);
}

TEST_F(AoPageTest, ARangeChangeRewritesItsRowOnly)
{
    placeAo(0, "Q-5420AU", 2, 49);
    uploaded();
    pages.openSlot(0);
    const QString otherRow = ao().text(Ao::LowAlarm, 1);
    const QStringList items = ao().cell(Ao::RangeCode, 0).items;
    // indexOf gives -1 when the text is not offered, and the assertion catches that before
    // pickChoice.
    const int volts = int(items.indexOf(RangeText(51)));
    ASSERT_GE(volts, 0);
    // Switching row 0 to range 51 resets that row's presets to -10.0 and its low alarm to -11.0,
    // while row 1 keeps its low alarm text.
    ao().pickChoice(Ao::RangeCode, 0, volts);
    EXPECT_EQ(ao().text(Ao::PowerOn, 0), QStringLiteral("-10.0"));
    EXPECT_EQ(ao().text(Ao::Safe, 0), QStringLiteral("-10.0"));
    EXPECT_EQ(ao().text(Ao::LowAlarm, 0), QStringLiteral("-11.0"));
    EXPECT_EQ(ao().text(Ao::LowAlarm, 1), otherRow);
}

TEST_F(AoPageTest, AnOutputValueOutsideTheRangeBecomesTheNominalLow)
{
    placeAo(0, "Q-5420A", 1, 49);
    station.ConfigReal.PowerOnValueMode[0][0] = 1;
    uploaded();
    pages.openSlot(0);
    ao().showValueSubPage();
    // 25 lies outside range 49's 4.0 to 20.0. Leaving the entry returns one message naming the
    // range and replaces the value with 4.0, the range's low end. 12 is inside the range, so it
    // raises no message and is shown with one decimal as 12.0.
    ao().editText(Ao::PowerOn, 0, QStringLiteral("25"));
    const PageMessages messages = ao().leaveEntry(Ao::PowerOn, 0);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first().text, QStringLiteral("IOM 0 Range: ") + RangeText(49));
    EXPECT_EQ(ao().text(Ao::PowerOn, 0), QStringLiteral("4.0"));
    ao().editText(Ao::PowerOn, 0, QStringLiteral("12"));
    EXPECT_TRUE(ao().leaveEntry(Ao::PowerOn, 0).isEmpty());
    EXPECT_EQ(ao().text(Ao::PowerOn, 0), QStringLiteral("12.0"));
    // After this edit, set() marks slot 0 for Download.
    ASSERT_TRUE(ao().set());
    EXPECT_TRUE(station.ConfigSetting.DownloadPending[0]);
}

} // namespace
} // namespace ondrix::test
