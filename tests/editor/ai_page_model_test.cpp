/*
 * Tests AiPageModel, the editor page for analog input modules, through the EditorTest fixture.
 * Each test places modules into station.ConfigReal with placeAi, calls uploaded(), and opens a
 * slot with pages.openSlot, which returns the page the slot gets. Typing is modelled as editText
 * followed by leaveEntry, which checks the entry and returns message boxes. set() asks the
 * prompter a question, then writes changed values into station.ConfigSetting, marks
 * DownloadPending, logs through the sink and emits slotStored. The shown pairs map raw values to
 * mA at 625 raw per mA: 10000 is 20.0, 10938 is 21.5 and 11250 is 22.0.
 */
#include "editor/ai_page_model.h"

#include "editor_fixture.h"

namespace ondrix::test
{
namespace
{

// Short names for the field indices the page's cell, text and entry methods take.
constexpr int kLow = AiPageModel::LowAlarm;
constexpr int kHigh = AiPageModel::HighAlarm;
constexpr int kMode = AiPageModel::AlarmMode;
constexpr int kRange = AiPageModel::RangeCode;
constexpr int kFilter = AiPageModel::FilterMode;

class AiPageTest : public EditorTest
{
protected:
    // Valid only after openSlot has returned ConfigPage::AI, because the cast assumes the current
    // page is the AI page.
    AiPageModel &ai() { return static_cast<AiPageModel &>(page(ConfigPage::AI)); }
    // Types a text into a box and leaves it; the boxes the rule asks for.
    QStringList enter(int field, int row, const QString &text)
    {
        // The text is typed first and checked only when the box is left, as in the dialog.
        ai().editText(field, row, text);
        QStringList texts;
        // Keeps only the texts of the returned boxes, so cases compare plain string lists.
        for (const PageMessage &m : ai().leaveEntry(field, row))
            texts << m.text;
        return texts;
    }
};

TEST_F(AiPageTest, FillShowsAlarmsWithOneDecimalAndTheRowsOfTheModule)
{
    placeAi(0, "Q-5330A2", 16);
    // Bits 0 and 2 of 0x0005 show channels 0 and 2 as Enable and channel 1 as Disable; 10938 raw
    // shows as 21.5.
    station.ConfigReal.AlarmMode[0] = 0x0005;
    station.ConfigReal.HighAlarmVal[0][3] = 10938;
    placeAi(2, "Q-5330A", 5);
    uploaded();

    // Sixteen channels need the second tab, and the first tab is captioned Ch0~Ch7.
    ASSERT_EQ(pages.openSlot(0), ConfigPage::AI);
    EXPECT_EQ(ai().rowsInUse(), 16);
    EXPECT_EQ(ai().layout().firstTabCaption, QStringLiteral("Ch0~Ch7"));
    EXPECT_TRUE(ai().layout().secondTabShown);
    EXPECT_EQ(ai().text(kLow, 15), QStringLiteral("2.0"));
    EXPECT_EQ(ai().text(kHigh, 3), QStringLiteral("21.5"));
    EXPECT_EQ(ai().text(kMode, 0), QStringLiteral("Enable"));
    EXPECT_EQ(ai().text(kMode, 1), QStringLiteral("Disable"));
    EXPECT_EQ(ai().text(kMode, 2), QStringLiteral("Enable"));
    EXPECT_EQ(ai().text(kRange, 0), QStringLiteral("+4.0 ~ 20.0 mA"));
    // The range combo lists 7 choices but cannot be edited.
    EXPECT_EQ(ai().cell(kRange, 0).items.size(), 7);
    EXPECT_FALSE(ai().cellEditable(kRange, 0)) << "the input range is never changed here";
    EXPECT_TRUE(ai().cellEditable(kHigh, 15));
    // This module shows no filter combo, and the hidden combo has no selection (-1).
    EXPECT_FALSE(ai().cell(kFilter).shown);
    EXPECT_EQ(ai().choice(kFilter), -1);
    EXPECT_FALSE(ai().readOnly());

    // Five channels fit on one tab captioned Ch0~Ch4; rows from 5 on are hidden and cannot be
    // edited.
    ASSERT_EQ(pages.openSlot(2), ConfigPage::AI);
    EXPECT_EQ(ai().rowsInUse(), 5);
    EXPECT_EQ(ai().layout().firstTabCaption, QStringLiteral("Ch0~Ch4"));
    EXPECT_FALSE(ai().layout().secondTabShown);
    EXPECT_TRUE(ai().rowShown(4));
    EXPECT_FALSE(ai().rowShown(5));
    EXPECT_FALSE(ai().cellEditable(kLow, 5));
}

TEST_F(AiPageTest, AChannelCountFromAFileIsClampedToTheRowsOfThePage)
{
    placeAi(0, "Q-5330A2", 16);
    uploaded();
    // Changed after the upload, the count of 32000 is cut to the page's 16 rows, and an unchanged
    // set leaves the pending mark off.
    station.ConfigReal.AIChannel[0] = 32000;
    ASSERT_EQ(pages.openSlot(0), ConfigPage::AI);
    EXPECT_EQ(ai().rowsInUse(), 16);
    ASSERT_TRUE(ai().set());
    EXPECT_EQ(station.ConfigSetting.DownloadPending[0], kFalse);
}

TEST_F(AiPageTest, UnchangedSetKeepsRawValuesAndThePendingMark)
{
    placeAi(0, "Q-5330A", 8);
    // 10001 shows as 20.0 and would come back as 10000.
    station.ConfigReal.HighAlarmVal[0][1] = 10001;
    station.ConfigReal.AIDigitalFilterMode[0] = 1;
    uploaded();
    // Whether the mark was off or on, an unchanged set keeps both the raw values and the mark as
    // they were.
    for (int16_t pending : {kFalse, kTrue}) {
        SCOPED_TRACE(pending);
        station.ConfigSetting.DownloadPending[0] = pending;
        pages.openSlot(0);
        EXPECT_EQ(ai().text(kHigh, 1), QStringLiteral("20.0"));
        ASSERT_TRUE(ai().set());
        EXPECT_EQ(station.ConfigSetting.HighAlarmVal[0][1], 10001);
        EXPECT_EQ(station.ConfigSetting.AIDigitalFilterMode[0], 1) << "the hidden combo has no selection";
        EXPECT_EQ(station.ConfigSetting.DownloadPending[0], pending);
    }
    // Leaving the box without typing rewrites nothing either.
    pages.openSlot(0);
    // Typing back the shown text counts as no entry: no box appears, and 10001 is not rounded to
    // 10000.
    EXPECT_TRUE(enter(kHigh, 1, QStringLiteral("20.0")).isEmpty());
    ai().set();
    EXPECT_EQ(station.ConfigSetting.HighAlarmVal[0][1], 10001);
}

TEST_F(AiPageTest, SetStoresAChangedAlarmAndMarksTheSlot)
{
    placeAi(3, "Q-5330A", 8);
    uploaded();
    pages.openSlot(3);
    // Counts slotStored emissions; each carries the slot number.
    QSignalSpy stored(&events, &StationEvents::slotStored);
    EXPECT_TRUE(enter(kHigh, 2, QStringLiteral("21.5")).isEmpty());
    // Choosing Enable for row 6 sets bit 6, which gives 0x40 because the other rows stay disabled.
    ai().pickChoice(kMode, 6, 1);
    ASSERT_TRUE(ai().set());

    // 21.5 mA is stored as 10938 raw.
    EXPECT_EQ(station.ConfigSetting.HighAlarmVal[3][2], 10938);
    EXPECT_EQ(station.ConfigSetting.AlarmMode[3], 0x40);
    EXPECT_EQ(station.ConfigSetting.DownloadPending[3], kTrue);
    ASSERT_EQ(prompter.records.size(), 1);
    EXPECT_EQ(prompter.records[0].title, QStringLiteral("Tool Operation"));
    EXPECT_EQ(prompter.records[0].text, QStringLiteral("Would you want to modify IOM parameters?"));
    ASSERT_EQ(sink.logs.size(), 1);
    EXPECT_TRUE(sink.logs[0].endsWith(QStringLiteral(" Set IOM 3 configuration ok!")))
        << sink.logs[0].toStdString();
    // The log row is the text after an eight-character time and a space, so only the lengths are
    // compared.
    EXPECT_EQ(sink.logs[0].size(), QStringLiteral("hh:mm:ss Set IOM 3 configuration ok!").size());
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0][0].toInt(), 3);
}

TEST_F(AiPageTest, NoAtTheQuestionStoresNothing)
{
    placeAi(0, "Q-5330A", 8);
    uploaded();
    pages.openSlot(0);
    enter(kHigh, 0, QStringLiteral("12"));
    // A queued No makes set return false; the setting keeps the default 11250 and no status is
    // shown.
    prompter.answers.push_back(PromptAnswer::No);
    EXPECT_FALSE(ai().set());
    EXPECT_EQ(station.ConfigSetting.HighAlarmVal[0][0], 11250);
    EXPECT_TRUE(sink.statuses.isEmpty());
}

TEST_F(AiPageTest, FilterModeIsStoredOnlyAfterDefaultAndNeverMarksTheSlot)
{
    placeAi(0, "Q-5330A", 8);
    station.ConfigReal.AIDigitalFilterMode[0] = 1;
    uploaded();
    pages.openSlot(0);
    // Only defaults give the hidden filter a selection (Disable); set then stores 0 but leaves
    // DownloadPending off.
    ASSERT_TRUE(ai().restoreDefaults());
    EXPECT_EQ(ai().text(kFilter), QStringLiteral("Disable"));
    ASSERT_TRUE(ai().set());
    EXPECT_EQ(station.ConfigSetting.AIDigitalFilterMode[0], 0);
    EXPECT_EQ(station.ConfigSetting.DownloadPending[0], kFalse)
        << "no Download command of a Q-5330A carries the filter mode";
}

TEST_F(AiPageTest, DefaultRewritesThePageOnly)
{
    placeAi(0, "Q-5330A", 8);
    station.ConfigReal.LowAlarmVal[0][4] = 0;
    station.ConfigReal.AlarmMode[0] = 0xFF;
    // Range code 13 has no alarm limits, so its stored value survives defaults and set.
    placeAi(2, "Q-5330A", 8, 13); // a code without limits
    station.ConfigReal.HighAlarmVal[2][0] = 777;
    uploaded();
    pages.openSlot(0);
    // Defaults rewrite only the page texts: ConfigSetting keeps 0 and 0xFF until set, and the
    // result is a status, not a log row.
    ASSERT_TRUE(ai().restoreDefaults());
    EXPECT_EQ(prompter.records.last().text,
              QStringLiteral("Would you want to set IOM parameters to default setting?"));
    EXPECT_EQ(ai().text(kLow, 4), QStringLiteral("2.0"));
    EXPECT_EQ(ai().text(kHigh, 4), QStringLiteral("22.0"));
    EXPECT_EQ(ai().text(kMode, 4), QStringLiteral("Disable"));
    EXPECT_EQ(station.ConfigSetting.LowAlarmVal[0][4], 0);
    EXPECT_EQ(station.ConfigSetting.AlarmMode[0], 0xFF);
    ASSERT_FALSE(sink.statuses.isEmpty());
    EXPECT_TRUE(sink.statuses.last().endsWith(QStringLiteral(" Set IOM default value OK!!")));
    EXPECT_TRUE(sink.logs.isEmpty());

    pages.openSlot(2);
    ai().restoreDefaults();
    EXPECT_EQ(ai().text(kHigh, 0), QStringLiteral("777.0")) << "no limits: the stored value stays";
    ai().set();
    EXPECT_EQ(station.ConfigSetting.HighAlarmVal[2][0], 777);
}

// Each case gives the row's low and high texts before the entry, the field typed into, the typed
// text, the text left in that box and the boxes expected.
struct RuleCase {
    const char *name;
    int field;
    const char *lowText;  // the row's low box before
    const char *highText; // the row's high box before
    const char *typed;
    const char *result;
    QStringList messages;
};

TEST_F(AiPageTest, AlarmEntryRules)
{
    const QString range = QStringLiteral("IOM 0 Alarm Val. Range: 2mA ~ 22mA");
    const QString lowOrder = QStringLiteral(" The low alarm value must be small than the high alarm value.");
    const QString highOrder =
        QStringLiteral(" The high alarm value must be bigger than the low alarm value.");
    const auto noNumber = [&range](const char *text) {
        return QStringLiteral("\"%1\" is not a number. ").arg(QLatin1String(text)) + range;
    };
    // Step 1 checks that the entry is a number within 2 to 22 mA, otherwise it restores the old
    // text. Step 2 compares it with the other box of the row, so a low of 1 becomes 2.0, which is
    // not below a high of 2.0, and both messages appear. An entry of 21.55 is shown rounded to
    // 21.6, and " 21xyz" is quoted trimmed.
    const RuleCase cases[] = {
        {"low in range", kLow, "2.0", "22.0", "3", "3.0", {}},
        {"low below the limit", kLow, "2.0", "22.0", "1", "2.0", {range}},
        {"high above the limit", kHigh, "2.0", "22.0", "23", "22.0", {range}},
        {"low above the high", kLow, "2.0", "10.0", "15", "2.0", {lowOrder}},
        {"high below the low", kHigh, "12.0", "22.0", "10", "22.0", {highOrder}},
        {"empty", kLow, "2.0", "22.0", "", "2.0", {range}},
        // Text that is no number says so, however much of it looks like one.
        {"pasted letters", kLow, "2.0", "22.0", "abc", "2.0", {noNumber("abc")}},
        {"number with letters", kHigh, "2.0", "22.0", "12abc", "22.0", {noNumber("12abc")}},
        {"in range with letters", kHigh, "2.0", "22.0", " 21xyz", "22.0", {noNumber("21xyz")}},
        // The replacement of step 1 meets the order test of step 2.
        {"both steps", kLow, "2.0", "2.0", "1", "2.0", {range, lowOrder}},
        {"equal values", kHigh, "5.0", "22.0", "5", "22.0", {highOrder}},
        {"two decimals", kHigh, "2.0", "22.0", "21.55", "21.6", {}},
    };
    placeAi(0, "Q-5330A", 8);
    uploaded();
    for (const RuleCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Reopening the slot resets the page for each case; the row's boxes are then set without
        // leaving them, so they raise no checks.
        pages.openSlot(0);
        ai().editText(kLow, 1, QLatin1String(c.lowText));
        ai().editText(kHigh, 1, QLatin1String(c.highText));
        EXPECT_EQ(enter(c.field, 1, QLatin1String(c.typed)), c.messages);
        EXPECT_EQ(ai().text(c.field, 1), QLatin1String(c.result));
    }
    // Leaving an unchanged box gives nothing, while a refused entry of 0 gives one critical
    // "Detail Set Error" box.
    const PageMessages boxes = ai().leaveEntry(kLow, 2);
    EXPECT_TRUE(boxes.isEmpty());
    ai().editText(kLow, 2, QStringLiteral("0"));
    const PageMessages refused = ai().leaveEntry(kLow, 2);
    ASSERT_EQ(refused.size(), 1);
    EXPECT_EQ(refused[0].title, QStringLiteral("Detail Set Error"));
    EXPECT_EQ(refused[0].icon, PromptIcon::Critical);
}

TEST_F(AiPageTest, ACodeWithoutLimitsShowsTheStoredValueAndRefusesEntries)
{
    // Code 13 has a range of 0mA to 0mA, so the stored 32767 is shown as it is and any typed value
    // is refused.
    placeAi(1, "Q-5330A", 8, 13);
    station.ConfigReal.HighAlarmVal[1][0] = 32767;
    uploaded();
    pages.openSlot(1);
    EXPECT_EQ(ai().text(kHigh, 0), QStringLiteral("32767.0"));
    EXPECT_TRUE(enter(kHigh, 0, QStringLiteral("32767.0")).isEmpty()) << "leaving it alone is no entry";
    EXPECT_EQ(enter(kHigh, 0, QStringLiteral("5")),
              QStringList{QStringLiteral("IOM 1 Alarm Val. Range: 0mA ~ 0mA")});
    EXPECT_EQ(ai().text(kHigh, 0), QStringLiteral("32767.0"));
    ASSERT_TRUE(ai().set());
    EXPECT_EQ(station.ConfigSetting.HighAlarmVal[1][0], 32767) << "not the 0 the conversion gives";
    EXPECT_EQ(station.ConfigSetting.DownloadPending[1], kFalse);
}

TEST_F(AiPageTest, AValueThatCannotBeStoredStoresNothingAndSaysSo)
{
    placeAi(0, "Q-5330A", 8);
    station.ConfigReal.RangeCode[0][5] = 13;
    uploaded();
    pages.openSlot(0);
    // Row 0 holds a valid change that must not be stored once another row fails.
    ai().editText(kHigh, 0, QStringLiteral("12.0"));
    // Typed without leaving the box: a value a code without limits cannot take.
    ai().editText(kHigh, 5, QStringLiteral("3"));
    // set checks every row, including one whose box was never left, and refuses the whole page
    // with an error log row.
    EXPECT_FALSE(ai().set());
    EXPECT_EQ(station.ConfigSetting.HighAlarmVal[0][0], 11250) << "nothing of the page was stored";
    EXPECT_EQ(station.ConfigSetting.DownloadPending[0], kFalse);
    ASSERT_EQ(sink.logs.size(), 1);
    EXPECT_TRUE(sink.logs[0].endsWith(QStringLiteral(" Set AI IOM 0 configuration error!!")));
}

TEST_F(AiPageTest, KeyFilterAndEnter)
{
    placeAi(0, "Q-5330A", 5);
    uploaded();
    pages.openSlot(0);
    // Digits, the point, the minus sign and backspace are let through; letters, plus, space, e and
    // comma are not.
    for (QChar c : QStringLiteral("0123456789.-\b"))
        EXPECT_TRUE(ai().keyAccepted(kLow, c)) << int(c.unicode());
    for (QChar c : QStringLiteral("a+ e,"))
        EXPECT_FALSE(ai().keyAccepted(kHigh, c)) << int(c.unicode());
    // Enter moves to the next row, and from the last row in use (4) it goes back to row 0; the
    // mode field has no Enter target.
    EXPECT_EQ(ai().enterTarget(kLow, 2), 3);
    EXPECT_EQ(ai().enterTarget(kLow, 4), 0) << "the last row in use goes back to row 0";
    EXPECT_EQ(ai().enterTarget(kHigh, 4), 0);
    EXPECT_FALSE(ai().enterTarget(kMode, 0));
}

TEST_F(AiPageTest, APartnerSlotIsReadOnly)
{
    placeAi(2, "Q-5330A", 8);
    placeAi(3, "Q-5330A", 8);
    // A set RedundancyToSlot on slot 2 makes slot 3 its partner, so slot 3 is filled but cannot be
    // edited, and set and defaults return false without a question.
    station.ConfigReal.RedundancyToSlot[2] = 1;
    uploaded();
    ASSERT_EQ(pages.openSlot(3), ConfigPage::AI);
    EXPECT_TRUE(ai().readOnly());
    EXPECT_FALSE(ai().buttonsEnabled());
    for (int f : {kLow, kHigh, kMode})
        for (int row = 0; row < 8; ++row)
            EXPECT_FALSE(ai().cellEditable(f, row));
    EXPECT_EQ(ai().text(kHigh, 0), QStringLiteral("22.0")) << "filled all the same";
    EXPECT_FALSE(ai().set());
    EXPECT_FALSE(ai().restoreDefaults());
    EXPECT_TRUE(prompter.records.isEmpty());

    pages.openSlot(2);
    EXPECT_FALSE(ai().readOnly());
}

TEST_F(AiPageTest, SetOnTheEvenSlotOfAPairCopiesItToThePartner)
{
    placeAi(2, "Q-5330A", 8);
    placeAi(3, "Q-5330A", 8);
    // With both slots marked and the same module, set on slot 2 copies its values to slot 3 and
    // marks slot 3 pending.
    station.ConfigReal.RedundancyToSlot[2] = 1;
    station.ConfigReal.RedundancyToSlot[3] = 1;
    uploaded();
    pages.openSlot(2);
    enter(kHigh, 0, QStringLiteral("20"));
    ASSERT_TRUE(ai().set());
    EXPECT_EQ(station.ConfigSetting.HighAlarmVal[3][0], station.ConfigSetting.HighAlarmVal[2][0]);
    EXPECT_EQ(station.ConfigSetting.DownloadPending[3], kTrue);

    // Different modules: no copy.
    placeAi(5, "Q-5330A", 8);
    // A Q-5330U in slot 4 and a Q-5330A in slot 5 are different modules, so slot 5 keeps 11250.
    placeAi(4, "Q-5330U", 8);
    station.ConfigReal.RedundancyToSlot[4] = 1;
    uploaded();
    pages.openSlot(4);
    enter(kHigh, 0, QStringLiteral("20"));
    ai().set();
    EXPECT_EQ(station.ConfigSetting.HighAlarmVal[5][0], 11250);
}

TEST_F(AiPageTest, AModuleWithoutChannelsStoresNothingButStillCopies)
{
    placeAi(0, "Q-5330A", 0);
    placeAi(1, "Q-5330A", 0);
    station.ConfigReal.RedundancyToSlot[0] = 1;
    station.ConfigReal.HighAlarmVal[1][0] = 5;
    uploaded();
    ASSERT_EQ(pages.openSlot(0), ConfigPage::AI);
    EXPECT_EQ(ai().rowsInUse(), 0);
    // With no rows, set reports nothing, yet the partner copy still replaces slot 1's 5 with slot
    // 0's 11250.
    EXPECT_TRUE(ai().set());
    EXPECT_TRUE(sink.statuses.isEmpty()) << "nothing reported";
    EXPECT_EQ(station.ConfigSetting.HighAlarmVal[1][0], 11250) << "the copy ran";
}

TEST_F(AiPageTest, SlotsWithoutAnAiPage)
{
    // A module of another kind, an AI module whose NMTState is BootUpDone, and an empty slot all
    // open NoModule.
    placeModule(4, "Q-5120");
    placeAi(5, "Q-5330A", 8);
    station.ConfigReal.NMTState[5] = NmtState::BootUpDone;
    uploaded();
    EXPECT_EQ(pages.openSlot(4), ConfigPage::NoModule);
    EXPECT_EQ(pages.openSlot(5), ConfigPage::NoModule) << "not reported running";
    EXPECT_EQ(pages.openSlot(6), ConfigPage::NoModule);
}

} // namespace
} // namespace ondrix::test
