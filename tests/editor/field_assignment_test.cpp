/*
 * Parses text assignments of the form slot.field[channel]=value and applies whole lists of them to
 * a station whose Setting copy starts equal to its Real copy. The parse tests check the accepted
 * forms, and check that each parse error starts with the offending text. The fixture tests then
 * read back ConfigSetting, the DownloadPending marks, the current slot and the sink's log. They
 * expect each slot's values to go through its page's own Set, an even duplex slot to be copied to
 * its odd partner, and a slot to be marked only when a Download would send something different.
 */
#include "editor/field_assignment.h"

#include "editor_fixture.h"

namespace ondrix::test
{
namespace
{

TEST(FieldAssignmentParse, FormsAndMistakes)
{
    // The text splits into the slot before the dot, the field name, the channel in brackets and
    // everything after '=' as the value, which stays text at this stage.
    const AssignmentParse good = parseFieldAssignment(QStringLiteral("0.high-alarm[2]=21.5"));
    ASSERT_TRUE(good.assignment) << good.error.toStdString();
    EXPECT_EQ(good.assignment->slot, 0);
    EXPECT_EQ(good.assignment->field, QStringLiteral("high-alarm"));
    EXPECT_EQ(good.assignment->channel, 2);
    EXPECT_EQ(good.assignment->value, QStringLiteral("21.5"));

    const AssignmentParse page = parseFieldAssignment(QStringLiteral("5.redundancy=Duplex"));
    ASSERT_TRUE(page.assignment);
    // A field without brackets parses with no channel; whether the field needs one is judged only
    // when the list is applied.
    EXPECT_FALSE(page.assignment->channel);
    EXPECT_EQ(page.assignment->value, QStringLiteral("Duplex"));

    const AssignmentParse empty = parseFieldAssignment(QStringLiteral("1.low-alarm[0]="));
    ASSERT_TRUE(empty.assignment);
    EXPECT_TRUE(empty.assignment->value.isEmpty());

    // Refused, in order: no slot, no '=', slot 8, channel 40, an unknown field, a name in other
    // letter case, a slot that is not a number, and a negative channel.
    for (const char *bad :
         {"high-alarm[2]=1", "0.high-alarm[2]", "8.high-alarm[2]=1", "0.high-alarm[40]=1",
          "0.no-such-field=1", "0.High-Alarm[2]=1", "x.high-alarm=1", "0.high-alarm[-1]=1"}) {
        SCOPED_TRACE(bad);
        const AssignmentParse p = parseFieldAssignment(QLatin1String(bad));
        EXPECT_FALSE(p.assignment);
        // Every parse error starts with the whole text as given, so a refusal in a long list
        // points at its own item.
        EXPECT_TRUE(p.error.startsWith(QLatin1String(bad))) << p.error.toStdString();
    }
}

TEST(FieldAssignmentParse, FieldsListingNamesEveryPageAndField)
{
    // Each page line gives the page's control name, its caption in quotes and the models it
    // serves. Each field line, indented two blanks, gives the command-line name, [CH] when the
    // field is per channel, the control it writes, and either its choices joined by '|', number or
    // text.
    const QString listing = fieldsListing();
    for (const char *line :
         {"fmeCAIConf \"Configuration (AI)\": Q-5330U Q-5330A Q-5330A2 Q-5330AH",
          "  low-alarm[CH]  txtCAILowAlarm  number", "  high-alarm[CH]  txtCAIHighAlarm  number",
          "  alarm-mode[CH]  cboCAIAlarmMode  Disable|Enable",
          "  redundancy  CobRedundancyMode  Single|Duplex", "  break-line  CobBreakLineFunc  OFF|ON",
          "fmePIIOMConf \"Configuration (PI)\": Q-5610",
          "  edge-trigger[CH]  cboPITrigMode  Raising|Falling|Dual", "  lpf-interval  txtPILPFInterval  text",
          "fmePOIOMConf \"Configuration (PO)\": Q-5121T", "  basetime[CH]  txtPOReferenceTime  number",
          "  fault-mode[CH]  cboCPOFaultMode  OFF|HOLD"})
        EXPECT_TRUE(listing.contains(QLatin1String(line))) << line << "\n" << listing.toStdString();
    // Names are matched whole, so alarm does not pick out alarm-mode.
    EXPECT_TRUE(isKnownFieldName(QStringLiteral("alarm-mode")));
    EXPECT_FALSE(isKnownFieldName(QStringLiteral("alarm")));
}

class AssignmentTest : public EditorTest
{
protected:
    void SetUp() override
    {
        // Slot 0 has 16 channels and slots 2 and 3 form a duplex pair. Slot 4 holds a module with
        // no configuration page, slot 5 stays empty, and slots 6 and 7 start single. Slot 7's
        // channel 1 high alarm differs from slot 6's, so a later duplex copy shows up.
        placeAi(0, "Q-5330A2", 16);
        placeAi(2, "Q-5330A", 8);
        placeAi(3, "Q-5330A", 8);
        station.ConfigReal.RedundancyToSlot[2] = 1;
        station.ConfigReal.RedundancyToSlot[3] = 1;
        placeModule(4, "Q-5120");
        placeAi(6, "Q-5330A", 8);
        placeAi(7, "Q-5330A", 8);
        station.ConfigReal.HighAlarmVal[7][1] = 100;
        uploaded();
    }
    AssignmentResult apply(const QStringList &texts)
    {
        QList<FieldAssignment> list;
        for (const QString &t : texts) {
            const AssignmentParse p = parseFieldAssignment(t);
            // A text that fails to parse fails the test and is left out, so the rest of the list
            // is still applied as one batch.
            EXPECT_TRUE(p.assignment) << p.error.toStdString();
            if (p.assignment)
                list << *p.assignment;
        }
        return applyFieldAssignments(pages, station, list);
    }
};

TEST_F(AssignmentTest, ValuesGoThroughThePageAndItsSet)
{
    const AssignmentResult r = apply({"0.high-alarm[2]=21.5", "0.alarm-mode[15]=enable", "0.low-alarm[2]=3"});
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // On the fixture's scale 2.0 mA is -1250 and 22.0 mA is 11250, which is 625 counts per mA. So
    // 21.5 mA gives -1250 + 19.5 * 625 = 10937.5, stored as 10938, and 3 mA gives -1250 + 625.
    EXPECT_EQ(station.ConfigSetting.HighAlarmVal[0][2], 10938);
    EXPECT_EQ(station.ConfigSetting.LowAlarmVal[0][2], -625); // 3 mA
    // Enabling the alarm of channel 15 sets bit 15 of the slot's word and leaves every other bit
    // clear.
    EXPECT_EQ(station.ConfigSetting.AlarmMode[0], 0x8000);
    EXPECT_EQ(station.ConfigSetting.DownloadPending[0], kTrue);
    EXPECT_EQ(station.CurrentSlot, 0);
    // Three assignments to one slot are gathered into a single Set, so the success line appears
    // once.
    EXPECT_EQ(sink.logs.filter(QStringLiteral(" Set IOM 0 configuration ok!")).size(), 1) << "one Set";
}

TEST_F(AssignmentTest, TheCommonPageAndThenTheEvenSlot)
{
    // Redundancy is a common-page field and turns slots 6 and 7 into a pair; the high alarm then
    // goes to slot 6 and is copied to 7.
    const AssignmentResult r = apply({"6.redundancy=Duplex", "6.high-alarm[0]=20"});
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const NodeConfig &setting = station.ConfigSetting;
    EXPECT_EQ(setting.RedundancyToSlot[6], 1);
    EXPECT_EQ(setting.RedundancyToSlot[7], 1);
    // Slot 7's channel 1 started at 100, so this equality shows the whole even slot was copied,
    // not only the edited channel.
    EXPECT_EQ(setting.HighAlarmVal[7][1], setting.HighAlarmVal[6][1]);
    EXPECT_EQ(setting.HighAlarmVal[7][0], setting.HighAlarmVal[6][0]) << "the AI page's copy";
    EXPECT_EQ(setting.DownloadPending[6], kTrue);
    EXPECT_EQ(setting.DownloadPending[7], kTrue);
}

TEST_F(AssignmentTest, UnchangedValueMarksNothing)
{
    // Each value equals what is stored already: 22.0 mA is 11250, 2 mA is -1250, and slot 2's
    // break-line is already OFF. No slot may end up marked for Download.
    const AssignmentResult r = apply({"0.high-alarm[0]=22.0", "0.low-alarm[1]=2", "2.break-line=OFF"});
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    for (size_t s = 0; s < kUsedSlots; ++s)
        EXPECT_EQ(station.ConfigSetting.DownloadPending[s], kFalse) << s;
}

// The per-channel break-line bit of the AO and RTD/TC pages and the common
// page's per-slot break-line have names of their own; `fields` lists what
// `set` takes, and picking the range a channel has changes nothing.
class SensorOutputAssignmentTest : public EditorTest
{
protected:
    void SetUp() override
    {
        // Both slots get four channels with every per-channel break-line bit set, 0x000F, so
        // clearing one bit shows in the stored word.
        placeModule(3, "Q-5420AU");
        placeModule(5, "Q-5310");
        NodeConfig &real = station.ConfigReal;
        real.AOChannel[3] = 4;
        real.AIChannel[5] = 4;
        real.CHBreakLineMode[3] = 0x000F;
        real.CHBreakLineMode[5] = 0x000F;
        for (int ch = 0; ch < kUsedChannels; ++ch) {
            real.RangeCode[3][ch] = 49;         // +4.0 To +20.0 mA
            real.PowerOnValue[3][ch] = 2500;    // 8.0 mA
            real.HighAlarmVal[3][ch] = 10000;   // 20.0 mA
            real.RangeCode[5][ch] = 132;        // (Pt100) -200.0 To +850.0 C
            real.UserDefLRange[5][ch] = -4000;
            real.UserDefHRange[5][ch] = 30000;
            real.LowAlarmVal[5][ch] = -3000;
            real.HighAlarmVal[5][ch] = 20000;
        }
        uploaded();
    }
    AssignmentResult apply(const QStringList &texts)
    {
        QList<FieldAssignment> list;
        for (const QString &t : texts) {
            const AssignmentParse p = parseFieldAssignment(t);
            EXPECT_TRUE(p.assignment) << p.error.toStdString();
            if (p.assignment)
                list << *p.assignment;
        }
        return applyFieldAssignments(pages, station, list);
    }
};

TEST_F(SensorOutputAssignmentTest, ThePerChannelBreakLineIsSetByTheNameFieldsLists)
{
    const QString listing = fieldsListing();
    for (const char *line : {"  channel-break-line[CH]  cboCAOPerChBreakLineMode  Disable|Enable",
                             "  channel-break-line[CH]  cboCAISPerChBreakLineMode  Disable|Enable",
                             "  break-line  CobBreakLineFunc  OFF|ON"})
        EXPECT_TRUE(listing.contains(QLatin1String(line))) << line << "\n" << listing.toStdString();
    // No field takes break-line with a channel; using the per-slot name on a channel is refused
    // with a hint that names the per-channel field.
    EXPECT_FALSE(listing.contains(QLatin1String("  break-line[CH]")));
    const AssignmentResult slotName = apply({"3.break-line[0]=Disable"});
    EXPECT_FALSE(slotName.ok);
    EXPECT_TRUE(slotName.error.endsWith(QLatin1String("a channel's is channel-break-line[CH]")))
        << slotName.error.toStdString();

    const AssignmentResult r =
        apply({"3.channel-break-line[0]=Disable", "5.channel-break-line[2]=Disable", "3.break-line=ON"});
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // Disabling channel 0 of 0x000F clears bit 0, giving 0x000E; channel 2 on slot 5 clears bit 2,
    // giving 0x000B.
    EXPECT_EQ(station.ConfigSetting.CHBreakLineMode[3], 0x000E);
    EXPECT_EQ(station.ConfigSetting.CHBreakLineMode[5], 0x000B);
    EXPECT_EQ(station.ConfigSetting.BreakLineFunc[3], 1);
    EXPECT_EQ(station.ConfigSetting.DownloadPending[3], kTrue);
    EXPECT_EQ(station.ConfigSetting.DownloadPending[5], kTrue);
}

TEST_F(SensorOutputAssignmentTest, PickingTheRangeAChannelHasChangesNothing)
{
    // Each range text names the code the channel already has, so the limits that come with a range
    // are not rewritten and both slots stay unmarked.
    const AssignmentResult r = apply({"3.range[0]=+4.0 To +20.0 mA", "5.range[1]=(Pt100) -200.0 To +850.0 C"});
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const NodeConfig &setting = station.ConfigSetting;
    const NodeConfig &real = station.ConfigReal;
    EXPECT_EQ(setting.PowerOnValue[3][0], real.PowerOnValue[3][0]);
    EXPECT_EQ(setting.HighAlarmVal[3][0], real.HighAlarmVal[3][0]);
    EXPECT_EQ(setting.UserDefLRange[5][1], real.UserDefLRange[5][1]);
    EXPECT_EQ(setting.LowAlarmVal[5][1], real.LowAlarmVal[5][1]);
    EXPECT_EQ(setting.HighAlarmVal[5][1], real.HighAlarmVal[5][1]);
    EXPECT_EQ(setting.DownloadPending[3], kFalse);
    EXPECT_EQ(setting.DownloadPending[5], kFalse);

    // Another range still rewrites the row's limits.
    ASSERT_TRUE(apply({"3.range[1]=+0.0 To +20.0 mA"}).ok);
    // Because setting is a reference, it sees this second apply: a different range on channel 1
    // replaces its high alarm and marks slot 3.
    EXPECT_NE(setting.HighAlarmVal[3][1], real.HighAlarmVal[3][1]);
    EXPECT_EQ(setting.DownloadPending[3], kTrue);
}

// One refused batch: the label shown in the trace, the assignment texts, and a part that the error
// must contain.
struct RefusalCase {
    const char *name;
    QStringList assignments;
    const char *error;
};

TEST_F(AssignmentTest, RefusalsNameTheReason)
{
    // Refusals come from the value (range, order, characters, choices), from the slot (empty, no
    // page, odd duplex partner) and from the field (channel limits, read-only, hidden, duplex
    // match).
    const RefusalCase cases[] = {
        {"out of the alarm range",
         {"0.high-alarm[2]=23"},
         "0.high-alarm[2]=23: IOM 0 Alarm Val. Range: 2mA ~ 22mA"},
        {"order", {"0.low-alarm[2]=22"}, "The low alarm value must be small than the high alarm value."},
        {"letters", {"0.low-alarm[2]=abc"}, "the box txtCAILowAlarm_2 does not take the character 'a'"},
        {"no item", {"0.alarm-mode[1]=On"}, "On is not one of: Disable, Enable"},
        {"empty slot", {"5.high-alarm[0]=3"}, "slot 5 holds no module"},
        {"digital input", {"4.high-alarm[0]=3"}, "slot 4 (Q-5120) has no configuration page"},
        {"partner", {"3.high-alarm[0]=3"}, "slot 3 is the duplex partner of slot 2; its page is read-only"},
        {"channel", {"2.high-alarm[8]=3"}, "slot 2 shows channels 0 to 7"},
        {"no channel", {"2.high-alarm=3"}, "high-alarm needs a channel"},
        {"channel on the common page", {"2.redundancy[1]=Single"}, "without a channel"},
        {"read-only", {"0.input-range[0]=+/- 10.0 V"}, "input-range cannot be changed on this page"},
        {"hidden", {"0.filtermode=Enable"}, "filtermode is not shown on this page"},
        {"duplex mismatch", {"4.redundancy=Duplex"}, "Duplex IOM4 & IOM5 not match!!!"},
        {"common row of an empty slot", {"5.break-line=ON"}, "slot 5 holds no module; its row is disabled"},
    };
    // The cases run one after another on the same station. The check after the loop shows that no
    // refusal left any slot marked for Download.
    for (const RefusalCase &c : cases) {
        SCOPED_TRACE(c.name);
        const AssignmentResult r = apply(c.assignments);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.contains(QLatin1String(c.error))) << r.error.toStdString();
    }
    for (size_t s = 0; s < kUsedSlots; ++s)
        EXPECT_EQ(station.ConfigSetting.DownloadPending[s], kFalse) << s;
}

} // namespace
} // namespace ondrix::test
