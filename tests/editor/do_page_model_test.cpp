/*
 * Tests the DO page for Q-5121 modules. placeDo sets a slot's DO channel count; each test then
 * uploads, opens the slot, and works the mode choices and per-channel value choices. set() packs
 * the per-channel value choices into 16-bit low and high words and stores the mode bytes on
 * channel 0, while restoreDefaults only resets the page. Value boxes open according to the mode
 * bytes, and a channel count of 0 yields no page. The odd slot of a duplex pair has its buttons
 * off, while the even slot copies its settings to it.
 */
#include "editor/do_page_model.h"
#include "editor_fixture.h"

namespace ondrix::test
{

namespace
{

class DoPageTest : public EditorTest
{
protected:
    void placeDo(int slot, int16_t channels)
    {
        placeModule(slot, "Q-5121");
        station.ConfigReal.DOChannel[size_t(slot)] = channels;
    }
    PageModel &doPage() { return page(ConfigPage::DO); }
};

TEST_F(DoPageTest, ChannelsPackIntoLowAndHighWords)
{
    placeDo(2, 32);
    uploaded();
    ASSERT_EQ(pages.openSlot(2), ConfigPage::DO);
    PageModel &p = doPage();
    // Power-on mode item 1 and fault mode Preset open the value boxes that the loop then sets.
    p.pickChoice(DoPageModel::PowerOnMode, 0, 1);
    p.pickChoice(DoPageModel::SafeMode, 0, DoPageModel::SafePreset);
    // Channels 0 and 15 set bits 0 and 15 of the low word, and channels 16 and 31 the same bits of
    // the high word, so each word becomes 0x8001.
    for (int ch : {0, 15, 16, 31}) {
        ASSERT_TRUE(p.cellEditable(DoPageModel::PowerOnValue, ch)) << ch;
        p.pickChoice(DoPageModel::PowerOnValue, ch, 1);
        p.pickChoice(DoPageModel::SafeValue, ch, 1);
    }
    ASSERT_TRUE(p.set());
    const NodeConfig &s = station.ConfigSetting;
    EXPECT_EQ(s.DO_PowerONValue_Low[2], 0x8001);
    EXPECT_EQ(s.DO_PowerONValue_High[2], 0x8001);
    EXPECT_EQ(s.DO_SafeValue_Low[2], 0x8001);
    EXPECT_EQ(s.DO_SafeValue_High[2], 0x8001);
    EXPECT_EQ(s.PowerOnValueMode[2][0], 1);
    EXPECT_EQ(s.SafeValueMode[2][0], 1);
    EXPECT_EQ(s.DownloadPending[2], kTrue);
    ASSERT_FALSE(sink.statuses.isEmpty());
    EXPECT_TRUE(sink.statuses.last().endsWith(QStringLiteral(" Set DO IOM 2 configuration ok!")));
}

TEST_F(DoPageTest, ModeBytesSelectOptionsAndEnableBoxes)
{
    struct Case {
        int safe;
        int powerOn;
        int safeChoice;
        int powerOnChoice;
        bool safeBoxes;
        bool powerOnBoxes;
    };
    // A fault mode of "Preset" opens the power-on boxes too; unknown bytes
    // show "OFF".
    const Case cases[] = {{1, 0, 1, 0, true, true},
                          {7, 9, 0, 0, false, false},
                          {2, 1, 2, 1, false, true},
                          {0, 0, 0, 0, false, false}};
    // Fault byte 1 shows item 1 and opens both box columns. The unknown bytes 7 and 9 show item 0
    // and open none. Fault 2 with power-on 1 shows items 2 and 1 and opens only the power-on
    // boxes. Zeros open nothing.
    for (const Case &c : cases) {
        // The same fixture station is reused, so each case places the module again and uploads
        // before reopening the slot.
        placeDo(0, 8);
        station.ConfigReal.SafeValueMode[0][0] = uint8_t(c.safe);
        station.ConfigReal.PowerOnValueMode[0][0] = uint8_t(c.powerOn);
        uploaded();
        ASSERT_EQ(pages.openSlot(0), ConfigPage::DO);
        PageModel &p = doPage();
        EXPECT_EQ(p.choice(DoPageModel::SafeMode), c.safeChoice) << c.safe;
        EXPECT_EQ(p.choice(DoPageModel::PowerOnMode), c.powerOnChoice) << c.powerOn;
        EXPECT_EQ(p.cellEditable(DoPageModel::SafeValue, 7), c.safeBoxes) << c.safe;
        EXPECT_EQ(p.cellEditable(DoPageModel::PowerOnValue, 7), c.powerOnBoxes) << c.safe;
        // Row 8 lies past the 8 channels and stays closed in every case.
        EXPECT_FALSE(p.cellEditable(DoPageModel::PowerOnValue, 8));
    }
}

TEST_F(DoPageTest, DefaultClearsBoxesAndStoresNothing)
{
    placeDo(1, 32);
    station.ConfigReal.DO_SafeValue_Low[1] = 0xFFFF;
    station.ConfigReal.DO_PowerONValue_High[1] = 0x00F0;
    station.ConfigReal.SafeValueMode[1][0] = 1;
    uploaded();
    pages.openSlot(1);
    PageModel &p = doPage();
    // Defaults set every value choice to 0, fault mode to SafeHold and power-on mode to 0, which
    // closes the boxes. ConfigSetting keeps its 0xFFFF and the slot stays unmarked, even though a
    // status line reports success.
    ASSERT_TRUE(p.restoreDefaults());
    for (int ch = 0; ch < DoPageModel::kRows; ++ch) {
        EXPECT_EQ(p.choice(DoPageModel::SafeValue, ch), 0) << ch;
        EXPECT_EQ(p.choice(DoPageModel::PowerOnValue, ch), 0) << ch;
        EXPECT_FALSE(p.cellEditable(DoPageModel::SafeValue, ch));
    }
    EXPECT_EQ(p.choice(DoPageModel::SafeMode), DoPageModel::SafeHold);
    EXPECT_EQ(p.choice(DoPageModel::PowerOnMode), 0);
    EXPECT_EQ(station.ConfigSetting.DO_SafeValue_Low[1], 0xFFFF);
    EXPECT_EQ(station.ConfigSetting.DownloadPending[1], 0);
    ASSERT_FALSE(sink.statuses.isEmpty());
    EXPECT_TRUE(sink.statuses.last().endsWith(QStringLiteral(" Set IOM default value OK!!")));
}

TEST_F(DoPageTest, ModuleWithoutChannelsShowsNoPage)
{
    placeDo(0, 32);
    placeDo(3, 0);
    uploaded();
    ASSERT_EQ(pages.openSlot(0), ConfigPage::DO);
    // This edit on slot 0 is never set. Opening slot 3, which has no channels, gives NoModule,
    // leaves the DO page on slot 0 and writes nothing into slot 3.
    doPage().pickChoice(DoPageModel::SafeValue, 0, 1);
    EXPECT_EQ(pages.openSlot(3), ConfigPage::NoModule);
    EXPECT_EQ(doPage().slot(), 0);
    EXPECT_EQ(station.ConfigSetting.DO_SafeValue_Low[3], 0);
}

TEST_F(DoPageTest, SetOnEvenDuplexSlotCopiesToPartner)
{
    placeDo(4, 32);
    placeDo(5, 32);
    station.ConfigReal.RedundancyToSlot[4] = 1;
    station.ConfigReal.RedundancyToSlot[5] = 1;
    uploaded();
    pages.openSlot(5);
    // Slot 5 is the odd member of the pair, and its page buttons are disabled.
    EXPECT_FALSE(doPage().buttonsEnabled());
    pages.openSlot(4);
    PageModel &p = doPage();
    p.pickChoice(DoPageModel::SafeMode, 0, DoPageModel::SafePreset);
    p.pickChoice(DoPageModel::SafeValue, 3, 1);
    ASSERT_TRUE(p.set());
    // Channel 3's Preset value on slot 4 sets bit 3, 0x0008, and set() copies it and the mode byte
    // to slot 5.
    EXPECT_EQ(station.ConfigSetting.DO_SafeValue_Low[5], 0x0008);
    EXPECT_EQ(station.ConfigSetting.SafeValueMode[5][0], 1);
}

} // namespace

} // namespace ondrix::test
