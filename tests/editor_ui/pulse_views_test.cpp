// The PI and PO page views: their rows, headings and mode rules as widgets.
#include "editor_ui/editor_pages.h"
#include "editor_ui/page_view.h"
#include "model/nmt_state.h"
#include "model/record_operations.h"
#include "support/recording_sink.h"
#include "support/scripted_prompter.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace ondrix::test
{
namespace
{

// Each test places one module, opens its page through pages and then drives the widgets as a user
// would. pages is built from station, prompter, sink and events, and members are initialised in
// declaration order, so it has to stay declared after those four.
class PulseViewTest : public ::testing::Test
{
protected:
    // Writes one module into ConfigReal and then copies Real into Setting, so the page opens with
    // nothing pending. Only a "Q-5610" gets PI channels and only a "Q-5121T" gets PO channels; any
    // other model gets zero for both. Every channel up to kUsedChannels gets the same range code
    // and timing values.
    void place(int slot, const char *model, int16_t channels, int16_t code)
    {
        NodeConfig &real = station.ConfigReal;
        const auto s = size_t(slot);
        real.Module[s] = QString::fromLatin1(model);
        real.ModuleExist[s] = kTrue;
        real.NMTState[s] = NmtState::Operational;
        real.PIChannel[s] = model == QLatin1String("Q-5610") ? channels : 0;
        real.POChannel[s] = model == QLatin1String("Q-5121T") ? channels : 0;
        for (size_t ch = 0; ch < kUsedChannels; ++ch) {
            real.RangeCode[s][ch] = code;
            real.RefTime[s][ch] = 20;
            real.CyclicSteps[s][ch] = 10;
            real.DutySteps[s][ch] = 5;
            // The PO test reads this 7 back from txtPOCounter_2 before switching that channel's
            // mode.
            real.PWMCount[s][ch] = 7;
        }
        // This runs after every Real field is written, so the copy takes the whole slot.
        SetConfig_RealToSetting(station, 0);
    }
    // openSlot fills the pages for the slot, and view picks the page asked for. The window is
    // shown and activated only while it is hidden, so a second open in one test reuses the shown
    // window. Waiting for activation lets the later visibility and focus checks hold.
    PageView &open(int slot, ConfigPage page)
    {
        pages.openSlot(slot);
        PageView *view = pages.view(page);
        EXPECT_NE(view, nullptr);
        if (!view->isVisible()) {
            view->resize(760, 520);
            view->show();
            QApplication::setActiveWindow(view);
            EXPECT_TRUE(QTest::qWaitForWindowActive(view));
        }
        return *view;
    }
    // A missing widget is recorded as a failure that names it, and the caller gets null.
    template <typename T = QWidget> T *child(PageView &view, const QString &name)
    {
        T *widget = view.findChild<T *>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }
    // Selects an entry by its visible text. It emits activated by hand, as a user's choice would,
    // because setCurrentIndex on its own emits only currentIndexChanged. A failed ASSERT here
    // returns from this helper only, not from the test.
    void pick(PageView &view, const QString &comboName, const QString &item)
    {
        auto *combo = child<QComboBox>(view, comboName);
        const int index = combo->findText(item);
        ASSERT_GE(index, 0) << item.toStdString();
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }

    Station station;
    ScriptedPrompter prompter;
    RecordingSink sink;
    StationEvents events;
    EditorPages pages{station, prompter, sink, events};
};

TEST_F(PulseViewTest, PiPageShowsEightRowsAndItsModeRule)
{
    place(6, "Q-5610", 8, 83);
    PageView &view = open(6, ConfigPage::PI);
    EXPECT_EQ(view.objectName(), QStringLiteral("fmePIIOMConf"));
    EXPECT_EQ(view.title(), QStringLiteral("Configuration (PI)"));
    const struct {
        const char *name;
        const char *text;
    } headings[] = {{"lbPI_0", "Input Mode"},
                    {"lbPI_1", "Edge Trigger"},
                    {"lbPI_4", "Impedance"},
                    {"lbPI_5", "LPF Mode"},
                    {"lbPI_2", "LPF Interval (us)"}};
    for (const auto &h : headings)
        EXPECT_EQ(child<QLabel>(view, QLatin1String(h.name))->text(), QLatin1String(h.text));
    EXPECT_EQ(child(view, QStringLiteral("lbPI_4"))->toolTip(),
              QStringLiteral("Time period to update frequency"));
    EXPECT_EQ(child(view, QStringLiteral("txtPILPFInterval"))->toolTip(), QStringLiteral("Unit: 0.001 ms"));
    EXPECT_TRUE(child(view, QStringLiteral("Label13_7"))->isVisible());

    auto *edge = child(view, QStringLiteral("cboPITrigMode_3"));
    EXPECT_TRUE(edge->isEnabled());
    // Switching channel 3 to Frequency disables its edge trigger and LPF mode but leaves its
    // impedance combo enabled.
    pick(view, QStringLiteral("cboCPIChannelMode_3"), QStringLiteral("Frequency"));
    EXPECT_FALSE(edge->isEnabled());
    EXPECT_FALSE(child(view, QStringLiteral("cboPILPFMode_3"))->isEnabled());
    EXPECT_TRUE(child(view, QStringLiteral("cboPIImpendance_3"))->isEnabled());

    // All eight rows are set to Dual. The stored word 0xAAAA is binary 10 repeated eight times,
    // which is the value 2 in each of eight 2-bit fields.
    for (int row = 0; row < 8; ++row)
        pick(view, QStringLiteral("cboPITrigMode_%1").arg(row), QStringLiteral("Dual"));
    // Pressing Set writes the page into ConfigSetting, where the check reads it.
    QTest::mouseClick(child<QPushButton>(view, QStringLiteral("cmdCPISetConf")), Qt::LeftButton);
    EXPECT_EQ(station.ConfigSetting.Pi_EdgeTrig[6], 0xAAAA);
}

TEST_F(PulseViewTest, PoPageKeepsBothTabsAndItsSelectedTab)
{
    place(7, "Q-5121T", 16, 98);
    PageView &view = open(7, ConfigPage::PO);
    EXPECT_EQ(view.objectName(), QStringLiteral("fmePOIOMConf"));
    auto *tabs = child<QTabWidget>(view, QStringLiteral("sstPOConf"));
    // A 16-channel Q-5121T keeps both tabs, and the second tab carries channels 8 to 15.
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_TRUE(tabs->isTabVisible(1));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Ch8~Ch15"));
    EXPECT_EQ(child<QLabel>(view, QStringLiteral("LabelPO_1_0"))->text(), QStringLiteral("Output Mode"));
    EXPECT_EQ(child<QLabel>(view, QStringLiteral("LabelPO_1_3"))->text(), QStringLiteral("BaseTime (ms)"));
    EXPECT_EQ(child<QLabel>(view, QStringLiteral("labCAOFaultMode_3"))->text(), QStringLiteral("Fault Mode"));

    auto *counter = child<QLineEdit>(view, QStringLiteral("txtPOCounter_2"));
    EXPECT_EQ(counter->text(), QStringLiteral("7"));
    // Continuous mode zeroes channel 2's counter and disables it, while its offset stays editable.
    pick(view, QStringLiteral("cboCPOChannelMode_2"), QStringLiteral("Continuous"));
    EXPECT_EQ(counter->text(), QStringLiteral("0"));
    EXPECT_FALSE(counter->isEnabled());
    EXPECT_TRUE(child(view, QStringLiteral("txtPOOffset_2"))->isEnabled());

    tabs->setCurrentIndex(1);
    // openSlot fills the pages again; the tab chosen just before must survive that fill.
    pages.openSlot(7);
    EXPECT_EQ(tabs->currentIndex(), 1) << "a fill keeps the selected tab";
}

// 40000 is above 32767, the largest signed 16-bit value. The number is typed through the page,
// stored by Set, confirmed, and then shown again.
TEST_F(PulseViewTest, AnOffsetOf40000TypedIntoThePageRoundTrips)
{
    place(7, "Q-5121T", 16, 98);
    PageView &view = open(7, ConfigPage::PO);
    auto *offset = child<QLineEdit>(view, QStringLiteral("txtPOOffset_0"));
    offset->setFocus(Qt::MouseFocusReason);
    // Waits up to 2000 ms for focus so that the typed keys reach a focused editor.
    ASSERT_TRUE(QTest::qWaitFor([offset] { return offset->hasFocus(); }, 2000));
    // Selecting all first makes the typed text replace what the field held.
    offset->selectAll();
    QTest::keyClicks(offset, QStringLiteral("4-0000"));
    EXPECT_EQ(offset->text(), QStringLiteral("40000")) << "the key filter drops '-'";
    QTest::mouseClick(child<QPushButton>(view, QStringLiteral("cmdCPOSetConf")), Qt::LeftButton);
    EXPECT_EQ(station.ConfigSetting.OffsetTime[7][0], 40000);
    EXPECT_EQ(station.ConfigSetting.DownloadPending[7], kTrue);

    // As a Download confirms the slot; the next fill shows it again.
    ASSERT_TRUE(SetConfig_SettingToReal_OneSlot(station, 0, 7));
    // Clearing from code emits no textEdited, so the signal is sent by hand. The page then takes
    // the empty field as a user edit, and the fill that follows has to overwrite it.
    offset->clear();
    emit offset->textEdited(offset->text());
    // openSlot returns the object name of the page it filled, here the PO view.
    ASSERT_EQ(pages.openSlot(7), QStringLiteral("fmePOIOMConf"));
    EXPECT_EQ(offset->text(), QStringLiteral("40000"));
}

} // namespace
} // namespace ondrix::test
