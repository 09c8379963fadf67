/*
 * Tests the pulse input page model on Q-5610 modules. It checks how the page unpacks the
 * edge-trigger and impedance words into per-row choices and packs picks back on Set. It also
 * covers which cells input mode and channel count enable, how defaults are restored, and how the
 * filter-interval box is repaired. Each test places a module in ConfigReal, copies it with
 * uploaded(), opens the slot so the page fills, edits with pickChoice or editText, and stores with
 * set().
 */
#include "editor/pi_page_model.h"

#include "editor_fixture.h"
#include "model/range_codes.h"

namespace ondrix::test
{
namespace
{

using Pi = PiPageModel;

class PiPageTest : public EditorTest
{
protected:
    PageModel &pi() { return page(ConfigPage::PI); }
    // A pulse input module, every channel an up counter.
    void placePi(int slot, int16_t channels)
    {
        placeModule(slot, "Q-5610");
        NodeConfig &real = station.ConfigReal;
        real.PIChannel[size_t(slot)] = channels;
        for (size_t ch = 0; ch < kUsedChannels; ++ch)
            real.RangeCode[size_t(slot)][ch] = 83;
        real.PI_FilterInterval[size_t(slot)] = 50;
    }
    // Reads one column of the open page, rows 0 to rows - 1.
    QStringList rowTexts(int field, int rows)
    {
        QStringList texts;
        for (int row = 0; row < rows; ++row)
            texts << pi().text(field, row);
        return texts;
    }
};

TEST_F(PiPageTest, PackedWordsShowTwoBitsPerChannelAsUnsigned)
{
    struct Case {
        int32_t edge;
        double impedance;
        QStringList edges;
        QStringList impedances;
    };
    const QString r = QStringLiteral("Raising"), f = QStringLiteral("Falling"), d = QStringLiteral("Dual");
    const QString none = QStringLiteral("NONE"), i200 = QStringLiteral("200 ohm"),
                  i500 = QStringLiteral("500 ohm"), i1000 = QStringLiteral("1000 ohm");
    // Each channel takes two bits, channel 0 lowest. Edge 6 is binary 0110: channel 0 holds 2
    // (Dual), channel 1 holds 1 (Falling) and the rest hold 0 (Raising). Impedance 0xE4 is 11 10
    // 01 00, giving NONE, 200, 500 and 1000 ohm on channels 0 to 3.
    const Case cases[] = {
        {6, 0xE4, {d, f, r, r, r, r, r, r}, {none, i200, i500, i1000, none, none, none, none}},
        // The fourth value of two bits shows "Raising".
        {0x3, 0, {r, r, r, r, r, r, r, r}, {none, none, none, none, none, none, none, none}},
        // "Dual" everywhere as an older Upload stored it, sign-extended.
        {int32_t(int16_t(0xAAAA)),
         0xFFFF,
         {d, d, d, d, d, d, d, d},
         {i1000, i1000, i1000, i1000, i1000, i1000, i1000, i1000}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.edge);
        // The slot is placed and uploaded again for each case, so one case's words never carry
        // into the next.
        placePi(6, 8);
        station.ConfigReal.Pi_EdgeTrig[6] = c.edge;
        station.ConfigReal.PI_Impendance[6] = c.impedance;
        uploaded();
        ASSERT_EQ(pages.openSlot(6), ConfigPage::PI);
        EXPECT_EQ(rowTexts(Pi::EdgeTrigger, 8), c.edges);
        EXPECT_EQ(rowTexts(Pi::Impedance, 8), c.impedances);
        // Left alone, nothing differs from what the module has.
        ASSERT_TRUE(pi().set());
        // Even the sign-extended word of the third case leaves the slot unmarked after Set.
        EXPECT_EQ(station.ConfigSetting.DownloadPending[6], 0);
    }
}

TEST_F(PiPageTest, EveryChannelDualAndThousandOhmStoresFullWords)
{
    placePi(6, 8);
    station.ConfigReal.Pi_FreqMode[6] = 1;
    uploaded();
    pages.openSlot(6);
    // Edge choice 2 is Dual and impedance choice 3 is 1000 ohm; with 10 in every pair and 11 in
    // every pair, the words become 0xAAAA and 65535.
    for (int row = 0; row < Pi::kRows; ++row) {
        ASSERT_TRUE(pi().cellEditable(Pi::EdgeTrigger, row)) << row;
        pi().pickChoice(Pi::EdgeTrigger, row, 2);
        pi().pickChoice(Pi::Impedance, row, 3);
    }
    // LPF mode on row 7 sets bit 7, giving 0x80.
    pi().pickChoice(Pi::LpfMode, 7, 1);
    ASSERT_TRUE(pi().set());
    const NodeConfig &s = station.ConfigSetting;
    EXPECT_EQ(s.Pi_EdgeTrig[6], 0xAAAA);
    EXPECT_EQ(s.PI_Impendance[6], 65535.0);
    EXPECT_EQ(s.Pi_LPFMode[6], 0x80);
    // The frequency-mode word, which the module had as 1, is stored as 0 by this Set while every
    // row stays an up counter.
    EXPECT_EQ(s.Pi_FreqMode[6], 0);
    EXPECT_EQ(s.DownloadPending[6], kTrue);
    ASSERT_FALSE(sink.logs.isEmpty());
    EXPECT_TRUE(sink.logs.last().endsWith(QStringLiteral(" Set PI IOM 6 configuration ok!")));

    // The next fill (as after a Download and Upload) shows the same.
    ASSERT_TRUE(SetConfig_SettingToReal_OneSlot(station, 0, 6));
    // These picks are never set; reopening the slot refills the page from the stored words and
    // drops them.
    pi().pickChoice(Pi::EdgeTrigger, 7, 0);
    pi().pickChoice(Pi::Impedance, 7, 0);
    ASSERT_EQ(pages.openSlot(6), ConfigPage::PI);
    EXPECT_EQ(pi().text(Pi::EdgeTrigger, 7), QStringLiteral("Dual"));
    EXPECT_EQ(pi().text(Pi::Impedance, 7), QStringLiteral("1000 ohm"));
}

TEST_F(PiPageTest, InputModeEnablesTheRowsChoicesAndRowsBeyondTheModuleStayDisabled)
{
    placePi(6, 4);
    station.ConfigReal.RangeCode[6][1] = 82; // Frequency
    uploaded();
    pages.openSlot(6);
    EXPECT_EQ(pi().text(Pi::InputMode, 1), RangeText(82));
    EXPECT_FALSE(pi().cellEditable(Pi::EdgeTrigger, 1));
    EXPECT_FALSE(pi().cellEditable(Pi::LpfMode, 1));
    // A frequency row keeps its impedance choice but loses edge trigger and LPF mode.
    EXPECT_TRUE(pi().cellEditable(Pi::Impedance, 1));
    EXPECT_TRUE(pi().cellEditable(Pi::EdgeTrigger, 0));

    pi().pickChoice(Pi::InputMode, 0, Pi::Frequency);
    EXPECT_FALSE(pi().cellEditable(Pi::EdgeTrigger, 0));
    pi().pickChoice(Pi::InputMode, 1, Pi::UpCounter);
    EXPECT_TRUE(pi().cellEditable(Pi::EdgeTrigger, 1));
    EXPECT_TRUE(pi().cellEditable(Pi::LpfMode, 1));

    // With 4 channels, rows 4 to 7 are still shown but cannot be edited.
    for (int row = 4; row < Pi::kRows; ++row) {
        EXPECT_TRUE(pi().rowShown(row)) << row;
        EXPECT_FALSE(pi().cellEditable(Pi::InputMode, row)) << row;
    }
    ASSERT_TRUE(pi().set());
    EXPECT_EQ(station.ConfigSetting.RangeCode[6][0], 82);
    EXPECT_EQ(station.ConfigSetting.RangeCode[6][1], 83);
    EXPECT_EQ(station.ConfigSetting.RangeCode[6][4], 83) << "a row beyond the module is not stored";
}

TEST_F(PiPageTest, DefaultRewritesRowsAndSetsTheIntervalEvenWithoutChannels)
{
    placePi(6, 8);
    station.ConfigReal.RangeCode[6][2] = 82;
    station.ConfigReal.Pi_EdgeTrig[6] = 0x20;
    station.ConfigReal.PI_FilterInterval[6] = 120;
    uploaded();
    pages.openSlot(6);
    // The scripted prompter answers Yes, so the page's rows become up counters with Raising and
    // the interval 50. ConfigSetting keeps 0x20 until a Set.
    ASSERT_TRUE(pi().restoreDefaults());
    EXPECT_EQ(prompter.records.last().text,
              QStringLiteral("Would you want to set IOM parameters to default setting?"));
    EXPECT_EQ(pi().text(Pi::InputMode, 2), RangeText(83));
    EXPECT_EQ(pi().text(Pi::EdgeTrigger, 2), QStringLiteral("Raising"));
    EXPECT_TRUE(pi().cellEditable(Pi::EdgeTrigger, 2));
    EXPECT_EQ(pi().text(Pi::LpfInterval), QStringLiteral("50"));
    EXPECT_EQ(station.ConfigSetting.Pi_EdgeTrig[6], 0x20);
    EXPECT_TRUE(sink.statuses.last().endsWith(QStringLiteral(" Set IOM default value OK!!")));

    // With no channels, Restore Defaults still resets the interval box but posts no status, and
    // Set neither stores the typed 9 nor logs anything.
    placePi(5, 0);
    uploaded();
    sink.statuses.clear();
    pages.openSlot(5);
    EXPECT_EQ(pi().text(Pi::LpfInterval), QStringLiteral("50"));
    pi().editText(Pi::LpfInterval, 0, QStringLiteral("9"));
    ASSERT_TRUE(pi().restoreDefaults());
    EXPECT_EQ(pi().text(Pi::LpfInterval), QStringLiteral("50"));
    EXPECT_TRUE(sink.statuses.isEmpty());
    // "Set" of a module without channels stores nothing.
    pi().editText(Pi::LpfInterval, 0, QStringLiteral("9"));
    ASSERT_TRUE(pi().set());
    EXPECT_EQ(station.ConfigSetting.PI_FilterInterval[5], 50);
    EXPECT_TRUE(sink.logs.isEmpty());
}

TEST_F(PiPageTest, IntervalBoxRepairsEmptyAndOutOfRangeTextsOnly)
{
    placePi(6, 8);
    uploaded();
    pages.openSlot(6);
    const struct {
        const char *typed;
        const char *left;
        double stored;
    } cases[] = {
        {"", "1", 1}, {"40000", "32767", 32767}, {"-3", "1", 1}, {"abc", "abc", 0}, {"12.5", "12.5", 12.5}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // The box accepts any key, letters included; repair happens only on leaving the entry,
        // which reports no message.
        EXPECT_TRUE(pi().keyAccepted(Pi::LpfInterval, QLatin1Char('x')));
        pi().editText(Pi::LpfInterval, 0, QLatin1String(c.typed));
        EXPECT_TRUE(pi().leaveEntry(Pi::LpfInterval, 0).isEmpty());
        EXPECT_EQ(pi().text(Pi::LpfInterval), QLatin1String(c.left));
        ASSERT_TRUE(pi().set());
        EXPECT_EQ(station.ConfigSetting.PI_FilterInterval[6], c.stored);
    }
}

} // namespace
} // namespace ondrix::test
