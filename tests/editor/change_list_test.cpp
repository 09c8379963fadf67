/*
 * Checks the change list that names what a Download would send. pendingChanges gives, for every
 * slot marked DownloadPending, one ChangeRow per differing value: slot, module, channel (-1 for
 * slot-wide values), field name, old and new text, and command number. A marked slot with no
 * differing value gets a single Rewritten row instead. configurationChanges compares two whole
 * records on every slot regardless of marks. changeRowLine joins a row into seven tab-separated
 * columns that match changeListHeader. Old values come from the controller's copy and new ones
 * from ConfigSetting, each in the units of its own range.
 */
#include "editor/change_list.h"

#include "editor/ai_page_model.h"
#include "editor/common_iom_page_model.h"
#include "editor_fixture.h"

#include <map>

namespace ondrix::test
{
namespace
{

class ChangeListTest : public EditorTest
{
protected:
    // Types a value into an AI box and presses "Set".
    void setAi(int slot, int field, int row, const QString &text)
    {
        ASSERT_EQ(pages.openSlot(slot), ConfigPage::AI);
        PageModel &ai = page(ConfigPage::AI);
        ai.editText(field, row, text);
        // leaveEntry commits the typed text, as the AO tests show, before set() stores it; the
        // messages it returns are dropped here.
        ai.leaveEntry(field, row);
        ASSERT_TRUE(ai.set());
    }
};

TEST_F(ChangeListTest, AnAlarmEditShowsOldAndNewValueInMilliampereWithTheAlarmCommand)
{
    placeAi(1, "Q-5330A", 8);
    uploaded();
    // Row 3's high alarm goes from 22.0 to 21.5 mA. The row carries command 66, and changeRowLine
    // prints the seven fields tab-separated in ChangeRow order.
    setAi(1, AiPageModel::HighAlarm, 3, QStringLiteral("21.5"));
    ASSERT_EQ(station.ConfigSetting.DownloadPending[1], kTrue);

    const std::vector<ChangeRow> rows = pendingChanges(station);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], (ChangeRow{1, QStringLiteral("Q-5330A"), 3, QStringLiteral("High Alarm"),
                                  QStringLiteral("22.0 mA"), QStringLiteral("21.5 mA"), 66}));
    EXPECT_EQ(changeRowLine(rows[0]), QStringLiteral("1\tQ-5330A\t3\tHigh Alarm\t22.0 mA\t21.5 mA\t66"));
    // Header and row have the same number of tabs, so each column lines up under its title.
    EXPECT_EQ(changeListHeader().count(QLatin1Char('\t')), changeRowLine(rows[0]).count(QLatin1Char('\t')));
}

TEST_F(ChangeListTest, APendingSlotWithoutEditsIsListedOnceWithItsReason)
{
    placeAi(0, "Q-5330A2", 16);
    placeAi(3, "Q-5330A", 8);
    // Slot 3's expected module differs from the inserted one, so its Rewritten row says so instead
    // of giving the generic text that slot 0 gets.
    station.ConfigReal.PredefinedModule[3] = QStringLiteral("Q-5330U");
    uploaded();
    station.ConfigSetting.DownloadPending[0] = kTrue;
    station.ConfigSetting.DownloadPending[3] = kTrue;
    const std::vector<ChangeRow> rows = pendingChanges(station);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].slot, 0);
    EXPECT_EQ(rows[0].kind, ChangeKind::Rewritten);
    EXPECT_EQ(rows[0].newValue, QStringLiteral("written again (marked for Download), no value differs"));
    EXPECT_EQ(rows[1].slot, 3);
    EXPECT_EQ(rows[1].kind, ChangeKind::Rewritten);
    EXPECT_EQ(rows[1].newValue,
              QStringLiteral("written in full: the controller expects Q-5330U in this slot, Q-5330A is inserted"));
    // Six tabs: a Rewritten row still fills all seven columns.
    EXPECT_EQ(changeRowLine(rows[1]).count(QLatin1Char('\t')), 6);
}

TEST_F(ChangeListTest, OnlyPendingSlotsAndOnlyCarriedFieldsAreListed)
{
    placeAi(0, "Q-5330A", 8);
    placeAi(2, "Q-5330A", 8);
    uploaded();
    NodeConfig &setting = station.ConfigSetting;
    // Kept in the settings file only, or a command the AI modules are never
    // sent (the filter mode goes to one thermocouple module alone).
    setting.CJCValue[0] = 123;
    setting.PredefinedModule[0] = QStringLiteral("Q-5330A2");
    setting.AIDigitalFilterMode[0] = 1;
    setting.DownloadPending[0] = kTrue;
    // A carried value of a slot nobody marked.
    setting.LowAlarmVal[2][0] = 0;
    // None of slot 0's edits is a value the list carries, so its only row is the Rewritten one.
    // Slot 2's low alarm change stays out of the list until that slot is marked.
    std::vector<ChangeRow> rows = pendingChanges(station);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].kind, ChangeKind::Rewritten) << "slot 0 is written, but no value it is sent differs";

    setting.DownloadPending[2] = kTrue;
    rows = pendingChanges(station);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].slot, 2);
    EXPECT_EQ(rows[1].field, QStringLiteral("Low Alarm"));
    // Raw 0 in slot 2's low alarm reads as 4.0 mA, against the uploaded 2.0 mA.
    EXPECT_EQ(rows[1].oldValue, QStringLiteral("2.0 mA"));
    EXPECT_EQ(rows[1].newValue, QStringLiteral("4.0 mA"));
}

TEST_F(ChangeListTest, ADuplexCopyListsTheOddSlotsChangesToo)
{
    placeAi(4, "Q-5330A", 8);
    placeAi(5, "Q-5330A", 8);
    // Both slots of the pair are duplex. A set() on the even slot 4 also marks slot 5 and gives it
    // the same edit, so both list channel 0 going from 2.0 to 3.0 mA.
    station.ConfigReal.RedundancyToSlot[4] = 1;
    station.ConfigReal.RedundancyToSlot[5] = 1;
    uploaded();
    setAi(4, AiPageModel::LowAlarm, 0, QStringLiteral("3.0"));
    ASSERT_EQ(station.ConfigSetting.DownloadPending[5], kTrue);

    const std::vector<ChangeRow> rows = pendingChanges(station);
    ASSERT_EQ(rows.size(), 2u);
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].slot, int(4 + i));
        EXPECT_EQ(rows[i].channel, 0);
        EXPECT_EQ(rows[i].oldValue, QStringLiteral("2.0 mA"));
        EXPECT_EQ(rows[i].newValue, QStringLiteral("3.0 mA"));
    }
}

TEST_F(ChangeListTest, SlotValuesComeFirstAsChoiceTextsWithoutUnitOrChannel)
{
    placeAi(0, "Q-5330A", 8);
    uploaded();
    NodeConfig &setting = station.ConfigSetting;
    setting.AlarmMode[0] = 0x0002; // channel 1 enabled
    setting.BreakLineFunc[0] = 1;
    setting.DownloadPending[0] = kTrue;

    // The slot-wide break line row comes first, with channel -1 and the choice texts OFF and ON.
    // The alarm mode bitmask becomes one row per changed channel, here channel 1 going from
    // Disable to Enable under command 67.
    const std::vector<ChangeRow> rows = pendingChanges(station);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (ChangeRow{0, QStringLiteral("Q-5330A"), -1, QStringLiteral("Break Line"),
                                  QStringLiteral("OFF"), QStringLiteral("ON"), 17}));
    EXPECT_EQ(rows[1], (ChangeRow{0, QStringLiteral("Q-5330A"), 1, QStringLiteral("Alarm Mode"),
                                  QStringLiteral("Disable"), QStringLiteral("Enable"), 67}));
    // A channel of -1 leaves the third column empty, so two tabs follow the module name.
    EXPECT_EQ(changeRowLine(rows[0]), QStringLiteral("0\tQ-5330A\t\tBreak Line\tOFF\tON\t17"));
}

TEST_F(ChangeListTest, AFileComparesOnEverySlotAndNamesAModuleItDoesNotHave)
{
    placeAi(0, "Q-5330A", 8);
    placeAi(6, "Q-5330A", 8);
    uploaded();
    NodeConfig file = station.ConfigReal; // nothing pending in a file compare
    // Identical records give no rows at all.
    EXPECT_TRUE(configurationChanges(station.ConfigReal, file).empty());

    // Raw 10938 on slot 6 channel 7 lists as 21.5 mA. The module swap on slot 0 gives a Module row
    // with command 0, which changeRowLine prints as an empty last column.
    file.HighAlarmVal[6][7] = 10938;
    file.Module[0] = QStringLiteral("Q-5420A");
    const std::vector<ChangeRow> rows = configurationChanges(station.ConfigReal, file);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (ChangeRow{0, QStringLiteral("Q-5330A"), -1, QStringLiteral("Module"),
                                  QStringLiteral("Q-5330A"), QStringLiteral("Q-5420A"), 0, ChangeKind::Module}));
    EXPECT_EQ(rows[1].slot, 6);
    EXPECT_EQ(rows[1].channel, 7);
    EXPECT_EQ(rows[1].newValue, QStringLiteral("21.5 mA"));
    EXPECT_TRUE(changeRowLine(rows[0]).endsWith(QLatin1String("\tQ-5420A\t")));
}

// An AO channel moved from 0~20 mA to 4~20 mA: the range and every value
// the move gives another meaning, old in the old range's units, new in the
// new range's, although their registers stay.
TEST_F(ChangeListTest, ARangeChangeListsEveryValueItMoves)
{
    placeModule(1, "Q-5420AU");
    NodeConfig &real = station.ConfigReal;
    real.AOChannel[1] = 2;
    for (int ch = 0; ch < 2; ++ch) {
        // Range 48 with every value at raw 0; afterwards only channel 0's setting switches to
        // range 49.
        real.RangeCode[1][ch] = 48;
        real.PowerOnValue[1][ch] = 0;
        real.SafeValue[1][ch] = 0;
        real.LowAlarmVal[1][ch] = 0;
        real.HighAlarmVal[1][ch] = 11000;
    }
    uploaded();
    station.ConfigSetting.RangeCode[1][0] = 49;
    station.ConfigSetting.DownloadPending[1] = kTrue;

    std::map<QString, ChangeRow> byField;
    // Every row must be for channel 0, since channel 1's range did not change; rows are keyed by
    // field name for the checks below.
    for (const ChangeRow &row : pendingChanges(station)) {
        EXPECT_EQ(row.channel, 0) << row.field.toStdString();
        byField[row.field] = row;
    }
    ASSERT_TRUE(byField.count(QStringLiteral("Output Range")));
    EXPECT_EQ(byField[QStringLiteral("Output Range")].command, 64);
    ASSERT_TRUE(byField.count(QStringLiteral("PowerOn Val")));
    // Raw 0 lists as 0.0 mA under the old range and 4.0 mA under the new one: the register stays
    // the same, but its meaning changes. The range row carries command 64 and the power-on value
    // row command 48.
    EXPECT_EQ(byField[QStringLiteral("PowerOn Val")].oldValue, QStringLiteral("0.0 mA"));
    EXPECT_EQ(byField[QStringLiteral("PowerOn Val")].newValue, QStringLiteral("4.0 mA"));
    EXPECT_EQ(byField[QStringLiteral("PowerOn Val")].command, 48);
    ASSERT_TRUE(byField.count(QStringLiteral("Fault Value")));
    EXPECT_EQ(byField[QStringLiteral("Fault Value")].newValue, QStringLiteral("4.0 mA"));
    ASSERT_TRUE(byField.count(QStringLiteral("Low Alarm")));
    EXPECT_EQ(byField[QStringLiteral("Low Alarm")].newValue, QStringLiteral("4.0 mA"));
}

TEST_F(ChangeListTest, ThermocoupleAndRtdValuesAreInDegreesCelsius)
{
    for (const auto &[model, code] : {std::pair{"Q-5340", int16_t(15)}, std::pair{"Q-5310", int16_t(132)}}) {
        SCOPED_TRACE(model);
        // A fresh Station for each model, so the second round does not see the first round's edits
        // or marks.
        station = Station{};
        placeAi(4, model, 2, code);
        uploaded();
        // Raw 0 as channel 1's high alarm; both sides of the one row are printed in degrees
        // Celsius.
        station.ConfigSetting.HighAlarmVal[4][1] = 0;
        station.ConfigSetting.DownloadPending[4] = kTrue;
        const std::vector<ChangeRow> rows = pendingChanges(station);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_TRUE(rows[0].oldValue.endsWith(QStringLiteral(" \u00B0C"))) << rows[0].oldValue.toStdString();
        EXPECT_TRUE(rows[0].newValue.endsWith(QStringLiteral(" \u00B0C"))) << rows[0].newValue.toStdString();
    }
}

// A command no field of the pages names is still listed, by its registers.
TEST_F(ChangeListTest, ACommandWithoutANamedFieldIsListedWithItsRegisters)
{
    placeAi(2, "Q-5350", 2, 15);
    station.ConfigReal.MCUVersion = 301;
    station.ConfigReal.AIFilterAux[2] = 3;
    station.ConfigReal.TransformerSetting[2] = 50;
    uploaded();
    station.ConfigSetting.AIFilterAux[2] = 4;
    station.ConfigSetting.DownloadPending[2] = kTrue;
    const std::vector<ChangeRow> rows = pendingChanges(station);
    ASSERT_EQ(rows.size(), 1u);
    // Command 82 has no field name, so the row is titled by its number and shows its registers.
    // AIFilterAux going from 3 to 4 changes the middle register, TransformerSetting's 50 stays
    // last, and the kind is Registers.
    EXPECT_EQ(rows[0], (ChangeRow{2, QStringLiteral("Q-5350"), -1, QStringLiteral("Command 82"),
                                  QStringLiteral("0 3 50"), QStringLiteral("0 4 50"), 82, ChangeKind::Registers}));
}

// After a Load the station's copy is the file; the list and "Set" compare
// with what the controller holds.
TEST_F(ChangeListTest, TheControllersCopyIsWhatTheListComparesWith)
{
    placeAi(0, "Q-5330A", 8);
    station.ConfigReal.AlarmMode[0] = 0x0003;
    uploaded();
    // ConfigController now holds alarm mode 0x0003, with channels 0 and 1 enabled; the rows below
    // show that the second upload leaves this copy in place.
    station.ConfigController = station.ConfigReal;
    // A file without alarm modes replaces both copies and marks the slot.
    station.ConfigReal.AlarmMode[0] = 0;
    uploaded();
    station.ConfigSetting.DownloadPending[0] = kTrue;
    const std::vector<ChangeRow> rows = pendingChanges(station);
    // Two rows, for channels 0 and 1, each going from the controller's Enable to the setting's
    // Disable.
    ASSERT_EQ(rows.size(), 2u);
    for (int ch = 0; ch < 2; ++ch) {
        EXPECT_EQ(rows[size_t(ch)].channel, ch);
        EXPECT_EQ(rows[size_t(ch)].field, QStringLiteral("Alarm Mode"));
        EXPECT_EQ(rows[size_t(ch)].oldValue, QStringLiteral("Enable"));
        EXPECT_EQ(rows[size_t(ch)].newValue, QStringLiteral("Disable"));
    }

    // "Set" of a value the controller has marks nothing.
    station.ConfigSetting.DownloadPending[0] = kFalse;
    // The bitmask is put back to the controller's, so only the high alarm can differ. 22.0 equals
    // what the controller holds and marks nothing; 21.0 differs and marks slot 0.
    station.ConfigSetting.AlarmMode[0] = 0x0003;
    setAi(0, AiPageModel::HighAlarm, 0, QStringLiteral("22.0"));
    EXPECT_EQ(station.ConfigSetting.DownloadPending[0], kFalse);
    setAi(0, AiPageModel::HighAlarm, 0, QStringLiteral("21.0"));
    EXPECT_EQ(station.ConfigSetting.DownloadPending[0], kTrue);
}

} // namespace
} // namespace ondrix::test
