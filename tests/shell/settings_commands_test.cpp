/*
 * Drives the settings file commands through a real main window. Each test triggers a menu, toolbar
 * or default action by its object name and answers the dialogs through the scripted prompter's
 * queues: texts for file dialogs, answers for questions. It then checks the station model, the
 * window's picture, caption, status line and mapping tables, and the file on disk. The fixture
 * builds a ControllerCore so that the mapping tables rebuild on a load. It wires SettingsCommands
 * to the window and points it at a settings file in a temporary folder, so every file the tests
 * write lands there.
 */
#include "monitor/mapping_table_view.h"
#include "settings/settings_file.h"
#include "shell/settings_commands.h"
#include "shell/settings_wiring.h"
#include "shell/window_caption.h"
#include "support/file_faults.h"
#include "transfer/controller_core.h"
#include "window_fixture.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>
#include <optional>

using namespace ondrix;
using namespace ondrix::test;

namespace
{

// A saved station: controller, MCU and power, a DO module in slot 1 and an AO
// module in slot 4.
QString writeStationFile(const QString &path)
{
    // Fills only the Real configuration. The save is checked with EXPECT, so a failed write is
    // reported without stopping the caller, and the path is still returned, letting callers write
    // the file and use its path in one expression.
    Station source;
    NodeConfig &real = source.ConfigReal;
    real.Controller = QStringLiteral("Ondrix-77");
    real.ControllerSupported = kTrue;
    real.TotalSlot = 8;
    real.MCUVersion = 300;
    real.MCULibVersion = 105;
    real.NetID = 1;
    real.MCU[0] = QStringLiteral("QCU-XTCP");
    real.Power[0] = QStringLiteral("QPW-24");
    real.Module[1] = QStringLiteral("Q-5121");
    real.ModuleExist[1] = kTrue;
    // The channel counts set here are the row counts the load test expects: 32 rows in the DO
    // mapping table from slot 1 and 8 rows in the AO table from slot 4.
    real.DOChannel[1] = 32;
    real.Module[4] = QStringLiteral("Q-5420A");
    real.ModuleExist[4] = kTrue;
    real.AOChannel[4] = 8;
    EXPECT_TRUE(SaveSettingsFile(source, 0, path).ok);
    return path;
}

// Adds three things to WindowTest: a controller core, the settings commands and a temporary
// folder. The station, event source, prompter and window come from the base fixture and are shared
// by the core and the commands.
class SettingsCommandsTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // The core's tables rebuild when a load replaces the station.
        core = std::make_unique<ControllerCore>(station, events, window->reportSink(), prompter);
        // Attaching the core's tables to the window's views is what lets a load show up as rows in
        // the mapping tables.
        window->mappingTables().attach(&core->tables);
        commands = std::make_unique<SettingsCommands>(station, events, prompter, window->reportSink(),
                                                      window->programFolder());
        // The tests reach the commands only through the window's actions, so this wiring has to
        // happen before any trigger.
        connectSettingsCommands(*window, *commands);
        // The file name is the default one, but it lives in the temporary folder, so default loads
        // and saves never touch the program folder.
        commands->setSettingsFilePath(dir.filePath(QStringLiteral("Ondrix-40_MCU.ini")));
    }

    // Every file the tests write goes here; QTemporaryDir removes the folder with the fixture.
    QTemporaryDir dir;
    std::unique_ptr<ControllerCore> core;
    std::unique_ptr<SettingsCommands> commands;
};

} // namespace

TEST_F(SettingsCommandsTest, SettingsFileStartsInTheProgramFolder)
{
    SettingsCommands fresh(station, events, prompter, window->reportSink(), window->programFolder());
    // A SettingsCommands that is given no path uses the fixed file name inside the program folder.
    EXPECT_EQ(fresh.settingsFilePath(), window->programFolder() + "/Ondrix-40_MCU.ini");
}

TEST_F(SettingsCommandsTest, LoadFromFileFillsPictureTablesCaptionButOpensNoSlotPage)
{
    // Load from reads the chosen file but keeps the current settings file path, unlike Save as,
    // which adopts the chosen one.
    const QString path = writeStationFile(dir.filePath(QStringLiteral("other.ini")));
    const QString before = commands->settingsFilePath();
    // The file dialog answers with the next queued text, here the path of the other file.
    prompter.texts.push_back(path);
    action("mnuLoadSettingFrom")->trigger();

    EXPECT_EQ(commands->settingsFilePath(), before);
    EXPECT_EQ(window->windowTitle(), mainWindowCaption(CaptionMode::Offline));
    EXPECT_EQ(button("optSlot_1")->toolTip(), "Q-5121");
    EXPECT_EQ(button("optSlot_4")->toolTip(), "Q-5420A");
    EXPECT_TRUE(button("optSlot_0")->toolTip().isEmpty());
    EXPECT_EQ(button("optMCU_0")->toolTip(), "QCU-XTCP");
    EXPECT_EQ(button("optPower_0")->toolTip(), "QPW-24");
    // The class label is the module class written as two letters on two lines, so the AO module in
    // slot 4 reads "A\nO".
    EXPECT_EQ(child<QLabel>("lblIOMName_4")->text(), "A\nO");
    EXPECT_EQ(child<QGroupBox>("fmeController")->title(), "Ondrix-77");
    // The lowest present slot is selected, but a file alone reports no NMT
    // state, so its page stays empty.
    EXPECT_EQ(window->selectedSlot(), 1);
    EXPECT_EQ(currentPageName(), "fmeNoModule");
    // The row counts equal the channel counts that writeStationFile stored: 32 DO rows and 8 AO
    // rows.
    EXPECT_EQ(window->mappingTables().listView(MonitorTable::DOMapping)->topLevelItemCount(), 32);
    EXPECT_EQ(window->mappingTables().listView(MonitorTable::AOMapping)->topLevelItemCount(), 8);
    // Loaded values are also the values to download.
    EXPECT_EQ(station.ConfigSetting.Module[4], "Q-5420A");
    EXPECT_EQ(station.ConfigSetting.DownloadPending[4], kTrue);
}

TEST_F(SettingsCommandsTest, CancelledDialogsChangeNothing)
{
    // An empty text stands for a cancelled file dialog. Both the load and the Save as below
    // receive one.
    prompter.texts.push_back(QString());
    action("mnuLoadSettingFrom")->trigger();
    prompter.texts.push_back(QString());
    const QString before = commands->settingsFilePath();
    action("mnuSaveSettingAs")->trigger();
    // The Plain caption shows that the window never switched to Offline, so the cancelled load
    // changed nothing.
    EXPECT_EQ(window->windowTitle(), mainWindowCaption(CaptionMode::Plain));
    EXPECT_EQ(commands->settingsFilePath(), before);
    // The settings file was never written, so the cancelled Save as wrote nothing either.
    EXPECT_FALSE(QFile::exists(before));
    EXPECT_TRUE(prompter.messageTexts().isEmpty());
}

TEST_F(SettingsCommandsTest, LoadButtonAsksThenLoadsAndReports)
{
    writeStationFile(commands->settingsFilePath());
    // Answering No to the button's own question keeps the node empty and leaves the load text out
    // of the status line.
    prompter.answers.push_back(PromptAnswer::No);
    window->toolbarAction(MainWindow::TbLoad)->trigger();
    EXPECT_TRUE(button("optSlot_1")->toolTip().isEmpty());
    EXPECT_NE(child<QLineEdit>("txtStatus")->text(), "Load data from ini file.");
    // Exactly one record is kept: the question itself, with no error box after it.
    ASSERT_EQ(prompter.records.size(), 1);
    EXPECT_EQ(prompter.records[0].title, "Tool Operation");
    EXPECT_EQ(prompter.records[0].text, "Would you want to load IOM parameters from file?");

    prompter.answers.push_back(PromptAnswer::Yes);
    window->toolbarAction(MainWindow::TbLoad)->trigger();
    EXPECT_EQ(button("optSlot_1")->toolTip(), "Q-5121");
    EXPECT_EQ(child<QLineEdit>("txtStatus")->text(), "Load data from ini file.");
}

TEST_F(SettingsCommandsTest, DefaultEntriesActWithoutAsking)
{
    writeStationFile(commands->settingsFilePath());
    // The default entries use the current settings file path and ask nothing, unlike the toolbar
    // button.
    action("LoadDefault")->trigger();
    EXPECT_EQ(button("optSlot_4")->toolTip(), "Q-5420A");
    EXPECT_TRUE(prompter.records.isEmpty());

    // Removing the file first proves that the default save created it.
    QFile::remove(commands->settingsFilePath());
    action("SaveDefault")->trigger();
    EXPECT_TRUE(QFile::exists(commands->settingsFilePath()));
    EXPECT_TRUE(prompter.records.isEmpty());
}

TEST_F(SettingsCommandsTest, LoadingAMissingFileLeavesAnEmptyNode)
{
    writeStationFile(commands->settingsFilePath());
    action("mnuLoadSetting")->trigger();
    ASSERT_EQ(button("optSlot_1")->toolTip(), "Q-5121");
    // A missing file brings up the clearing question. Yes loads it anyway and empties the node.
    commands->setSettingsFilePath(dir.filePath(QStringLiteral("missing.ini")));
    prompter.answers.push_back(PromptAnswer::Yes); // load it anyway
    action("mnuLoadSetting")->trigger();
    EXPECT_TRUE(button("optSlot_1")->toolTip().isEmpty());
    // In a cleared node the controller is no longer supported and no slot is selected (-1), yet
    // the caption still turns to Offline as after any load.
    EXPECT_EQ(station.ConfigReal.ControllerSupported, kFalse);
    EXPECT_EQ(window->selectedSlot(), -1);
    EXPECT_EQ(window->windowTitle(), mainWindowCaption(CaptionMode::Offline));
}

// A file the writer could not have written would leave the station cleared:
// each way of loading asks first, and No (the default) keeps the station.
TEST_F(SettingsCommandsTest, LoadOfAFileWithoutSettingsAsksBeforeClearingTheStation)
{
    // Each file here is one the settings writer could not have produced. When bytes holds no
    // value, the file is not created at all.
    struct File {
        const char *name;
        std::optional<QByteArray> bytes; // none: the file does not exist
    };
    // There are four unusable files: one absent, one empty, one whose bytes are not an ini file,
    // and one ini file that holds only an unrelated section. The binary case passes its length
    // explicitly because of the embedded zero bytes.
    const File files[] = {
        {"missing.ini", std::nullopt},
        {"empty.ini", QByteArray()},
        {"garbage.ini", QByteArray("\x00\x01 not an ini file \xff\xfe\r\n", 24)},
        {"other.ini", QByteArray("[Window]\r\nWidth=800\r\n")},
    };
    // Each Way is one of the four load paths. questionsBefore counts the boxes a path shows before
    // the clearing question: one for the Load button's own Yes/No, none for the others.
    struct Way {
        const char *name;
        std::function<void(const QString &)> load; // after the path is set or offered
        int questionsBefore;                       // the Load button asks its own first
    };
    const Way ways[] = {
        {"Load setting", [this](const QString &) { action("mnuLoadSetting")->trigger(); }, 0},
        {"LoadDefault", [this](const QString &) { action("LoadDefault")->trigger(); }, 0},
        {"Load setting from ...",
         [this](const QString &path) {
             prompter.texts.push_back(path);
             action("mnuLoadSettingFrom")->trigger();
         },
         0},
        {"Load button",
         [this](const QString &) {
             // push_front puts Yes ahead of the answer the loop has already queued. The button's
             // own question takes the Yes, and the clearing question gets the loop's answer.
             prompter.answers.push_front(PromptAnswer::Yes);
             window->toolbarAction(MainWindow::TbLoad)->trigger();
         },
         1},
    };
    // The good file is written once. Reloading it at the start of each round restores slot 4's
    // module before the bad load is tried.
    const QString good = writeStationFile(dir.filePath(QStringLiteral("good.ini")));
    for (const File &f : files) {
        const QString path = dir.filePath(QString::fromLatin1(f.name));
        if (f.bytes) {
            // Each bad file is written once, before the inner loops that reuse it for every way
            // and answer.
            ASSERT_TRUE(putFileBytes(path, *f.bytes));
        }
        for (const Way &w : ways) {
            for (const PromptAnswer answer : {PromptAnswer::No, PromptAnswer::Yes}) {
                // The trace names the file, the way and the answer, so a failure points at its
                // combination among the 4 × 4 × 2 rounds.
                SCOPED_TRACE(std::string(f.name) + " by " + w.name +
                             (answer == PromptAnswer::Yes ? ", Yes" : ", No"));
                // Each round starts with the good file loaded and an Online caption. A No can then
                // be seen keeping both, and a Yes seen switching the caption to Offline.
                commands->setSettingsFilePath(good);
                action("mnuLoadSetting")->trigger();
                ASSERT_EQ(station.ConfigReal.Module[4], "Q-5420A");
                window->setCaptionMode(CaptionMode::Online);
                // Clearing the records and answers makes the box count below cover only this
                // round's load.
                prompter.records.clear();
                prompter.answers.clear();

                commands->setSettingsFilePath(path);
                prompter.answers.push_back(answer);
                w.load(path);

                // Only message boxes are counted. File and input dialogs are recorded under other
                // kinds.
                QList<ScriptedPrompter::Record> boxes;
                for (const ScriptedPrompter::Record &r : prompter.records)
                    if (r.kind == "message")
                        boxes << r;
                // For example, the Load button shows its own question plus the clearing question,
                // 1 + 1 = 2 boxes. Every other way shows 0 + 1 = 1.
                ASSERT_EQ(boxes.size(), w.questionsBefore + 1);
                const ScriptedPrompter::Record &q = boxes.last();
                EXPECT_EQ(q.title, "Tool Operation");
                EXPECT_EQ(q.buttons, PromptButtons::YesNoDefaultNo);
                // The clearing question is the last box, and its text must name the file that
                // would clear the station.
                EXPECT_TRUE(q.text.contains(path)) << q.text.toStdString();
                EXPECT_TRUE(q.text.contains("clears the station")) << q.text.toStdString();
                const QString status = child<QLineEdit>("txtStatus")->text();
                // After No, both configurations, the slot picture and the Online caption stay as
                // they were. The status line starts with "Nothing loaded: " and names the file.
                if (answer == PromptAnswer::No) {
                    EXPECT_EQ(station.ConfigReal.Module[4], "Q-5420A");
                    EXPECT_EQ(station.ConfigSetting.Module[4], "Q-5420A");
                    EXPECT_EQ(button("optSlot_4")->toolTip(), "Q-5420A");
                    EXPECT_EQ(window->windowTitle(), mainWindowCaption(CaptionMode::Online));
                    EXPECT_TRUE(status.startsWith("Nothing loaded: ")) << status.toStdString();
                    EXPECT_TRUE(status.contains(path)) << status.toStdString();
                } else {
                    EXPECT_TRUE(station.ConfigReal.Module[4].isEmpty());
                    EXPECT_TRUE(button("optSlot_4")->toolTip().isEmpty());
                    EXPECT_EQ(window->windowTitle(), mainWindowCaption(CaptionMode::Offline));
                }
            }
        }
    }
}

TEST_F(SettingsCommandsTest, SaveButtonAsksWritesAndReports)
{
    station.ConfigReal.Controller = QStringLiteral("Ondrix-77");
    prompter.answers.push_back(PromptAnswer::Yes);
    // The Save button asks first. Yes writes to the current settings file path and sets the status
    // text.
    window->toolbarAction(MainWindow::TbSave)->trigger();
    EXPECT_EQ(prompter.records[0].text, "Would you want to save IOM parameters into file?");
    EXPECT_TRUE(QFile::exists(commands->settingsFilePath()));
    EXPECT_EQ(child<QLineEdit>("txtStatus")->text(), "Save data into ini file.");
}

TEST_F(SettingsCommandsTest, SaveAsChangesThePathEvenWhenWritingFails)
{
    // Save as adopts the chosen path before it writes. A path in a folder that does not exist
    // therefore still becomes the settings path, and the failure shows only as an error box.
    const QString good = dir.filePath(QStringLiteral("chosen.ini"));
    prompter.texts.push_back(good);
    action("mnuSaveSettingAs")->trigger();
    EXPECT_EQ(commands->settingsFilePath(), good);
    EXPECT_TRUE(QFile::exists(good));

    const QString bad = dir.filePath(QStringLiteral("no/such/folder/x.ini"));
    prompter.texts.push_back(bad);
    action("mnuSaveSettingAs")->trigger();
    EXPECT_EQ(commands->settingsFilePath(), bad);
    // There is one box in all, because the first Save as succeeded and showed none.
    ASSERT_EQ(prompter.messageTexts().size(), 1);
    EXPECT_TRUE(prompter.messageTexts()[0].startsWith("Save file error: "));
}

// The box says why, and the status line keeps saying it: never the text of
// a save that worked.
TEST_F(SettingsCommandsTest, ASaveThatFailsSaysSoInTheBoxAndTheStatusLine)
{
    // Each way that saves to the current path. The Save button's own Yes is queued inside its
    // lambda so that the question gets an answer.
    const std::pair<const char *, std::function<void()>> ways[] = {
        {"Save setting", [this] { action("mnuSaveSetting")->trigger(); }},
        {"SaveDefault", [this] { action("SaveDefault")->trigger(); }},
        {"Save button",
         [this] {
             prompter.answers.push_back(PromptAnswer::Yes);
             window->toolbarAction(MainWindow::TbSave)->trigger();
         }},
    };
    for (const auto &[name, save] : ways) {
        SCOPED_TRACE(name);
        prompter.records.clear();
        // A path under folders that do not exist makes each of the three saves fail.
        commands->setSettingsFilePath(dir.filePath(QStringLiteral("no/such/folder/Ondrix-40_MCU.ini")));
        save();
        const QStringList boxes = prompter.messageTexts();
        ASSERT_FALSE(boxes.isEmpty());
        EXPECT_TRUE(boxes.last().startsWith("Save file error: ")) << boxes.last().toStdString();
        // The status line repeats the last box's text exactly, not the text of a successful save.
        EXPECT_EQ(child<QLineEdit>("txtStatus")->text(), boxes.last());
    }
}

// Save over a file that cannot take the new one (a write that fails as on a
// full disk, a link to a FIFO): the error box says why, nothing is replaced.
TEST_F(SettingsCommandsTest, SaveThatCannotReplaceTheFileKeepsItAndSaysWhy)
{
    // The old bytes are compared at the end to show that the failed save left the file as it was.
    const QString path = commands->settingsFilePath();
    const QByteArray old = "[Config0]\r\nController=old\r\n";
    ASSERT_TRUE(putFileBytes(path, old));
    station.ConfigReal.Controller = QStringLiteral("Ondrix-77");
    {
        // The limit object lives only in this block, so the checks after the braces run with it
        // gone. The ASSERT on active() stops the test if the limit is not in force.
        FileSizeLimit limit(16);
        ASSERT_TRUE(limit.active());
        action("mnuSaveSetting")->trigger();
    }
    ASSERT_EQ(prompter.messageTexts().size(), 1);
    // The box names the path and the system's reason for the failed write.
    EXPECT_EQ(prompter.messageTexts()[0], "Save file error: Cannot write " + path + ": File too large");
    EXPECT_EQ(fileBytes(path), old);

    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    // mkfifo is POSIX. The symlink gives the settings path an ordinary .ini name while it points
    // at the FIFO.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(fifo, dir.filePath(QStringLiteral("link.ini"))));
    commands->setSettingsFilePath(dir.filePath(QStringLiteral("link.ini")));
    action("mnuSaveSetting")->trigger();
    ASSERT_EQ(prompter.messageTexts().size(), 2);
    EXPECT_TRUE(prompter.messageTexts()[1].contains("it is a FIFO, not a regular file"))
        << prompter.messageTexts()[1].toStdString();
    // The link is still a link and the FIFO is still not a regular file, so the save replaced
    // neither.
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("link.ini"))).isSymLink());
    EXPECT_FALSE(QFileInfo(fifo).isFile());
}

// Every save names in the status line and the event log what it wrote, after
// the time of day and a blank.
TEST_F(SettingsCommandsTest, ASaveNamesTheFileInTheStatusLine)
{
    station.ConfigReal.Controller = QStringLiteral("Ondrix-77");
    // Both entries save without a question because nothing is pending, as the final check
    // confirms.
    for (const char *name : {"mnuSaveSetting", "SaveDefault"}) {
        SCOPED_TRACE(name);
        // Clearing the log first makes the save's row the only one, which the log check compares
        // with the status line.
        window->clearEventLog();
        action(QLatin1String(name))->trigger();
        const QString status = child<QLineEdit>("txtStatus")->text();
        // The status reads as a time, a blank, "Setting saved to ", the native path and a full
        // stop, for example "09:15:02 Setting saved to /tmp/a/b.ini.". Capture 1 is the path.
        static const QRegularExpression saved(
            QStringLiteral("^\\d\\d:\\d\\d:\\d\\d Setting saved to (.+)\\.$"));
        const QRegularExpressionMatch match = saved.match(status);
        ASSERT_TRUE(match.hasMatch()) << status.toStdString();
        EXPECT_EQ(match.captured(1), QDir::toNativeSeparators(commands->settingsFilePath()));
        EXPECT_EQ(window->eventLogRows(), QStringList{status});
    }
    EXPECT_TRUE(prompter.records.isEmpty()) << "nothing is pending, nothing to ask";
}

// Slots set but not downloaded: a save asks whether the file holds them
// (the configuration a Download would write) or the station as uploaded,
// but only for slots whose file text the choice changes.
TEST_F(SettingsCommandsTest, PendingSlotsThatChangeTheFileAskWhatASaveHolds)
{
    // A load marks every module pending. Saving straight after it asks nothing, because the file
    // text would be the same whichever configuration is written.
    writeStationFile(commands->settingsFilePath());
    action("mnuLoadSetting")->trigger();
    ASSERT_EQ(station.ConfigSetting.DownloadPending[1], kTrue) << "a load marks every module";
    action("mnuSaveSetting")->trigger();
    EXPECT_TRUE(prompter.records.isEmpty()) << "a file just loaded holds nothing else";

    // Two changes alter the file text: power-on value index 2 of the AO module in slot 4, and the
    // low DO safe value of slot 1.
    station.ConfigSetting.PowerOnValue[4][2] = 1234;
    station.ConfigSetting.DO_SafeValue_Low[1] = 0x00F0;
    // Yes writes the changed values and No the values as uploaded; both write a file. Cancel
    // writes none.
    struct SaveCase {
        PromptAnswer answer;
        bool written;
        int16_t aoValue;
        int32_t doSafe;
    };
    const SaveCase cases[] = {
        {PromptAnswer::Yes, true, 1234, 0x00F0},
        {PromptAnswer::No, true, 0, 0},
        {PromptAnswer::Cancel, false, 0, 0},
    };
    for (const SaveCase &c : cases) {
        SCOPED_TRACE(int(c.answer));
        // Removing the file first lets QFile::exists tell whether this case wrote one.
        QFile::remove(commands->settingsFilePath());
        prompter.records.clear();
        // Only one answer is queued, and the pending-slots question consumes it.
        prompter.answers = {c.answer};
        action("mnuSaveSetting")->trigger();
        ASSERT_EQ(prompter.records.size(), 1);
        EXPECT_EQ(prompter.records[0].title, "Tool Operation");
        // pendingSaveQuestion builds the expected text from the slot list. Its first sentence
        // counts the slots and names them, here slots 1 and 4.
        EXPECT_EQ(prompter.records[0].text, pendingSaveQuestion({1, 4}));
        EXPECT_TRUE(
            prompter.records[0].text.startsWith("2 slots hold changes not downloaded (slots 1 and 4)."));
        ASSERT_EQ(QFile::exists(commands->settingsFilePath()), c.written);
        if (!c.written)
            continue;
        Station saved;
        // Reading the saved file back shows which values it holds: 1234 and 0x00F0 after Yes,
        // zeros after No.
        LoadSettingsFile(saved, 0, commands->settingsFilePath());
        EXPECT_EQ(saved.ConfigReal.PowerOnValue[4][2], c.aoValue);
        EXPECT_EQ(saved.ConfigReal.DO_SafeValue_Low[1], c.doSafe);
        // savedText's last argument says whether the changes went into the file, so the status
        // tail differs between Yes and No.
        EXPECT_TRUE(child<QLineEdit>("txtStatus")
                        ->text()
                        .endsWith(savedText(QDir::toNativeSeparators(commands->settingsFilePath()), {1, 4},
                                            c.answer == PromptAnswer::Yes)));
    }
    // The station itself is not touched by a save.
    EXPECT_EQ(station.ConfigReal.PowerOnValue[4][2], 0);
    EXPECT_EQ(station.ConfigSetting.PowerOnValue[4][2], 1234);
}

TEST_F(SettingsCommandsTest, ALoadOverChangesNotDownloadedAsksFirst)
{
    writeStationFile(commands->settingsFilePath());
    action("mnuLoadSetting")->trigger();
    // Only slot 4 now differs from the file. Slot 1's mark, set by the load alone, is not counted
    // as a change.
    station.ConfigSetting.PowerOnValue[4][2] = 1234;
    prompter.records.clear();
    // No comes first, so the load must not replace the change.
    prompter.answers = {PromptAnswer::No};
    action("mnuLoadSetting")->trigger();
    ASSERT_EQ(prompter.records.size(), 1);
    EXPECT_EQ(prompter.records[0].buttons, PromptButtons::YesNoDefaultNo);
    // Slot 1 is marked by the load alone: the file still holds it.
    EXPECT_EQ(prompter.records[0].text, "1 slot holds changes not downloaded (slot 4).\r\n"
                                        "Loading a file replaces them.\r\nLoad anyway?");
    EXPECT_EQ(station.ConfigSetting.PowerOnValue[4][2], 1234);

    // Yes loads the file, which replaces the changed value with the file's value, 0.
    prompter.answers = {PromptAnswer::Yes};
    action("mnuLoadSetting")->trigger();
    EXPECT_EQ(station.ConfigSetting.PowerOnValue[4][2], 0);
}
