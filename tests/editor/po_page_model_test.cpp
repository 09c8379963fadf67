/*
 * Tests the pulse output page model through the editor fixture. Each test places a pulse module in
 * ConfigReal, copies it with uploaded() and opens the slot, which fills the page. It then drives
 * the page through editText, leaveEntry, pickChoice, set and restoreDefaults, and reads back the
 * page texts, the editable flags and ConfigSetting. The box values come from the fill of the
 * opened slot, and set() is the call that writes them into ConfigSetting and marks
 * DownloadPending; a failed set writes none of them. placePo and enter keep the setup and the
 * typing of one box short.
 */
#include "editor/po_page_model.h"

#include "editor_fixture.h"
#include "model/range_codes.h"

namespace ondrix::test
{
namespace
{

using Po = PoPageModel;

class PoPageTest : public EditorTest
{
protected:
    // The pulse page is reached through the generic PageModel interface, so every check here goes
    // through the calls any page offers.
    PageModel &po() { return page(ConfigPage::PO); }
    // A pulse output module, every channel PWM at 20 ms, 10 steps of which
    // 5 on, counter 100.
    void placePo(int slot, int16_t channels)
    {
        placeModule(slot, "Q-5121T");
        NodeConfig &real = station.ConfigReal;
        const auto s = size_t(slot);
        real.POChannel[s] = channels;
        // Loops over all kUsedChannels entries whatever `channels` says, so rows beyond the
        // module's channel count still hold PWM data; the Default test relies on row 4 keeping
        // code 98.
        for (size_t ch = 0; ch < kUsedChannels; ++ch) {
            real.RangeCode[s][ch] = 98;
            real.RefTime[s][ch] = 20;
            real.CyclicSteps[s][ch] = 10;
            real.DutySteps[s][ch] = 5;
            real.PWMCount[s][ch] = 100;
        }
    }
    // Types a text into a box and leaves it.
    QString enter(int field, int row, const char *text)
    {
        po().editText(field, row, QLatin1String(text));
        // A message from leaveEntry fails the test but does not stop enter, so the text is still
        // returned.
        EXPECT_TRUE(po().leaveEntry(field, row).isEmpty()) << "the pulse boxes show no message";
        // Returns the text after leaving, so callers see the repaired entry: for example, "3"
        // typed into a time base comes back as "5".
        return po().text(field, row);
    }
};

TEST_F(PoPageTest, OutputModeEnablesTheRowsBoxesAndResetsTheCounter)
{
    placePo(7, 16);
    // Rows 3 and 4 change mode, and row 5 keeps the PWM code 98 from placePo, so the three modes
    // can be checked side by side.
    station.ConfigReal.RangeCode[7][3] = 96; // One Shot
    station.ConfigReal.RangeCode[7][4] = 97; // Continuous
    uploaded();
    ASSERT_EQ(pages.openSlot(7), ConfigPage::PO);
    // The fill enables by the stored mode but keeps every stored value.
    EXPECT_FALSE(po().cellEditable(Po::TimeBase, 3));
    EXPECT_FALSE(po().cellEditable(Po::Counter, 3));
    EXPECT_TRUE(po().cellEditable(Po::Offset, 4));
    EXPECT_FALSE(po().cellEditable(Po::Counter, 4));
    // The Continuous row's counter is locked, yet the fill keeps its stored 100 and does not reset
    // it.
    EXPECT_EQ(po().text(Po::Counter, 4), QStringLiteral("100"));
    EXPECT_TRUE(po().cellEditable(Po::Counter, 5));

    // Unlike the fill, picking Continuous by hand resets the counter text to 0.
    po().pickChoice(Po::OutputMode, 5, Po::Continuous);
    EXPECT_EQ(po().text(Po::Counter, 5), QStringLiteral("0"));
    EXPECT_FALSE(po().cellEditable(Po::Counter, 5));
    EXPECT_TRUE(po().cellEditable(Po::CycleSteps, 5));
    po().pickChoice(Po::OutputMode, 5, Po::Pwm);
    EXPECT_TRUE(po().cellEditable(Po::Counter, 5));
    po().pickChoice(Po::OutputMode, 5, Po::OneShot);
    // One Shot locks all five timing boxes, while the fault mode stays editable.
    for (int f : {Po::TimeBase, Po::CycleSteps, Po::DutySteps, Po::Offset, Po::Counter})
        EXPECT_FALSE(po().cellEditable(f, 5)) << f;
    EXPECT_TRUE(po().cellEditable(Po::FaultMode, 5));

    ASSERT_TRUE(po().set());
    EXPECT_EQ(station.ConfigSetting.RangeCode[7][5], 96);
    // Row 5's counter is 0 from the Continuous pick; row 4 keeps 100 because only a pick resets
    // it.
    EXPECT_EQ(station.ConfigSetting.PWMCount[7][5], 0);
    EXPECT_EQ(station.ConfigSetting.PWMCount[7][4], 100);
    EXPECT_TRUE(sink.logs.last().endsWith(QStringLiteral(" Set PO IOM 7 configuration ok!")));
}

TEST_F(PoPageTest, SetRoundsHalvesToEven)
{
    placePo(7, 16);
    uploaded();
    pages.openSlot(7);
    // Ties go to the even neighbour: 20.5 → 20, 21.5 → 22, 7.5 → 8, 2.5 → 2. Rounding half up
    // would store 21 for 20.5 and 3 for 2.5.
    const struct {
        int field;
        const char *text;
        int stored;
    } cases[] = {{Po::TimeBase, "20.5", 20}, {Po::TimeBase, "21.5", 22}, {Po::CycleSteps, "10.5", 10},
                 {Po::DutySteps, "4.5", 4},  {Po::Offset, "7.5", 8},     {Po::Counter, "2.5", 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // The box keeps the typed fraction; the rounding happens only when set() stores the value.
        EXPECT_EQ(enter(c.field, 0, c.text), QLatin1String(c.text));
        ASSERT_TRUE(po().set());
        const NodeConfig &s = station.ConfigSetting;
        // Picks the ConfigSetting array that belongs to the case's field, with PWMCount as the
        // last branch for Counter.
        const int stored = c.field == Po::TimeBase     ? s.RefTime[7][0]
                           : c.field == Po::CycleSteps ? s.CyclicSteps[7][0]
                           : c.field == Po::DutySteps  ? s.DutySteps[7][0]
                           : c.field == Po::Offset     ? s.OffsetTime[7][0]
                                                       : s.PWMCount[7][0];
        EXPECT_EQ(stored, c.stored);
    }
}

TEST_F(PoPageTest, OffsetAndCounterKeepTheUnsignedRange)
{
    placePo(7, 16);
    // -25536 is 40000 − 65536, the same 16 bits read as signed; the fill shows them unsigned as
    // 40000.
    station.ConfigReal.OffsetTime[7][1] = -25536; // as an older Upload stored 40000
    uploaded();
    pages.openSlot(7);
    EXPECT_EQ(po().text(Po::Offset, 1), QStringLiteral("40000"));
    EXPECT_EQ(enter(Po::Offset, 0, "40000"), QStringLiteral("40000"));
    EXPECT_EQ(enter(Po::Counter, 0, "65535"), QStringLiteral("65535"));
    ASSERT_TRUE(po().set());
    const NodeConfig &s = station.ConfigSetting;
    EXPECT_EQ(s.OffsetTime[7][0], 40000);
    // The cast compares the 16 bits as unsigned, so 65535 matches even when the field holds them
    // signed.
    EXPECT_EQ(uint16_t(s.PWMCount[7][0]), 65535);
    EXPECT_EQ(s.OffsetTime[7][1], 40000) << "left alone: the value the module has";

    // As a Download confirms the slot; the next fill shows it again.
    ASSERT_TRUE(SetConfig_SettingToReal_OneSlot(station, 0, 7));
    // Clearing both boxes makes sure the texts checked after reopening come from the refill and
    // not from leftover entries.
    po().editText(Po::Offset, 0, QString());
    po().editText(Po::Counter, 0, QString());
    ASSERT_EQ(pages.openSlot(7), ConfigPage::PO);
    EXPECT_EQ(po().text(Po::Offset, 0), QStringLiteral("40000"));
    EXPECT_EQ(po().text(Po::Counter, 0), QStringLiteral("65535"));
}

TEST_F(PoPageTest, PulseBoxesRepairEmptyAndOutOfLimitEntries)
{
    placePo(7, 16);
    uploaded();
    pages.openSlot(7);
    const struct {
        int field;
        const char *timeBase; // the row's time base before the entry
        const char *cycle;    // the row's cycle before the entry
        const char *typed;
        const char *left;
    } cases[] = {
        {Po::TimeBase, "20", "10", "", "20"},         {Po::TimeBase, "20", "10", "40000", "30000"},
        {Po::TimeBase, "20", "10", "3", "5"},         {Po::TimeBase, "20", "10", "25.5", "25.5"},
        {Po::CycleSteps, "100", "10", "1000", "655"}, {Po::CycleSteps, "20", "10", "", "2"},
        {Po::CycleSteps, "20", "10", "1", "2"},       {Po::CycleSteps, "0", "10", "40000", "40000"},
        {Po::DutySteps, "100", "655", "900", "655"},  {Po::DutySteps, "20", "10", "", "1"},
        {Po::Offset, "20", "10", "70000", "65535"},   {Po::Offset, "20", "10", "", "0"},
        {Po::Counter, "20", "10", "70000", "65535"},  {Po::Counter, "20", "10", "", "0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " in field " + std::to_string(c.field));
        // The cycle and duty limits depend on the row's time base and cycle, so both are set
        // before each entry.
        po().editText(Po::TimeBase, 2, QLatin1String(c.timeBase));
        po().editText(Po::CycleSteps, 2, QLatin1String(c.cycle));
        EXPECT_EQ(enter(c.field, 2, c.typed), QLatin1String(c.left));
    }
    // Digits, the point and backspace pass the key filter.
    for (QChar key : {QLatin1Char('7'), QLatin1Char('.'), QLatin1Char('\b')})
        EXPECT_TRUE(po().keyAccepted(Po::Offset, key));
    // A minus sign is refused at the keyboard, so a negative value can only arrive by paste.
    for (QChar key : {QLatin1Char('-'), QLatin1Char('a'), QLatin1Char(' ')})
        EXPECT_FALSE(po().keyAccepted(Po::Offset, key));
}

TEST_F(PoPageTest, AValueThatCannotBeStoredFailsTheWholeSet)
{
    placePo(7, 16);
    uploaded();
    pages.openSlot(7);
    // A pasted negative counter: the box has no lower limit.
    enter(Po::TimeBase, 0, "30");
    // The counter box has no lower limit, so -5 stays in it until set.
    EXPECT_EQ(enter(Po::Counter, 1, "-5"), QStringLiteral("-5"));
    EXPECT_FALSE(po().set());
    EXPECT_TRUE(sink.logs.last().endsWith(QStringLiteral(" Set PO IOM 7 configuration error!!")));
    // Row 0's valid time base of 30 is not stored either: one bad value fails the whole set.
    EXPECT_EQ(station.ConfigSetting.RefTime[7][0], 20);
    EXPECT_EQ(station.ConfigSetting.DownloadPending[7], 0);
    // The buttons stay enabled, so the user can correct the entry and set again.
    EXPECT_TRUE(po().buttonsEnabled());
}

TEST_F(PoPageTest, DefaultRewritesTheRowsInUseAndStoresNothing)
{
    // Only 4 channels, so Default should touch rows 0 to 3 only.
    placePo(7, 4);
    uploaded();
    pages.openSlot(7);
    // Cleared so that the check at the end sees only what Default reports.
    sink.statuses.clear();
    ASSERT_TRUE(po().restoreDefaults());
    EXPECT_EQ(prompter.records.last().text,
              QStringLiteral("Would you want to set IOM parameters to default setting"));
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(po().text(Po::OutputMode, row), RangeText(96));
        EXPECT_EQ(po().text(Po::TimeBase, row), QStringLiteral("20"));
        EXPECT_EQ(po().text(Po::CycleSteps, row), QStringLiteral("2"));
        EXPECT_EQ(po().text(Po::DutySteps, row), QStringLiteral("0"));
        EXPECT_EQ(po().text(Po::Counter, row), QStringLiteral("0"));
        EXPECT_EQ(po().text(Po::FaultMode, row), QStringLiteral("HOLD"));
        // Default picks One Shot, which locks the time base.
        EXPECT_FALSE(po().cellEditable(Po::TimeBase, row));
    }
    // Row 15 stays shown although the module has 4 channels; rows beyond the module are shown but
    // not editable.
    EXPECT_TRUE(po().rowShown(15));
    EXPECT_FALSE(po().cellEditable(Po::OutputMode, 4)) << "a row beyond the module";
    // ConfigSetting still holds the values from before Default until set() runs.
    EXPECT_EQ(station.ConfigSetting.RefTime[7][0], 20);
    EXPECT_EQ(station.ConfigSetting.CyclicSteps[7][0], 10);
    EXPECT_TRUE(sink.statuses.isEmpty());

    ASSERT_TRUE(po().set());
    EXPECT_EQ(station.ConfigSetting.RangeCode[7][0], 96);
    // The HOLD fault mode is stored as 2.
    EXPECT_EQ(station.ConfigSetting.SafeValueMode[7][3], 2);
    // Row 4 lies beyond the 4 channels and keeps placePo's PWM code 98.
    EXPECT_EQ(station.ConfigSetting.RangeCode[7][4], 98);
    EXPECT_EQ(station.ConfigSetting.DownloadPending[7], kTrue);
}

TEST_F(PoPageTest, DuplexPartnerIsReadOnlyAndTheEvenSlotCopiesToIt)
{
    placePo(6, 16);
    placePo(7, 16);
    // Both copies marking redundancy make slots 6 and 7 a duplex pair.
    station.ConfigReal.RedundancyToSlot[6] = 1;
    station.ConfigReal.RedundancyToSlot[7] = 1;
    uploaded();
    pages.openSlot(7);
    // The odd slot of the pair is shown read-only, with no working buttons.
    EXPECT_TRUE(po().readOnly());
    EXPECT_FALSE(po().buttonsEnabled());
    EXPECT_FALSE(po().cellEditable(Po::Counter, 0));

    pages.openSlot(6);
    EXPECT_EQ(enter(Po::Offset, 3, "40000"), QStringLiteral("40000"));
    ASSERT_TRUE(po().set());
    // Setting the even slot also writes its values to the odd partner.
    EXPECT_EQ(station.ConfigSetting.OffsetTime[7][3], 40000);
}

} // namespace
} // namespace ondrix::test
