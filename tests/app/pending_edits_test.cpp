// What the window does with edits not yet downloaded, against the simulator
// in-process: entries typed but not Set before a Download, Enter from the
// last row of a tab, "Revert slot" on a duplex pair, and an unattended run
// that ends in the question of a Disconnect.
#include "app/editor_wiring.h"
#include "app/review_wiring.h"
#include "app/tool_assembly.h"
#include "app/unattended_run.h"
#include "editor/ai_page_model.h"
#include "editor/page_catalog.h"
#include "editor_ui/review_changes_dialog.h"
#include "model/station.h"
#include "shell/main_window.h"
#include "shell/shell_session.h"
#include "sim/station_simulator.h"
#include "support/scripted_prompter.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace ondrix;

namespace
{

// Matches the "hh:mm:ss " time of day at the start of log and status lines: 9 characters, the time
// alone 8.
const QRegularExpression kTimeOfDay(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d "));

// Each test starts its own simulator on a chosen station file, and the review wiring is added over
// the tool and editor.
class PendingEditsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // XDG_DATA_HOME points into the temporary directory for the test and is put back in
        // TearDown, so data the program stores under the user's data folder stays out of the real
        // one.
        m_oldDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("home"))));
        window.setProgramFolder(QStringLiteral(ONDRIX_SOURCE_DIR "/src/app/pictures"));
        window.setControllerHost(QStringLiteral("127.0.0.1"));
        window.show();
    }
    void TearDown() override { qputenv("XDG_DATA_HOME", m_oldDataHome); }

    void startSimulator(const char *stationFile)
    {
        // Made per test so each test picks its station file from the examples folder.
        simulator = std::make_unique<StationSimulator>(QStringLiteral(ONDRIX_SOURCE_DIR "/examples/") +
                                                       QLatin1String(stationFile));
        ASSERT_TRUE(simulator->start()) << simulator->errorString().toStdString();
        tool.session.setPorts(simulator->modbusPort(), simulator->commandPort());
    }
    void connectAndUpload(const char *stationFile = "demo_station.ini")
    {
        ASSERT_NO_FATAL_FAILURE(startSimulator(stationFile));
        // The wait also accepts a signal already emitted; then the connect must have succeeded.
        QSignalSpy connected(&tool.session, &ShellSession::connectFinished);
        window.toolbarAction(MainWindow::TbConnect)->trigger();
        ASSERT_TRUE(connected.size() == 1 || connected.wait(10000));
        ASSERT_TRUE(connected.last().at(0).toBool());
        QSignalSpy uploaded(&tool.session, &ShellSession::uploadFinished);
        window.toolbarAction(MainWindow::TbUpload)->trigger();
        ASSERT_TRUE(uploaded.size() == 1 || uploaded.wait(20000));
        // Prompts from the Connect and Upload are dropped, so the checks see only those the test
        // itself causes.
        prompter.records.clear();
    }
    PageModel &aiPage() { return *editor.pages().models().model(ConfigPage::AI); }
    template <typename T = QWidget> T *child(const QString &name) const
    {
        T *widget = window.findChild<T *>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }

    QTemporaryDir dir;
    QByteArray m_oldDataHome;
    std::unique_ptr<StationSimulator> simulator;
    Station station;
    StationEvents events;
    test::ScriptedPrompter prompter;
    MainWindow window{station, events, prompter};
    ToolAssembly tool{window, station, events, prompter, window.reportSink()};
    EditorWiring editor{window, station, events, prompter, window.reportSink()};
    // Built last because it takes the tool's session and core and the editor's page models.
    ReviewWiring review{
        window, station, prompter, tool.session, tool.core, editor.pages().models()};
};

// A Download while a page holds a typed value that was not Set asks first:
// Cancel sends nothing, No downloads without it (it stays typed), Yes stores
// it (without asking again) and downloads it, after the snapshot.
TEST_F(PendingEditsTest, ADownloadAsksAboutEntriesThatWereNotSet)
{
    ASSERT_NO_FATAL_FAILURE(connectAndUpload());
    // Pages just opened hold nothing unset: the Download asks nothing.
    for (int slot = 0; slot < kUsedSlots; ++slot)
        window.selectSlot(slot);
    // Together with the slot loop this makes every page, so none is left out of the check that the
    // Download asks nothing.
    child<QToolButton>(QStringLiteral("optMCU_0"))->click();
    window.selectSlot(0);
    QSignalSpy downloaded(&tool.session, &ShellSession::downloadFinished);
    window.toolbarAction(MainWindow::TbDownload)->trigger();
    ASSERT_TRUE(downloaded.size() == 1 || downloaded.wait(20000));
    // On a failure the first prompt's text shows what was asked.
    EXPECT_TRUE(prompter.records.isEmpty()) << prompter.records.first().text.toStdString();

    // The uploaded high alarm of channel 2 in slot 0, against which a write is detected.
    const int16_t uploaded = station.ConfigReal.HighAlarmVal[0][2];
    // Typed without a Set, which is what makes the next Download ask.
    aiPage().editText(AiPageModel::HighAlarm, 2, QStringLiteral("21.5"));
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("txtCAIHighAlarm_2"))->text(), QStringLiteral("21.5"));

    struct Case {
        PromptAnswer answer;
        bool downloads;
        bool written;
    };
    // Each case pairs the scripted answer with whether a Download must finish and whether the
    // value reaches slot 0.
    const Case cases[] = {
        {PromptAnswer::Cancel, false, false},
        {PromptAnswer::No, true, false},
        {PromptAnswer::Yes, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.answer));
        prompter.records.clear();
        prompter.answers = {c.answer};
        // Log and spy are cleared so each case is judged on its own Download.
        window.clearEventLog();
        downloaded.clear();
        window.toolbarAction(MainWindow::TbDownload)->trigger();
        ASSERT_GE(prompter.records.size(), 1);
        EXPECT_EQ(prompter.records[0].title, QStringLiteral("Download"));
        EXPECT_EQ(prompter.records[0].buttons, PromptButtons::YesNoCancel);
        EXPECT_EQ(prompter.records[0].text, unsetEntriesQuestion({QStringLiteral("the page of slot 0")}));
        // A second record would mean the Set on Yes asked its own question.
        EXPECT_EQ(prompter.records.size(), 1)
            << "the Set asked again: " << prompter.records.last().text.toStdString();
        // With a Download the spy waits for it; after Cancel no plan may be left running.
        if (c.downloads)
            ASSERT_TRUE(downloaded.size() == 1 || downloaded.wait(20000));
        else
            EXPECT_FALSE(tool.core.runner.isRunning());
        EXPECT_EQ(downloaded.size(), c.downloads ? 1 : 0);
        const QStringList log = window.eventLogRows();
        // Write lines for slot 0 appear only when the typed value was written.
        EXPECT_EQ(log.filter(QStringLiteral("Write IOM 0 ")).isEmpty(), !c.written)
            << log.join('|').toStdString();
        // ConfigReal differs from the uploaded value exactly when the value was written.
        EXPECT_EQ(station.ConfigReal.HighAlarmVal[0][2] != uploaded, c.written);
        // No case leaves slot 0 pending afterwards.
        EXPECT_EQ(station.ConfigSetting.DownloadPending[0], kFalse);
        if (c.written) {
            // The stored value made the slot pending: the snapshot came first.
            const QStringList snapshots = log.filter(QStringLiteral("Snapshot saved: "));
            ASSERT_EQ(snapshots.size(), 1);
            EXPECT_TRUE(kTimeOfDay.match(snapshots[0]).hasMatch()) << snapshots[0].toStdString();
            // After the 8-character time the next 17 characters are " Snapshot saved: ", so
            // exactly one space follows the time.
            EXPECT_EQ(snapshots[0].mid(8, 17), QStringLiteral(" Snapshot saved: "));
        } else {
            // Cancel and No keep the typed value in the box.
            EXPECT_EQ(child<QLineEdit>(QStringLiteral("txtCAIHighAlarm_2"))->text(), QStringLiteral("21.5"));
        }
    }
    // The last case, Yes, stored the entry, so nothing unset remains.
    EXPECT_FALSE(aiPage().holdsUnsetEntries());
}

// Enter in the last row of the first tab moves the focus to row 8: the tab
// that holds it comes to the front, and back again from row 15 to row 0.
TEST_F(PendingEditsTest, EnterShowsTheTabThatHoldsTheFocusedBox)
{
    ASSERT_NO_FATAL_FAILURE(connectAndUpload());
    window.selectSlot(0); // sixteen channels on two tabs
    // The window is made active so the focus and key clicks reach it.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto *tabs = child<QTabWidget>(QStringLiteral("sstCAIConf"));
    ASSERT_TRUE(tabs->isTabVisible(1));
    ASSERT_EQ(tabs->currentIndex(), 0);
    // Each pair is the row Enter leaves and the row that must get the focus; next / 8 is its tab,
    // e.g. row 8 on tab 1 and row 0 on tab 0.
    const std::pair<int, int> moves[] = {{7, 8}, {15, 0}};
    QLineEdit *from = child<QLineEdit>(QStringLiteral("txtCAILowAlarm_7"));
    from->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([from] { return from->hasFocus(); }, 2000));
    for (const auto &[row, next] : moves) {
        SCOPED_TRACE(row);
        // After the first move the focus is on row 8, so row 15 is focused by hand.
        if (row == 15) {
            from = child<QLineEdit>(QStringLiteral("txtCAILowAlarm_15"));
            from->setFocus(Qt::MouseFocusReason);
        }
        QTest::keyClick(from, Qt::Key_Return);
        auto *target = child<QLineEdit>(QStringLiteral("txtCAILowAlarm_%1").arg(next));
        EXPECT_TRUE(target->hasFocus());
        EXPECT_EQ(tabs->currentIndex(), next / 8);
        EXPECT_TRUE(target->isVisible()) << "the focused box is on a hidden tab";
    }
}

// "Revert slot" on the odd slot of a duplex pair reverts the even one too,
// and the dialog and the status line say so.
TEST_F(PendingEditsTest, RevertingEitherSlotOfADuplexPairRevertsBoth)
{
    ASSERT_NO_FATAL_FAILURE(connectAndUpload("small_station.ini"));
    // In this station slot 0 is paired with slot 1.
    ASSERT_EQ(station.ConfigReal.RedundancyToSlot[0], 1);
    window.selectSlot(0);
    const QString uploaded = child<QLineEdit>(QStringLiteral("txtCAIHighAlarm_1"))->text();
    aiPage().editText(AiPageModel::HighAlarm, 1, QStringLiteral("20.5"));
    aiPage().leaveEntry(AiPageModel::HighAlarm, 1);
    // Storing on slot 0 also marks slot 1, its duplex copy, pending.
    ASSERT_TRUE(aiPage().set());
    ASSERT_EQ(station.ConfigSetting.DownloadPending[0], kTrue);
    ASSERT_EQ(station.ConfigSetting.DownloadPending[1], kTrue) << "the duplex copy";

    review.showDialog();
    ASSERT_NE(review.dialog(), nullptr);
    // The dialog selects the odd slot, so reverting it must reach slot 0 as well.
    review.dialog()->selectSlot(1);
    ASSERT_EQ(review.dialog()->selectedSlot(), 1);
    review.dialog()->findChild<QPushButton *>(QStringLiteral("cmdRevertSlot"))->click();

    EXPECT_EQ(station.ConfigSetting.DownloadPending[0], kFalse) << "the pair was split";
    EXPECT_EQ(station.ConfigSetting.DownloadPending[1], kFalse);
    // The setting value of channel 1 is back to the value in ConfigReal.
    EXPECT_EQ(station.ConfigSetting.HighAlarmVal[0][1], station.ConfigReal.HighAlarmVal[0][1]);
    const QString said = QStringLiteral("Slots 0 and 1 reverted together: they form a duplex pair.");
    EXPECT_TRUE(
        review.dialog()->findChild<QLabel *>(QStringLiteral("lblChangeSummary"))->text().startsWith(said));
    const QString status = child<QLineEdit>(QStringLiteral("txtStatus"))->text();
    EXPECT_TRUE(kTimeOfDay.match(status).hasMatch()) << status.toStdString();
    // After the 9-character time prefix the status line holds the same sentence, and that status
    // is also the newest event log row.
    EXPECT_EQ(status.mid(9), said);
    EXPECT_EQ(window.eventLogRows().last(), status);
    // The page shows the module's values again.
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("txtCAIHighAlarm_1"))->text(), uploaded);
    EXPECT_FALSE(aiPage().holdsUnsetEntries());
}

// --disconnect-after-set: values stored through the pages, then Disconnect,
// whose question stays unanswered (No) while the picture is taken.
TEST_F(PendingEditsTest, TheUnattendedRunEndsInTheQuestionOfADisconnect)
{
    ASSERT_NO_FATAL_FAILURE(startSimulator("demo_station.ini"));
    CommandLineOptions options;
    options.connect = options.upload = true;
    // Two values in two slots, 0 and 3, are stored through the pages before the Disconnect.
    options.disconnectAfterSet = {QStringLiteral("0.high-alarm[2]=21.5"), QStringLiteral("3.break-line=ON")};
    options.slot = 0;
    options.screenshot = dir.filePath(QStringLiteral("disconnect.png"));
    options.screenshotDelayMs = 200;
    UnattendedRun unattended(window, tool.session, options);
    // The editor applies the disconnect-after-set values during the run.
    editor.serve(unattended, options.disconnectAfterSet);
    QSignalSpy finished(&unattended, &UnattendedRun::finished);
    unattended.controllerReady();
    unattended.windowShown();
    ASSERT_TRUE(finished.size() == 1 || finished.wait(30000));
    EXPECT_EQ(finished.at(0).at(0).toInt(), UnattendedRun::kExitPictureTaken);

    QStringList questions;
    for (const auto &record : prompter.records)
        questions << record.title;
    // The Disconnect question is the only prompt of the whole run.
    ASSERT_EQ(questions, QStringList{QStringLiteral("Disconnect")});
    EXPECT_TRUE(prompter.records[0].text.startsWith(
        QStringLiteral("2 slots hold changes not downloaded (slots 0 and 3).")))
        << prompter.records[0].text.toStdString();
    // Nothing was downloaded, so both slots stay pending.
    EXPECT_EQ(station.ConfigSetting.DownloadPending[0], kTrue);
    EXPECT_EQ(station.ConfigSetting.DownloadPending[3], kTrue);
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("txtCAIHighAlarm_2"))->text(), QStringLiteral("21.5"));
    EXPECT_TRUE(QFile::exists(options.screenshot));
}

} // namespace
