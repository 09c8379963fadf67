// The TC/RTD and AO page views: sub-pages, the CJC frame and the range combo
// as widgets.
#include "editor_ui/editor_pages.h"
#include "editor_ui/page_view.h"
#include "model/nmt_state.h"
#include "model/record_operations.h"
#include "support/recording_sink.h"
#include "support/scripted_prompter.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

#include <gtest/gtest.h>

namespace ondrix::test
{
namespace
{

// Each test places one module, opens its page and checks which frames and entries are visible or
// enabled. pages is declared last because it is built from the four members above it.
class SensorOutputViewTest : public ::testing::Test
{
protected:
    // output chooses whether the channel count goes into AOChannel or AIChannel; the other array
    // is left as it was. Every channel gets the same range code, and Real is then copied into
    // Setting.
    void place(int slot, const char *model, int16_t channels, int16_t code, bool output)
    {
        NodeConfig &real = station.ConfigReal;
        const auto s = size_t(slot);
        real.Module[s] = QString::fromLatin1(model);
        real.ModuleExist[s] = kTrue;
        real.NMTState[s] = NmtState::Operational;
        (output ? real.AOChannel : real.AIChannel)[s] = channels;
        for (size_t ch = 0; ch < kUsedChannels; ++ch)
            real.RangeCode[s][ch] = code;
        SetConfig_RealToSetting(station, 0);
    }
    template <typename T = QWidget> T *child(PageView &view, const QString &name)
    {
        T *widget = view.findChild<T *>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }
    // Each call resizes and shows the view without waiting for activation, so these tests check
    // only visibility and enabled state.
    PageView &open(int slot, ConfigPage page)
    {
        pages.openSlot(slot);
        PageView *view = pages.view(page);
        EXPECT_NE(view, nullptr);
        view->resize(900, 600);
        view->show();
        return *view;
    }

    Station station;
    ScriptedPrompter prompter;
    RecordingSink sink;
    StationEvents events;
    EditorPages pages{station, prompter, sink, events};
};

// The TC page opens on its value frame, where only the mode button shows. Clicking that button
// swaps to the mode frame, which shows the CJC frame and row 7's break-line combo, and brings back
// the value button.
TEST_F(SensorOutputViewTest, ThermocouplePageTogglesItsSubPagesAndShowsTheCjcFrame)
{
    place(0, "Q-5340", 8, 15, false);
    PageView &view = open(0, ConfigPage::TcRtd);
    EXPECT_EQ(view.objectName(), QStringLiteral("fmeCAISConf"));
    EXPECT_EQ(view.title(), QStringLiteral("Configuration (TC)"));
    EXPECT_TRUE(child(view, QStringLiteral("frmCAIS_Value"))->isVisible());
    auto *modeButton = child<QPushButton>(view, QStringLiteral("cmdSensorModeSetting"));
    EXPECT_TRUE(modeButton->isVisible());
    EXPECT_FALSE(child(view, QStringLiteral("cmdSensorValueSetting"))->isVisible());
    modeButton->click();
    EXPECT_TRUE(child(view, QStringLiteral("frmCAIS_Mode"))->isVisible());
    EXPECT_TRUE(child(view, QStringLiteral("frmCJCSetting"))->isVisible());
    EXPECT_TRUE(child(view, QStringLiteral("cboCAISPerChBreakLineMode_7"))->isVisible());
    EXPECT_TRUE(child(view, QStringLiteral("cmdSensorValueSetting"))->isVisible());
}

// A Q-5310 with range code 132 gets the RTD title, and its mode frame leaves the CJC frame hidden.
TEST_F(SensorOutputViewTest, RtdPageHidesTheCjcFrame)
{
    place(0, "Q-5310", 4, 132, false);
    PageView &view = open(0, ConfigPage::TcRtd);
    EXPECT_EQ(view.title(), QStringLiteral("Configuration (RTD)"));
    child<QPushButton>(view, QStringLiteral("cmdSensorModeSetting"))->click();
    EXPECT_FALSE(child(view, QStringLiteral("frmCJCSetting"))->isVisible());
}

// The AO page opens on its alarm frame, where only the Conf button shows. After Conf, the power-on
// entry and the range combo are disabled and the safe-value entry is enabled.
TEST_F(SensorOutputViewTest, AoPageOpensOnTheModesAndAppliesTheModeRuleOnConf)
{
    place(0, "Q-5420A", 2, 49, true);
    // place has already copied Real into Setting, so the safe-value mode is written into both.
    // That keeps the two equal and keeps it from counting as a pending edit.
    station.ConfigSetting.SafeValueMode[0][0] = 1;
    station.ConfigReal.SafeValueMode[0][0] = 1;
    PageView &view = open(0, ConfigPage::AO);
    EXPECT_EQ(view.title(), QStringLiteral("Configuration (AO)"));
    EXPECT_TRUE(child(view, QStringLiteral("frmCAOConf_Alarm"))->isVisible());
    auto *conf = child<QPushButton>(view, QStringLiteral("cmdCAOAllConf"));
    EXPECT_TRUE(conf->isVisible());
    EXPECT_FALSE(child(view, QStringLiteral("cmdCAOModeConf"))->isVisible());
    conf->click();
    EXPECT_TRUE(child(view, QStringLiteral("frmCAOConf_Value"))->isVisible());
    EXPECT_FALSE(child(view, QStringLiteral("txtCAOPowerOn_0"))->isEnabled());
    EXPECT_TRUE(child(view, QStringLiteral("txtCAOSafe_0"))->isEnabled());
    EXPECT_FALSE(child(view, QStringLiteral("cboCAORangeCode_0"))->isEnabled());
}

} // namespace
} // namespace ondrix::test
