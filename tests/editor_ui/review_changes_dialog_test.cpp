// The "Review changes..." dialog over a station edited through its pages.
#include "editor/ai_page_model.h"
#include "editor_ui/review_changes_dialog.h"
#include "model/nmt_state.h"
#include "model/record_operations.h"
#include "support/recording_sink.h"
#include "support/scripted_prompter.h"
#include "transfer/download_planner.h"

#include "editor/page_catalog.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace ondrix::test
{
namespace
{

// Every test starts from the state SetUp builds: AI modules in slots 0 and 2, and three edits made
// through the AI page model. Those edits leave slot 0 with one pending change and slot 2 with two.
class ReviewChangesDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int slot : {0, 2})
            placeAi(slot);
        // Copying after both placements and before the edits leaves the edits as the only
        // differences between Setting and Real.
        SetConfig_RealToSetting(station, 0);
        edit(0, AiPageModel::HighAlarm, 3, QStringLiteral("21.5"));
        edit(2, AiPageModel::LowAlarm, 0, QStringLiteral("3.0"));
        edit(2, AiPageModel::LowAlarm, 1, QStringLiteral("3.5"));
    }
    // Writes an eight-channel Q-5330A with range code 7. The raw alarms -1250 and 11250 are what
    // the dialog shows as the old values 2.0 mA and 22.0 mA. It writes Real only, so the caller
    // must copy Real into Setting.
    void placeAi(int slot)
    {
        NodeConfig &real = station.ConfigReal;
        const auto s = size_t(slot);
        real.Module[s] = QStringLiteral("Q-5330A");
        real.ModuleExist[s] = kTrue;
        real.NMTState[s] = NmtState::Operational;
        real.AIChannel[s] = 8;
        for (size_t ch = 0; ch < kUsedChannels; ++ch) {
            real.RangeCode[s][ch] = 7;
            real.LowAlarmVal[s][ch] = -1250;
            real.HighAlarmVal[s][ch] = 11250;
        }
    }
    // Edits one entry the way a user does: the slot must open on the AI page, the text is typed,
    // the entry is left, and set must succeed. A failed ASSERT returns from this helper only.
    void edit(int slot, int field, int row, const QString &text)
    {
        ASSERT_EQ(pages.openSlot(slot), ConfigPage::AI);
        PageModel &ai = *pages.model(ConfigPage::AI);
        ai.editText(field, row, text);
        ai.leaveEntry(field, row);
        ASSERT_TRUE(ai.set());
    }
    // The rows under each slot group, as "Channel|Field|Old|New|Command".
    QMap<int, QStringList> shownRows(const ReviewChangesDialog &dialog) const
    {
        QMap<int, QStringList> rows;
        auto *tree = dialog.findChild<QTreeWidget *>(QStringLiteral("tvwChanges"));
        for (int i = 0; tree && i < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem *group = tree->topLevelItem(i);
            const int slot = group->text(0).section(QLatin1Char(' '), 1, 1).toInt();
            QStringList &texts = rows[slot];
            for (int c = 0; c < group->childCount(); ++c) {
                QStringList cells;
                for (int column = 0; column < tree->columnCount(); ++column)
                    cells << group->child(c)->text(column);
                texts << cells.join(QLatin1Char('|'));
            }
        }
        return rows;
    }
    // Writes a Download of the station would send.
    int plannedWrites()
    {
        DownloadPlanner planner(station, sink, prompter);
        int planned = -1;
        planner.setProgressListener([&planned](int, int total) {
            if (planned < 0)
                planned = total;
        });
        planner.plan(0);
        return planned;
    }
    QPushButton *button(const ReviewChangesDialog &dialog, const char *name) const
    {
        // Returns null when the dialog has no button of that name.
        return dialog.findChild<QPushButton *>(QLatin1String(name));
    }

    Station station;
    ScriptedPrompter prompter;
    RecordingSink sink;
    StationEvents events;
    PageModels pages{{station, prompter, sink, events}};
};

// Every row shows old and new values in mA and the command 66. No slot is chosen at first (-1), so
// Revert stays disabled.
TEST_F(ReviewChangesDialogTest, ListsThePendingChangesBySlot)
{
    ReviewChangesDialog dialog(station);
    const QMap<int, QStringList> expected = {
        {0, {QStringLiteral("Ch3|High Alarm|22.0 mA|21.5 mA|66")}},
        {2,
         {QStringLiteral("Ch0|Low Alarm|2.0 mA|3.0 mA|66"),
          QStringLiteral("Ch1|Low Alarm|2.0 mA|3.5 mA|66")}},
    };
    EXPECT_EQ(shownRows(dialog), expected);
    EXPECT_EQ(dialog.selectedSlot(), -1);
    EXPECT_FALSE(button(dialog, "cmdRevertSlot")->isEnabled()) << "no slot chosen";
    EXPECT_TRUE(button(dialog, "cmdDownload")->isEnabled());
    ASSERT_NE(button(dialog, "cmdClose"), nullptr);
}

TEST_F(ReviewChangesDialogTest, RevertSlotClearsItsMarkAndTheDownloadLeavesItOut)
{
    // Both counts are taken before the dialog exists, so the final check compares against the
    // download as it stood with both slots pending.
    const int bothSlots = plannedWrites();
    const auto slot0Writes = int(downloadSlotCommands(station.ConfigSetting, 0).size());
    // A zero here would let the final subtraction pass without proving that slot 0 was left out.
    ASSERT_GT(slot0Writes, 0);

    ReviewChangesDialog dialog(station);
    QSignalSpy reverted(&dialog, &ReviewChangesDialog::slotsReverted);
    dialog.selectSlot(0);
    ASSERT_EQ(dialog.selectedSlot(), 0);
    // Revert resets slot 0 to its Real values, clears its pending mark, and leaves slot 2 alone.
    // It emits slotsReverted once with the list {0}, and group 0 disappears from the tree.
    button(dialog, "cmdRevertSlot")->click();

    EXPECT_EQ(station.ConfigSetting.DownloadPending[0], kFalse);
    EXPECT_EQ(station.ConfigSetting.HighAlarmVal[0], station.ConfigReal.HighAlarmVal[0]);
    EXPECT_EQ(station.ConfigSetting.DownloadPending[2], kTrue) << "another slot was reverted";
    ASSERT_EQ(reverted.size(), 1);
    EXPECT_EQ(reverted[0][0].value<QList<int>>(), QList<int>{0});
    EXPECT_EQ(shownRows(dialog).keys(), QList<int>{2});

    EXPECT_TRUE(downloadSlotCommands(station.ConfigSetting, 0).empty());
    EXPECT_EQ(plannedWrites(), bothSlots - slot0Writes);
}

// Download emits downloadRequested once, then hides the dialog with the Accepted result.
TEST_F(ReviewChangesDialogTest, DownloadClosesTheDialogAndHandsOver)
{
    ReviewChangesDialog dialog(station);
    dialog.show();
    QSignalSpy download(&dialog, &ReviewChangesDialog::downloadRequested);
    button(dialog, "cmdDownload")->click();
    EXPECT_EQ(download.size(), 1);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(ReviewChangesDialogTest, RevertingADuplexSlotTakesItsCopyAlong)
{
    placeAi(4);
    placeAi(5);
    // The pairing is set in Real before the copy, so ConfigSetting carries it as well.
    station.ConfigReal.RedundancyToSlot[4] = 1;
    station.ConfigReal.RedundancyToSlot[5] = 1;
    SetConfig_RealToSetting(station, 0);
    // Editing slot 4 alone also marks slot 5 pending. Reverting slot 4 then clears both slots and
    // both groups.
    edit(4, AiPageModel::HighAlarm, 0, QStringLiteral("20.5"));
    ASSERT_EQ(station.ConfigSetting.DownloadPending[5], kTrue);

    ReviewChangesDialog dialog(station);
    EXPECT_TRUE(shownRows(dialog).contains(4));
    EXPECT_TRUE(shownRows(dialog).contains(5));
    dialog.selectSlot(4);
    button(dialog, "cmdRevertSlot")->click();
    EXPECT_EQ(station.ConfigSetting.DownloadPending[4], kFalse);
    EXPECT_EQ(station.ConfigSetting.DownloadPending[5], kFalse);
    EXPECT_FALSE(shownRows(dialog).contains(4));
    EXPECT_FALSE(shownRows(dialog).contains(5));
}

} // namespace
} // namespace ondrix::test
