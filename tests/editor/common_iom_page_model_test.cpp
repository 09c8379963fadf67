/*
 * Exercises the common IOM page, whose rows are slots, with a duplex column and a break-line
 * column. pick finds an item by its text, picks it, and returns the messages pickChoice raises as
 * "title: text" strings. duplexColumn reads the duplex text of every row. The tests check what the
 * fill shows and warns about, how picking Duplex or Single on one slot of an even/odd pair moves
 * its partner, and what set() writes, marks, logs and signals.
 */
#include "editor/common_iom_page_model.h"

#include "editor_fixture.h"

namespace ondrix::test
{
namespace
{

constexpr int kDuplex = CommonIomPageModel::Redundancy;
constexpr int kBreakLine = CommonIomPageModel::BreakLine;

class CommonPageTest : public EditorTest
{
protected:
    PageModel &common() { return page(ConfigPage::CommonIom); }
    QStringList pick(int field, int row, const QString &item)
    {
        QStringList texts;
        // An item missing from the list gives -1, which is passed on to pickChoice as is.
        const int index = int(common().cell(field, row).items.indexOf(item));
        for (const PageMessage &m : common().pickChoice(field, row, index))
            texts << m.title + QStringLiteral(": ") + m.text;
        return texts;
    }
    QStringList duplexColumn() const
    {
        QStringList out;
        for (int row = 0; row < kUsedSlots; ++row)
            out << pages.model(ConfigPage::CommonIom)->text(kDuplex, row);
        return out;
    }
};

TEST_F(CommonPageTest, FillShowsEveryModuleSlotAndDisablesEmptyOnes)
{
    placeAi(0, "Q-5330A", 8);
    placeAi(1, "Q-5330A", 8);
    station.ConfigReal.RedundancyToSlot[0] = 1;
    station.ConfigReal.RedundancyToSlot[1] = 1;
    station.ConfigReal.BreakLineFunc[1] = 1;
    placeModule(2, "Q-5121");
    // A duplex bit on an empty slot is shown as Single, and that empty row's cells are read-only.
    station.ConfigReal.RedundancyToSlot[5] = 1; // no module: shows Single
    uploaded();
    pages.openCommonPage();
    // Eight entries, so this expects kUsedSlots to be 8. Slot 2 has a module and stays Single with
    // its duplex cell editable; slot 3 is empty.
    EXPECT_EQ(duplexColumn(),
              (QStringList{"Duplex", "Duplex", "Single", "Single", "Single", "Single", "Single", "Single"}));
    EXPECT_EQ(common().text(kBreakLine, 1), QStringLiteral("ON"));
    EXPECT_EQ(common().text(kBreakLine, 0), QStringLiteral("OFF"));
    EXPECT_TRUE(common().cellEditable(kDuplex, 2));
    EXPECT_FALSE(common().cellEditable(kDuplex, 3));
    EXPECT_FALSE(common().cellEditable(kBreakLine, 5));
    EXPECT_TRUE(common().fillMessages().isEmpty());
}

TEST_F(CommonPageTest, APairWhoseBitsDisagreeIsShownAsDuplex)
{
    placeAi(2, "Q-5330A", 8);
    placeAi(3, "Q-5330A", 8);
    // Only the even slot carries the bit, yet the page shows both slots as Duplex and set() writes
    // 1 to both.
    station.ConfigReal.RedundancyToSlot[2] = 1;
    uploaded();
    pages.openCommonPage();
    EXPECT_EQ(common().text(kDuplex, 2), QStringLiteral("Duplex"));
    EXPECT_EQ(common().text(kDuplex, 3), QStringLiteral("Duplex"));
    ASSERT_TRUE(common().set());
    EXPECT_EQ(station.ConfigSetting.RedundancyToSlot[2], 1) << "the pair is not broken";
    EXPECT_EQ(station.ConfigSetting.RedundancyToSlot[3], 1);
}

TEST_F(CommonPageTest, ADuplexPairOfDifferentModulesIsReportedByTheFill)
{
    placeAi(6, "Q-5330A", 8);
    placeModule(7, "Q-5121");
    // Slots 6 and 7 hold different modules, so the fill raises one warning and shows slot 6 as
    // Single.
    station.ConfigReal.RedundancyToSlot[6] = 1;
    uploaded();
    pages.openCommonPage();
    ASSERT_EQ(common().fillMessages().size(), 1);
    EXPECT_EQ(
        common().fillMessages()[0],
        (PageMessage{"IOM Setting Warning", "Duplex IOM6 & IOM7 not match!!!", PromptIcon::Information}));
    EXPECT_EQ(common().text(kDuplex, 6), QStringLiteral("Single"));
}

TEST_F(CommonPageTest, ChangeRuleKeepsPairsTogether)
{
    placeAi(2, "Q-5330A", 8);
    placeAi(3, "Q-5330A", 8);
    station.ConfigReal.RedundancyToSlot[2] = 1;
    station.ConfigReal.RedundancyToSlot[3] = 1;
    placeAi(4, "Q-5330A", 8);
    placeAi(5, "Q-5330A", 8);
    placeModule(6, "Q-5420A");
    uploaded();
    pages.openCommonPage();

    // Duplex on the odd row 5 pairs it with row 4, and Single on row 3 ends its pair with row 2;
    // neither raises a message. Duplex on row 6 next to a different module in slot 7 warns and
    // leaves both rows Single.
    EXPECT_TRUE(pick(kDuplex, 5, QStringLiteral("Duplex")).isEmpty());
    EXPECT_EQ(common().text(kDuplex, 4), QStringLiteral("Duplex"));
    EXPECT_TRUE(pick(kDuplex, 3, QStringLiteral("Single")).isEmpty());
    EXPECT_EQ(common().text(kDuplex, 2), QStringLiteral("Single"));
    EXPECT_EQ(pick(kDuplex, 6, QStringLiteral("Duplex")),
              QStringList{QStringLiteral("IOM Setting Warning: Duplex IOM6 & IOM7 not match!!!")});
    EXPECT_EQ(common().text(kDuplex, 6), QStringLiteral("Single"));
    EXPECT_EQ(common().text(kDuplex, 7), QStringLiteral("Single"));
}

TEST_F(CommonPageTest, SetStoresMarksAndCopiesANewPairFromTheEvenSlot)
{
    placeAi(2, "Q-5330A", 8);
    placeAi(3, "Q-5330A", 8);
    station.ConfigReal.RedundancyToSlot[2] = 1;
    station.ConfigReal.RedundancyToSlot[3] = 1;
    placeAi(4, "Q-5330A", 8);
    placeAi(5, "Q-5330A", 8);
    station.ConfigReal.HighAlarmVal[4][0] = 9000;
    station.ConfigReal.HighAlarmVal[5][0] = 7000;
    station.ConfigReal.AlarmMode[5] = 0xF0;
    uploaded();
    pages.openCommonPage();
    // After these picks, set() asks one confirmation question and then stores three things. The
    // new pair 4/5 gets slot 4's channel values on slot 5 (high alarm 9000, and alarm mode 0
    // instead of 0xF0). The broken pair 2/3 gets bits 0. Each row keeps its own break-line choice.
    pick(kDuplex, 5, QStringLiteral("Duplex"));
    pick(kDuplex, 3, QStringLiteral("Single"));
    pick(kBreakLine, 4, QStringLiteral("ON"));
    QSignalSpy stored(&events, &StationEvents::slotStored);
    ASSERT_TRUE(common().set());

    const NodeConfig &setting = station.ConfigSetting;
    EXPECT_EQ(prompter.records[0].text, QStringLiteral("Will you set MCU parameter modify?"));
    EXPECT_EQ(setting.RedundancyToSlot[4], 1);
    EXPECT_EQ(setting.RedundancyToSlot[5], 1);
    EXPECT_EQ(setting.HighAlarmVal[5][0], 9000) << "both end with slot 4's channel configuration";
    EXPECT_EQ(setting.HighAlarmVal[4][0], 9000);
    EXPECT_EQ(setting.AlarmMode[5], 0);
    EXPECT_EQ(setting.BreakLineFunc[4], 1);
    EXPECT_EQ(setting.BreakLineFunc[5], 0) << "row 5's own choice";
    EXPECT_EQ(setting.RedundancyToSlot[2], 0);
    EXPECT_EQ(setting.RedundancyToSlot[3], 0);
    for (size_t s : {2, 3, 4, 5})
        EXPECT_EQ(setting.DownloadPending[s], kTrue) << s;
    EXPECT_EQ(setting.DownloadPending[0], kFalse);
    ASSERT_FALSE(sink.logs.isEmpty());
    EXPECT_TRUE(sink.logs.last().endsWith(QStringLiteral(" Set common IOM configuration ok!")));
    EXPECT_EQ(stored.size(), 4);
}

TEST_F(CommonPageTest, UnchangedSetMarksNothing)
{
    placeAi(0, "Q-5330A", 8);
    placeAi(1, "Q-5330A", 8);
    station.ConfigReal.RedundancyToSlot[0] = 1;
    station.ConfigReal.RedundancyToSlot[1] = 1;
    placeModule(2, "Q-5121");
    station.ConfigReal.BreakLineFunc[2] = 1;
    uploaded();
    pages.openCommonPage();
    // A set() that stores the values just uploaded marks no slot.
    ASSERT_TRUE(common().set());
    for (size_t s = 0; s < kUsedSlots; ++s)
        EXPECT_EQ(station.ConfigSetting.DownloadPending[s], kFalse) << s;
}

} // namespace
} // namespace ondrix::test
