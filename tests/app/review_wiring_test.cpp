// "Review changes..." in the window and the snapshot before the window's
// Download, against the simulator in-process.
#include "app/editor_wiring.h"
#include "app/review_wiring.h"
#include "app/tool_assembly.h"
#include "app/unattended_run.h"
#include "editor/page_catalog.h"
#include "editor_ui/review_changes_dialog.h"
#include "model/station.h"
#include "settings/settings_file.h"
#include "shell/main_window.h"
#include "shell/shell_session.h"
#include "sim/station_simulator.h"
#include "support/scripted_prompter.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace ondrix;

namespace
{

// Members are initialized in declaration order, so the station, events and prompter exist before
// the window that takes them, ToolAssembly before the session reference and EditorWiring that use
// it, and EditorWiring before ReviewWiring, which takes its page models.
class ReviewWiringTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The previous value is kept so that TearDown can put it back for the tests that follow.
        m_oldDataHome = qgetenv("XDG_DATA_HOME");
        // Data files of the program land under dir/home for this test only; snapshotFolder() and
        // the blocking files in the tests below rely on that root.
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("home"))));
        ASSERT_TRUE(simulator.start()) << simulator.errorString().toStdString();
        // The folder holds only pictures, so starting the upgrade program ends in "Cannot find
        // ...", which the upgrade tests expect.
        window.setProgramFolder(QStringLiteral(ONDRIX_SOURCE_DIR "/src/app/pictures"));
        window.setControllerHost(QStringLiteral("127.0.0.1"));
        // The simulator listens on ports of its own, so the session must be told them or Connect
        // would miss it.
        session.setPorts(simulator.modbusPort(), simulator.commandPort());
        window.show();
    }
    void TearDown() override { qputenv("XDG_DATA_HOME", m_oldDataHome); }

    // Connect, upload, store the assignments and open the review dialog.
    int runReview(const QStringList &assignments)
    {
        CommandLineOptions options;
        // review makes the run store reviewSet and open the review dialog after the upload.
        options.connect = options.upload = options.review = true;
        options.reviewSet = assignments;
        options.screenshot = dir.filePath(QStringLiteral("review.png"));
        // With no delay the picture is taken as soon as the dialog is up, which ends the run with
        // kExitPictureTaken.
        options.screenshotDelayMs = 0;
        UnattendedRun unattended(window, session, options);
        // The wiring is given the run before any step starts, so the review step it serves is in
        // place when the run reaches it.
        review.serve(unattended, assignments);
        // The spy must exist before the two calls below, since finished may already be emitted
        // inside them; hence the isEmpty check before waiting.
        QSignalSpy finished(&unattended, &UnattendedRun::finished);
        unattended.controllerReady();
        unattended.windowShown();
        // Returns -1 if finished never came within 30 s, otherwise the exit code carried as the
        // signal's first argument.
        if (finished.isEmpty() && !finished.wait(30000))
            return -1;
        return finished.at(0).at(0).toInt();
    }
    // Connect and Upload from the tool bar, then a high alarm of slot 0
    // stored through its page ("Set" answered Yes).
    void connectUploadAndEdit()
    {
        // The spy is made before the trigger; size() == 1 covers a connect that finished inside
        // trigger() itself.
        QSignalSpy connected(&session, &ShellSession::connectFinished);
        window.toolbarAction(MainWindow::TbConnect)->trigger();
        ASSERT_TRUE(connected.size() == 1 || connected.wait(10000));
        // The first argument of connectFinished is the success flag.
        ASSERT_TRUE(connected.last().at(0).toBool());
        QSignalSpy uploaded(&session, &ShellSession::uploadFinished);
        window.toolbarAction(MainWindow::TbUpload)->trigger();
        ASSERT_TRUE(uploaded.size() == 1 || uploaded.wait(20000));
        PageModels &pages = editor.pages().models();
        // Slot 0 of the demo station opens as an AI page; the rest of this helper depends on that.
        ASSERT_EQ(pages.openSlot(0), ConfigPage::AI);
        PageModel &ai = *pages.model(ConfigPage::AI);
        const int high = ai.fieldByCliName(QStringLiteral("high-alarm"));
        // Row index 2 is channel 2, the HighAlarmVal_2 key of the settings file.
        ai.editText(high, 2, QStringLiteral("21.5"));
        // Leaving the entry commits the typed text to the model before set() stores it.
        ai.leaveEntry(high, 2);
        ASSERT_TRUE(ai.set());
        // The set marks slot 0 as awaiting a Download.
        ASSERT_EQ(station.ConfigSetting.DownloadPending[0], kTrue);
        // Prompts made so far are dropped, so each test counts only the prompts it causes itself.
        prompter.records.clear();
    }
    // Null when the review wiring has not added the item.
    QAction *reviewAction() const { return window.findChild<QAction *>(QStringLiteral("mnuReviewChanges")); }
    // Follows from the XDG_DATA_HOME set in SetUp.
    QString snapshotFolder() const { return dir.filePath(QStringLiteral("home/Ondrix-40/snapshots")); }
    QStringList snapshotRows() const
    {
        // The saved path follows this prefix; TheWindowsDownloadSavesTheUploadedStationFirst cuts
        // it out with section().
        return window.eventLogRows().filter(QStringLiteral("Snapshot saved: "));
    }

    // Declared first, so it is destroyed after every member that may still write into it.
    QTemporaryDir dir;
    QByteArray m_oldDataHome;
    StationSimulator simulator{QStringLiteral(ONDRIX_SOURCE_DIR "/examples/demo_station.ini")};
    Station station;
    StationEvents events;
    test::ScriptedPrompter prompter;
    MainWindow window{station, events, prompter};
    ToolAssembly tool{window, station, events, prompter, window.reportSink()};
    // A reference into tool, valid only while tool lives.
    ShellSession &session = tool.session;
    EditorWiring editor{window, station, events, prompter, window.reportSink()};
    ReviewWiring review{window, station, prompter, session, tool.core, editor.pages().models()};
};

// The item is last in Online, disabled offline, enabled once connected with a station, and a
// Disconnect both disables it and hides an open dialog.
TEST_F(ReviewWiringTest, TheMenuItemEndsTheOnlineMenuAndFollowsTheConnection)
{
    auto *online = window.menuBar()->findChild<QMenu *>(QStringLiteral("mnuOnline"));
    ASSERT_NE(online, nullptr);
    ASSERT_NE(reviewAction(), nullptr);
    EXPECT_EQ(online->actions().last(), reviewAction());
    EXPECT_EQ(reviewAction()->text(), QStringLiteral("Review changes..."));
    EXPECT_FALSE(reviewAction()->isEnabled());

    ASSERT_NO_FATAL_FAILURE(connectUploadAndEdit());
    EXPECT_TRUE(reviewAction()->isEnabled());
    reviewAction()->trigger();
    ASSERT_NE(review.dialog(), nullptr);
    EXPECT_TRUE(review.dialog()->isVisible());
    // Disconnect asks once because slot 0 was set but not downloaded; Yes lets the disconnect go
    // through.
    prompter.answers = {PromptAnswer::Yes}; // the slot set but not downloaded is given up
    window.toolbarAction(MainWindow::TbDisconnect)->trigger();
    EXPECT_FALSE(reviewAction()->isEnabled());
    EXPECT_FALSE(review.dialog()->isVisible()) << "the dialog outlived the station it lists";
}

// A file loaded while connected, without an Upload: the review reads the
// controller first and lists what differs from it, not from the file, and
// the loaded station stays as it was loaded.
TEST_F(ReviewWiringTest, AfterALoadTheReviewListsWhatDiffersFromTheController)
{
    QFile demo(QStringLiteral(ONDRIX_SOURCE_DIR "/examples/demo_station.ini"));
    ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
    QByteArray text = demo.readAll();
    // Slot 0, channel 2: 21.5 mA in the file, 22.0 mA in the controller.
    ASSERT_TRUE(text.contains("HighAlarmVal_2=11250\r\n"));
    // Raw 11250 stays in the controller (the simulator serves the unedited file), 10938 goes into
    // the loaded copy.
    text.replace("HighAlarmVal_2=11250\r\n", "HighAlarmVal_2=10938\r\n");
    const QString file = dir.filePath(QStringLiteral("edited.ini"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text);
    out.close();

    QSignalSpy connected(&session, &ShellSession::connectFinished);
    window.toolbarAction(MainWindow::TbConnect)->trigger();
    ASSERT_TRUE(connected.size() == 1 || connected.wait(10000));
    ASSERT_TRUE(connected.last().at(0).toBool());
    tool.settings.setSettingsFilePath(file);
    ASSERT_TRUE(tool.settings.loadSetting());
    // A load fills no controller image, so the review has to read the controller before it can
    // compare.
    ASSERT_FALSE(station.ConfigController.has_value());

    reviewAction()->trigger();
    // The read runs asynchronously: polls up to 200 times 50 ms, 10 s, for the dialog to appear.
    for (int i = 0; i < 200 && !(review.dialog() && review.dialog()->isVisible()); ++i)
        QTest::qWait(50);
    ASSERT_NE(review.dialog(), nullptr) << "the controller was not read";
    ASSERT_TRUE(station.ConfigController.has_value());
    EXPECT_EQ(station.ConfigController->HighAlarmVal[0][2], 11250);
    // The controller read goes only into ConfigController; ConfigReal and ConfigSetting keep the
    // loaded values.
    EXPECT_EQ(station.ConfigReal.HighAlarmVal[0][2], 10938) << "the read replaced the loaded station";
    EXPECT_EQ(station.ConfigSetting.HighAlarmVal[0][2], 10938);

    // Columns as checked here: 0 the slot caption, 1 the field name, 2 the controller's value, 3
    // the station's value.
    auto *tree = review.dialog()->findChild<QTreeWidget *>(QStringLiteral("tvwChanges"));
    ASSERT_GE(tree->topLevelItemCount(), 1);
    QTreeWidgetItem *slot0 = tree->topLevelItem(0);
    EXPECT_TRUE(slot0->text(0).startsWith(QLatin1String("Slot 0"))) << slot0->text(0).toStdString();
    ASSERT_EQ(slot0->childCount(), 1);
    EXPECT_EQ(slot0->child(0)->text(1), QStringLiteral("High Alarm"));
    EXPECT_EQ(slot0->child(0)->text(2), QStringLiteral("22.0 mA"));
    EXPECT_EQ(slot0->child(0)->text(3), QStringLiteral("21.5 mA"));
    // Every slot of the file is written and listed. The edit above also met
    // the same key of slot 3 (an AO module with the same value), which
    // changes too; the other slots are written again unchanged and say so.
    ASSERT_EQ(tree->topLevelItemCount(), 8);
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QString caption = tree->topLevelItem(i)->text(0);
        // Only slots 0 and 3 carry the edited key; every other caption must say that nothing
        // differs.
        const bool edited = i == 0 || i == 3;
        EXPECT_EQ(caption.contains(QLatin1String("(1 change)")), edited) << caption.toStdString();
        EXPECT_EQ(caption.contains(QLatin1String("no value differs")), !edited) << caption.toStdString();
    }
    // Slot 3 lists the new value too, in the same station column.
    EXPECT_EQ(tree->topLevelItem(3)->child(0)->text(3), QStringLiteral("21.5 mA"));
}

TEST_F(ReviewWiringTest, TheUnattendedRunStoresItsValuesAndShowsTheDialog)
{
    // Two assignments on slot 0 give one slot item with two child rows below.
    ASSERT_EQ(runReview({QStringLiteral("0.high-alarm[2]=21.5"), QStringLiteral("0.alarm-mode[2]=Enable")}),
              UnattendedRun::kExitPictureTaken);
    ASSERT_NE(review.dialog(), nullptr);
    EXPECT_TRUE(review.dialog()->isVisible());
    auto *tree = review.dialog()->findChild<QTreeWidget *>(QStringLiteral("tvwChanges"));
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->childCount(), 2);
    // Stored values go in without any prompt.
    EXPECT_TRUE(prompter.records.isEmpty()) << "the stored values asked the window's prompter";
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("review.png"))));
}

TEST_F(ReviewWiringTest, TheWindowsDownloadSavesTheUploadedStationFirst)
{
    ASSERT_NO_FATAL_FAILURE(connectUploadAndEdit());
    EXPECT_TRUE(reviewAction()->isEnabled());
    reviewAction()->trigger();
    ASSERT_NE(review.dialog(), nullptr);
    auto *tree = review.dialog()->findChild<QTreeWidget *>(QStringLiteral("tvwChanges"));
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    ASSERT_EQ(tree->topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->child(0)->text(3), QStringLiteral("21.5 mA"));
    // A fresh Station with only ConfigReal copied is saved as the reference the snapshot must
    // equal.
    Station uploaded;
    uploaded.ConfigReal = station.ConfigReal;
    ASSERT_TRUE(SaveSettingsFile(uploaded, 0, dir.filePath(QStringLiteral("uploaded.ini"))));

    // The dialog's "Download" is the window's.
    QSignalSpy downloaded(&session, &ShellSession::downloadFinished);
    review.dialog()->findChild<QPushButton *>(QStringLiteral("cmdDownload"))->click();
    // The dialog closes on its Download before the Download ends.
    EXPECT_FALSE(review.dialog()->isVisible());
    ASSERT_TRUE(downloaded.size() == 1 || downloaded.wait(20000));
    EXPECT_TRUE(downloaded.last().at(0).value<DownloadResult>().ok());
    const QStringList rows = snapshotRows();
    ASSERT_EQ(rows.size(), 1);
    // section() keeps the text after the prefix, the snapshot's path.
    const QString path = rows[0].section(QStringLiteral("Snapshot saved: "), 1);
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(snapshotFolder()).absoluteFilePath());
    QFile snapshot(path);
    QFile expected(dir.filePath(QStringLiteral("uploaded.ini")));
    ASSERT_TRUE(snapshot.open(QIODevice::ReadOnly));
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
    // Byte equality shows the snapshot holds ConfigReal as it stood before the Download.
    EXPECT_EQ(snapshot.readAll(), expected.readAll());
    // After the Download slot 0 no longer awaits one.
    EXPECT_EQ(station.ConfigSetting.DownloadPending[0], kFalse);
}

TEST_F(ReviewWiringTest, WithoutASnapshotTheDownloadWaitsForTheEngineersYes)
{
    ASSERT_NO_FATAL_FAILURE(connectUploadAndEdit());
    // The snapshot folder cannot be made: a file stands where it would be.
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("home"))));
    // With a plain file at home/Ondrix-40 the snapshots folder below it cannot be created.
    QFile blocker(dir.filePath(QStringLiteral("home/Ondrix-40")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    QSignalSpy downloaded(&session, &ShellSession::downloadFinished);
    prompter.answers = {PromptAnswer::No};
    window.toolbarAction(MainWindow::TbDownload)->trigger();
    ASSERT_EQ(prompter.records.size(), 1);
    // The question defaults to No, so a careless Enter does not download.
    EXPECT_EQ(prompter.records[0].buttons, PromptButtons::YesNoDefaultNo);
    EXPECT_TRUE(prompter.records[0].text.contains(QLatin1String("Download without a snapshot?")))
        << prompter.records[0].text.toStdString();
    EXPECT_TRUE(downloaded.isEmpty());
    // Answering No leaves everything as it was: no Download, slot 0 still pending, no snapshot
    // row.
    EXPECT_EQ(station.ConfigSetting.DownloadPending[0], kTrue);
    EXPECT_TRUE(snapshotRows().isEmpty());

    prompter.answers = {PromptAnswer::Yes};
    window.toolbarAction(MainWindow::TbDownload)->trigger();
    // Yes on the same question lets the Download run without a snapshot.
    ASSERT_TRUE(downloaded.size() == 1 || downloaded.wait(20000)) << "the Download did not run";
}

} // namespace

namespace
{

// The upgrade program is looked for in the program folder, which in these
// tests holds only pictures: its start ends with "Cannot find ...".
TEST_F(ReviewWiringTest, TheUpgradeProgramStartsAfterTheSnapshotOrTheEngineersYes)
{
    QAction *upgrade = window.action(QStringLiteral("mnuIOFWUpgrade"));
    ASSERT_NE(upgrade, nullptr);
    // Nothing uploaded: nothing to keep.
    upgrade->trigger();
    ASSERT_EQ(prompter.records.size(), 1);
    EXPECT_TRUE(prompter.records[0].text.startsWith(QLatin1String("Cannot find")));
    EXPECT_TRUE(snapshotRows().isEmpty());

    ASSERT_NO_FATAL_FAILURE(connectUploadAndEdit());
    upgrade->trigger();
    // After an upload the snapshot comes first; one record only, because connectUploadAndEdit
    // cleared the earlier ones.
    ASSERT_EQ(snapshotRows().size(), 1);
    ASSERT_EQ(prompter.records.size(), 1);
    EXPECT_TRUE(prompter.records[0].text.startsWith(QLatin1String("Cannot find")));

    QDir(snapshotFolder()).removeRecursively();
    QFile blocker(dir.filePath(QStringLiteral("home/Ondrix-40")));
    // The snapshots and their parent folder go, so a plain file can take the parent's place and
    // block the next snapshot.
    ASSERT_TRUE(QDir(dir.filePath(QStringLiteral("home/Ondrix-40"))).removeRecursively());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    prompter.records.clear();
    prompter.answers = {PromptAnswer::No};
    upgrade->trigger();
    // Answering No records only the question and starts nothing.
    ASSERT_EQ(prompter.records.size(), 1) << "the program was started";
    EXPECT_TRUE(prompter.records[0].text.contains(QLatin1String("start the upgrade without a snapshot?")));
    prompter.answers = {PromptAnswer::Yes};
    upgrade->trigger();
    // Three records: the No question, the Yes question, then "Cannot find" once the start goes
    // ahead.
    ASSERT_EQ(prompter.records.size(), 3);
    EXPECT_TRUE(prompter.records[2].text.startsWith(QLatin1String("Cannot find")));
}

// Started from the connected window, the upgrade program is told the
// controller's address and Modbus port, not left at its defaults (the
// simulator of these tests listens on a port of its own).
TEST_F(ReviewWiringTest, TheUpgradeProgramIsStartedForTheConnectedController)
{
    QSignalSpy connected(&session, &ShellSession::connectFinished);
    window.toolbarAction(MainWindow::TbConnect)->trigger();
    ASSERT_TRUE(connected.size() == 1 || connected.wait(10000));
    ASSERT_TRUE(connected.last().at(0).toBool());

    QTemporaryDir folder;
    QFile script(folder.filePath(QStringLiteral("Ondrix-40_IO_FW_upgrade_tool")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The script writes its arguments to a temporary file and renames it, so "arguments" appears
    // only complete and the wait below never reads it half written.
    script.write("#!/bin/sh\necho \"$@\" > arguments.tmp && mv arguments.tmp arguments\n");
    script.close();
    // Owner execute permission lets the script run as a program.
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    window.setProgramFolder(folder.path());
    window.action(QStringLiteral("mnuIOFWUpgrade"))->trigger();
    // No prompt: nothing is uploaded, so no snapshot question, and the program is found.
    EXPECT_TRUE(prompter.records.isEmpty());
    QFile written(folder.filePath(QStringLiteral("arguments")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return written.exists(); }, 5000));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(written.readAll().trimmed()),
              QStringLiteral("--host 127.0.0.1 --modbus-port %1").arg(simulator.modbusPort()));
}

} // namespace
