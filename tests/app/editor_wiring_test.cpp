// The editor's pages in the window: the slot and MCU picture clicks, and an
// unattended run that opens a page.
#include "app/editor_wiring.h"
#include "app/tool_assembly.h"
#include "app/unattended_run.h"
#include "editor_ui/page_view.h"
#include "model/station.h"
#include "model/station_events.h"
#include "shell/main_window.h"
#include "sim/station_simulator.h"
#include "support/scripted_prompter.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <tuple>

using namespace ondrix;

namespace
{

// Runs a simulator of the demo station and a shown main window with the tool and editor wired to
// it. Members are built in declaration order, so station, events and prompter precede the window
// that takes them, and tool and editor follow it because they take the window and its report sink.
class EditorWiringTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without a running simulator no test here can connect, so the failure stops the test.
        ASSERT_TRUE(simulator.start()) << simulator.errorString().toStdString();
        window.setProgramFolder(QStringLiteral(ONDRIX_SOURCE_DIR "/src/app/pictures"));
        window.setControllerHost(QStringLiteral("127.0.0.1"));
        // The session talks to the simulator's own ports rather than fixed ones.
        tool.session.setPorts(simulator.modbusPort(), simulator.commandPort());
        window.show();
    }

    // Starts an unattended run as if the controller were ready and the window shown, then waits up
    // to 30 s for its exit code; -1 means it never finished. The isEmpty check accepts a run that
    // finished before the wait began.
    int run(CommandLineOptions options)
    {
        UnattendedRun unattended(window, tool.session, options);
        QSignalSpy finished(&unattended, &UnattendedRun::finished);
        unattended.controllerReady();
        unattended.windowShown();
        if (finished.isEmpty() && !finished.wait(30000))
            return -1;
        return finished.at(0).at(0).toInt();
    }
    // Finds a widget by object name, recording a failure that names it when absent; the null
    // pointer is still returned.
    template <typename T = QWidget> T *child(const QString &name)
    {
        T *widget = window.findChild<T *>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }

    StationSimulator simulator{QStringLiteral(ONDRIX_SOURCE_DIR "/examples/demo_station.ini")};
    Station station;
    StationEvents events;
    test::ScriptedPrompter prompter;
    MainWindow window{station, events, prompter};
    ToolAssembly tool{window, station, events, prompter, window.reportSink()};
    EditorWiring editor{window, station, events, prompter, window.reportSink()};
    QTemporaryDir dir;
};

TEST_F(EditorWiringTest, TheUploadOpensTheFirstSlotsPageAndASlotClickAnother)
{
    CommandLineOptions options;
    options.connect = options.upload = true;
    options.slot = 0;
    options.tab = 1;
    options.screenshot = dir.filePath(QStringLiteral("ai.png"));
    options.screenshotDelayMs = 100;
    // The run must end by taking the picture.
    ASSERT_EQ(run(options), UnattendedRun::kExitPictureTaken);

    EXPECT_EQ(window.currentPage()->objectName(), QStringLiteral("fmeCAIConf"));
    // The page in the window is the very widget the editor's catalog holds for AI.
    EXPECT_EQ(window.page(QStringLiteral("fmeCAIConf")), editor.pages().view(ConfigPage::AI));
    EXPECT_EQ(child<QTabWidget>(QStringLiteral("sstCAIConf"))->currentIndex(), 1);
    // Channel 9 sits on the second tab; both values come from the demo station's upload.
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("txtCAIHighAlarm_0"))->text(), QStringLiteral("22.0"));
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("txtCAIHighAlarm_9"))->text(), QStringLiteral("10.0"));
    EXPECT_EQ(station.CurrentSlot, 0);

    // A DI module has no page; the MCU picture opens the common page.
    window.selectSlot(4);
    EXPECT_EQ(window.currentPage()->objectName(), QStringLiteral("fmeNoModule"));
    child<QToolButton>(QStringLiteral("optMCU_0"))->click();
    EXPECT_EQ(window.currentPage()->objectName(), QStringLiteral("fmeIOMPoolConf"));
    // None of these clicks raised a prompt.
    EXPECT_TRUE(prompter.records.isEmpty());
}

TEST_F(EditorWiringTest, ConfigurationFramesCarryTheirCaptions)
{
    // Each row gives a page, its frame's object name and its caption; the DO caption's double
    // space is expected as written.
    const std::tuple<ConfigPage, QString, QString> frames[] = {
        {ConfigPage::AI, "fmeCAIConf", "Configuration (AI)"},
        {ConfigPage::AO, "fmeCAOConf", "Configuration (AO)"},
        {ConfigPage::DO, "fmeDigitalOut", "Configuration  (DO)"},
        {ConfigPage::PI, "fmePIIOMConf", "Configuration (PI)"},
        {ConfigPage::PO, "fmePOIOMConf", "Configuration (PO)"},
        {ConfigPage::CommonIom, "fmeIOMPoolConf", "Common IOM Configuration"},
        {ConfigPage::TcRtd, "fmeCAISConf", "Configuration (TC)"},
    };
    // A page's frame is made when the page is first opened; until then the
    // window holds none.
    EXPECT_EQ(window.page(QStringLiteral("fmeCAISConf")), nullptr);
    // The TC/RTD frame is only ever shown filled, and then names the kind of
    // module it shows: a thermocouple module in slot 1 brings it up here.
    NodeConfig &real = station.ConfigReal;
    real.Module[1] = QStringLiteral("Q-5340");
    real.ModuleExist[1] = kTrue;
    // NMT state 32 counts as running, as the slot-click test shows, so the click below opens the
    // module's page.
    real.NMTState[1] = 32;
    // The controller picture is refreshed so it reflects the module just put in slot 1.
    window.RefreshControllerPicture(0);
    window.selectSlot(1);
    EXPECT_EQ(window.currentPage()->objectName(), QStringLiteral("fmeCAISConf"));
    for (const auto &[page, name, caption] : frames) {
        // Asking the catalog for the view first makes the frame, so the lookup by name below can
        // find it.
        PageView *made = editor.pages().view(page);
        auto *frame = child<QGroupBox>(name);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->title(), caption);
        EXPECT_EQ(window.page(name), frame);
        EXPECT_EQ(made, frame);
    }
}

TEST_F(EditorWiringTest, SlotClickOpensAPageOnlyForARunningModule)
{
    NodeConfig &real = station.ConfigReal;
    real.Module[2] = QStringLiteral("Q-5420A");
    real.ModuleExist[2] = kTrue;
    window.RefreshControllerPicture(0);

    // NMT states 16, 32 and 64 open the AO page of the Q-5420A; 0 and 8 show the no-module page.
    const std::pair<int16_t, const char *> cases[] = {
        {0, "fmeNoModule"}, {32, "fmeCAOConf"}, {16, "fmeCAOConf"}, {8, "fmeNoModule"}, {64, "fmeCAOConf"}};
    for (const auto &[nmt, page] : cases) {
        real.NMTState[2] = nmt;
        window.selectSlot(2);
        EXPECT_EQ(window.currentPage()->objectName(), page) << nmt;
        // The selected slot and CurrentSlot follow the click whatever page opens.
        EXPECT_EQ(window.selectedSlot(), 2);
        EXPECT_EQ(station.CurrentSlot, 2);
    }
    // Slot -1 clears the selection.
    window.selectSlot(-1);
    EXPECT_EQ(window.selectedSlot(), -1);
}

TEST_F(EditorWiringTest, SetReportsInTheWindowAndTellsWhoCares)
{
    CommandLineOptions options;
    options.connect = options.upload = true;
    options.slot = 0;
    options.screenshot = dir.filePath(QStringLiteral("ai.png"));
    options.screenshotDelayMs = 0;
    ASSERT_EQ(run(options), UnattendedRun::kExitPictureTaken);
    window.selectSlot(0);
    // Spied only after the run, so only the Set click below is counted.
    QSignalSpy stored(&events, &StationEvents::slotStored);
    child<QPushButton>(QStringLiteral("cmdCAISetConf"))->click();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0][0].toInt(), 0);
    // The event log's newest row reports the Set for slot 0.
    EXPECT_TRUE(window.eventLogRows().last().endsWith(QStringLiteral(" Set IOM 0 configuration ok!")));
    EXPECT_EQ(station.ConfigSetting.DownloadPending[0], kFalse);
}

// An unattended run that opens a slot's page on one of its sub-pages.
class SubPageRunTest : public EditorWiringTest
{
protected:
    // Opens the slot's page on the given sub-page through an unattended run on tab 0, then checks
    // which of two frames is visible.
    void expectSubPage(int slot, const char *subPage, const char *shown, const char *hidden)
    {
        CommandLineOptions options;
        options.connect = options.upload = true;
        options.slot = slot;
        options.subPage = QLatin1String(subPage);
        options.tab = 0;
        options.screenshot = dir.filePath(QStringLiteral("sub.png"));
        options.screenshotDelayMs = 0;
        ASSERT_EQ(run(options), UnattendedRun::kExitPictureTaken);
        EXPECT_TRUE(child(QLatin1String(shown))->isVisible());
        EXPECT_FALSE(child(QLatin1String(hidden))->isVisible());
    }
};

TEST_F(SubPageRunTest, ThermocouplePageOnItsModes)
{
    // Slot 1 is a thermocouple module; its page opens on the values.
    expectSubPage(1, "mode", "frmCAIS_Mode", "frmCAIS_Value");
    // The mode sub-page of the thermocouple module also shows its CJC settings.
    EXPECT_TRUE(child(QStringLiteral("frmCJCSetting"))->isVisible());
}

TEST_F(SubPageRunTest, OutputPageOnItsValues)
{
    // Slot 3 is an analog output; its page opens on the modes.
    expectSubPage(3, "value", "frmCAOConf_Value", "frmCAOConf_Alarm");
}

TEST_F(EditorWiringTest, ASubPageOnAPageWithoutThemFailsTheStep)
{
    CommandLineOptions options;
    options.connect = options.upload = true;
    options.slot = 6;
    options.subPage = QStringLiteral("mode");
    options.screenshot = dir.filePath(QStringLiteral("pi.png"));
    options.screenshotDelayMs = 0;
    // Slot 6 opens the PI page, which has no sub-pages, so the run exits with a failed step yet
    // leaves that page open.
    EXPECT_EQ(run(options), UnattendedRun::kExitStepFailed);
    EXPECT_EQ(window.currentPage()->objectName(), QStringLiteral("fmePIIOMConf"));
}

} // namespace
