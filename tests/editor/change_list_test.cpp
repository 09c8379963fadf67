#include "editor/change_list.h"

#include "editor/ai_page_model.h"
#include "editor/common_iom_page_model.h"
#include "editor_fixture.h"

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
        ai.leaveEntry(field, row);
        ASSERT_TRUE(ai.set());
    }
};

TEST_F(ChangeListTest, AnAlarmEditShowsOldAndNewValueInMilliampereWithTheAlarmCommand)
{
    placeAi(1, "Q-5330A", 8);
    uploaded();
    setAi(1, AiPageModel::HighAlarm, 3, QStringLiteral("21.5"));
    ASSERT_EQ(station.ConfigSetting.DownloadPending[1], kTrue);

    const std::vector<ChangeRow> rows = pendingChanges(station);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], (ChangeRow{1, QStringLiteral("Q-5330A"), 3, QStringLiteral("High Alarm"),
                                  QStringLiteral("22.0 mA"), QStringLiteral("21.5 mA"), 66}));
    EXPECT_EQ(changeRowLine(rows[0]), QStringLiteral("1\tQ-5330A\t3\tHigh Alarm\t22.0 mA\t21.5 mA\t66"));
    EXPECT_EQ(changeListHeader().count(QLatin1Char('\t')), changeRowLine(rows[0]).count(QLatin1Char('\t')));
}

TEST_F(ChangeListTest, AStationWithoutEditsHasNoChangesEvenWithEverySlotPending)
{
    placeAi(0, "Q-5330A2", 16);
    placeAi(3, "Q-5330A", 8);
    uploaded();
    for (auto &pending : station.ConfigSetting.DownloadPending)
        pending = kTrue;
    EXPECT_TRUE(pendingChanges(station).empty());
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
    EXPECT_TRUE(pendingChanges(station).empty());

    setting.DownloadPending[2] = kTrue;
    const std::vector<ChangeRow> rows = pendingChanges(station);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].slot, 2);
    EXPECT_EQ(rows[0].field, QStringLiteral("Low Alarm"));
    EXPECT_EQ(rows[0].oldValue, QStringLiteral("2.0 mA"));
    EXPECT_EQ(rows[0].newValue, QStringLiteral("4.0 mA"));
}

TEST_F(ChangeListTest, ADuplexCopyListsTheOddSlotsChangesToo)
{
    placeAi(4, "Q-5330A", 8);
    placeAi(5, "Q-5330A", 8);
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

    const std::vector<ChangeRow> rows = pendingChanges(station);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (ChangeRow{0, QStringLiteral("Q-5330A"), -1, QStringLiteral("Break Line"),
                                  QStringLiteral("OFF"), QStringLiteral("ON"), 17}));
    EXPECT_EQ(rows[1], (ChangeRow{0, QStringLiteral("Q-5330A"), 1, QStringLiteral("Alarm Mode"),
                                  QStringLiteral("Disable"), QStringLiteral("Enable"), 67}));
    EXPECT_EQ(changeRowLine(rows[0]), QStringLiteral("0\tQ-5330A\t\tBreak Line\tOFF\tON\t17"));
}

TEST_F(ChangeListTest, AFileComparesOnEverySlotAndNamesAModuleItDoesNotHave)
{
    placeAi(0, "Q-5330A", 8);
    placeAi(6, "Q-5330A", 8);
    uploaded();
    NodeConfig file = station.ConfigReal; // nothing pending in a file compare
    EXPECT_TRUE(configurationChanges(station.ConfigReal, file).empty());

    file.HighAlarmVal[6][7] = 10938;
    file.Module[0] = QStringLiteral("Q-5420A");
    const std::vector<ChangeRow> rows = configurationChanges(station.ConfigReal, file);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (ChangeRow{0, QStringLiteral("Q-5330A"), -1, QStringLiteral("Module"),
                                  QStringLiteral("Q-5330A"), QStringLiteral("Q-5420A"), 0}));
    EXPECT_EQ(rows[1].slot, 6);
    EXPECT_EQ(rows[1].channel, 7);
    EXPECT_EQ(rows[1].newValue, QStringLiteral("21.5 mA"));
    EXPECT_TRUE(changeRowLine(rows[0]).endsWith(QLatin1String("\tQ-5420A\t")));
}

} // namespace
} // namespace ondrix::test
