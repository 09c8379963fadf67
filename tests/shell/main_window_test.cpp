/*
 * Tests the main window built by the WindowTest fixture. The fixture provides the window, the
 * station it shows, the events object, and a prompter that records each box and file dialog and
 * answers from queued texts and answers. It also provides lookups by object name, such as child,
 * button and action, and currentPageName. The tests cover the named controls, tool bar and menus
 * as they start, which page is on top and which of its two items is checked, the controller
 * picture drawn from station.ConfigReal and its selection, key and paste filtering in the address
 * boxes, and the commands that open boxes, save the event log or start a helper program.
 */
#include "shell/window_caption.h"
#include "window_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include <functional>

using namespace ondrix;
using namespace ondrix::test;

using MainWindowTest = WindowTest;

TEST_F(MainWindowTest, EveryNamedControlExists)
{
    const QStringList names = {"Toolbar",          "txtStatus",       "fmeController",  "fmeController_8000E",
                               "TxtCtlIP",         "LblNetID",        "TxtNetID",       "CmdSetNetID",
                               "ComboNODE",        "lbCurrentModule", "fme8000E",       "fmeIOMMapping",
                               "fmeEventLog",      "fmeNoModule",     "lvwEventLog",    "cmdEventLogSave",
                               "cmdEventLogClear", "sstExport",       "CmdSaveSummary", "lvwDIMapping",
                               "lvwDOMapping",     "lvwAIMapping",    "lvwAOMapping",   "lvwPIMapping",
                               "lvwPOMapping",     "lvwIOMSummary",   "lvwMCUSummary"};
    for (const QString &name : names)
        child(name);
    // Slots are numbered 0 to 7; MCU and power pictures are numbered 0 and 1.
    for (int i = 0; i < 8; ++i) {
        button(QStringLiteral("optSlot_%1").arg(i));
        child<QLabel>(QStringLiteral("lblIOMName_%1").arg(i));
    }
    for (int i = 0; i < 2; ++i) {
        button(QStringLiteral("optMCU_%1").arg(i));
        button(QStringLiteral("optPower_%1").arg(i));
    }
    for (int i = 0; i < 8; ++i)
        child<QLabel>(QStringLiteral("lablvw_%1").arg(i));
}

TEST_F(MainWindowTest, ToolbarPositionsKeysTooltipsAndStartStates)
{
    // Positions start at 1 and count separators, and an empty tooltip means the button shows none.
    struct Position {
        int position;
        const char *key; // nullptr: separator
        bool enabled;
        const char *tooltip;
    };
    const Position positions[] = {
        {1, "Connect", true, ""}, {2, "Disconnect", false, ""},
        {3, "Upload", false, ""}, {4, "Download", false, ""},
        {5, nullptr, true, ""},   {6, "Monitor", false, ""},
        {7, nullptr, true, ""},   {8, "Tread", false, ""},
        {9, nullptr, true, ""},   {10, "Load", true, "Load configuration file (*.ini)"},
        {11, nullptr, true, ""},  {12, "Save", true, "Save configuration file (*.ini)"},
        {13, nullptr, true, ""},  {14, "Exit", true, ""},
    };
    for (const Position &p : positions) {
        QAction *a = window->toolbarAction(p.position);
        ASSERT_NE(a, nullptr) << p.position;
        if (!p.key) {
            EXPECT_TRUE(a->isSeparator()) << p.position;
            continue;
        }
        EXPECT_EQ(a->text(), p.key);
        // The key is both the visible text and the object name of the action.
        EXPECT_EQ(a->objectName(), p.key);
        EXPECT_EQ(a->isEnabled(), p.enabled) << p.key;
        if (*p.tooltip) {
            EXPECT_EQ(a->toolTip(), p.tooltip);
        }
        // What the pointer resting on the button shows: its own tooltip or
        // nothing, never the caption again.
        QWidget *widget = window->findChild<QWidget *>(QStringLiteral("Toolbar_%1").arg(p.position));
        ASSERT_NE(widget, nullptr) << p.key;
        // A tooltip still showing from the previous button would be read as this one's, so it is
        // hidden first and the wait confirms it has gone.
        QToolTip::hideText();
        ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
        // A ToolTip help event at a point inside the button is what Qt sends when the pointer
        // rests there.
        QHelpEvent hover(QEvent::ToolTip, QPoint(2, 2), widget->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(widget, &hover);
        EXPECT_EQ(QToolTip::isVisible() ? QToolTip::text() : QString(), p.tooltip) << p.key;
    }
    // Positions outside 1 to 14 give null.
    EXPECT_EQ(window->toolbarAction(0), nullptr);
    EXPECT_EQ(window->toolbarAction(15), nullptr);
}

TEST_F(MainWindowTest, DropDownEntriesByKey)
{
    struct Entry {
        int position;
        QStringList keys;
        QStringList texts;
    };
    // Each drop-down lists its entries in order, with an object name that differs from the shown
    // text, as MonitorEnable shows "Enable".
    const Entry entries[] = {
        {MainWindow::TbMonitor, {"MonitorEnable", "MonitorTimeInterval"}, {"Enable", "Time Interval"}},
        {MainWindow::TbLoad, {"LoadDefault", "LoadFile"}, {"Default", "File"}},
        {MainWindow::TbSave, {"SaveDefault", "SaveFile"}, {"Default", "File"}},
    };
    for (const Entry &e : entries) {
        QMenu *menu = window->toolbarAction(e.position)->menu();
        ASSERT_NE(menu, nullptr);
        QStringList keys, texts;
        for (QAction *a : menu->actions()) {
            keys << a->objectName();
            texts << a->text();
        }
        EXPECT_EQ(keys, e.keys);
        EXPECT_EQ(texts, e.texts);
    }
    // The monitor enable entry starts disabled, while the interval entry is available from the
    // start.
    EXPECT_FALSE(action("MonitorEnable")->isEnabled());
    EXPECT_TRUE(action("MonitorTimeInterval")->isEnabled());
}

TEST_F(MainWindowTest, MenuItemsStartStates)
{
    struct Item {
        const char *name;
        const char *text;
        bool enabled;
        bool checked;
    };
    // MappingTable starts checked even though the empty page is on top, and the monitor, enable,
    // tread and HART items start disabled.
    const Item items[] = {
        {"mnuLoadSetting", "Load setting", true, false},
        {"mnuLoadSettingFrom", "Load setting from ...", true, false},
        {"mnuSaveSetting", "Save setting", true, false},
        {"mnuSaveSettingAs", "Save setting as ...", true, false},
        {"mnuIOFWUpgrade", "I/O FW upgrade...", true, false},
        {"mnuExit", "Exit", true, false},
        {"mnuConnect", "Connect", true, false},
        {"mnuDisconnect", "Disconnect", true, false},
        {"mnuMonitor", "Monitor", false, false},
        {"mnuMonitorEnable", "Enable", false, false},
        {"mnuMonitorTimeInterval", "Time Interval", true, false},
        {"mnuTread", "Tread", false, false},
        {"mnuHART", "HART", false, false},
        {"mnuMappingTable", "MappingTable", true, true},
        {"mnuEventLog", "EventLog", true, false},
        {"mnuAbout", "About", true, false},
    };
    for (const Item &i : items) {
        QAction *a = action(i.name);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(), i.text);
        EXPECT_EQ(a->isEnabled(), i.enabled) << i.name;
        EXPECT_EQ(a->isChecked(), i.checked) << i.name;
    }
}

TEST_F(MainWindowTest, MenusListTheirItemsInOrder)
{
    // "-" stands for a separator, "Monitor>" for the submenu whose items follow
    // in brackets.
    auto itemsOf = [](QMenu *menu, auto &self) -> QStringList {
        QStringList items;
        for (QAction *a : menu->actions()) {
            if (a->isSeparator())
                items << QStringLiteral("-");
            else if (a->menu())
                items << a->text() + QStringLiteral(">[") + self(a->menu(), self).join(',') +
                             QStringLiteral("]");
            else
                items << a->text();
        }
        return items;
    };
    QStringList menus;
    // Builds one string per menu bar entry, with its items joined by commas.
    for (QAction *top : window->menuBar()->actions())
        menus << top->text() + QStringLiteral(": ") + itemsOf(top->menu(), itemsOf).join(',');
    EXPECT_EQ(menus, (QStringList{
                         "File: Load setting,Load setting from ...,Save setting,Save setting as ...,-,"
                         "I/O FW upgrade...,-,Exit",
                         "Online: Connect,Disconnect",
                         "Setting: Monitor>[Enable,Time Interval],Tread,HART,-,MappingTable,EventLog",
                         "Help: About",
                     }));
}

TEST_F(MainWindowTest, LoadedWindowShowsTheEmptyPageAndPlainCaption)
{
    // Before any station is read, the caption is the plain one and the empty page is on top.
    EXPECT_EQ(window->windowTitle(), mainWindowCaption(CaptionMode::Plain));
    EXPECT_EQ(currentPageName(), "fmeNoModule");
    auto *node = child<QComboBox>("ComboNODE");
    // Eight node numbers, 0 to 7, with the first one selected.
    ASSERT_EQ(node->count(), 8);
    EXPECT_EQ(node->itemText(0), "0");
    EXPECT_EQ(node->itemText(7), "7");
    EXPECT_EQ(node->currentIndex(), 0);
    // The network id controls start hidden, with 1 as the id text.
    EXPECT_FALSE(child("LblNetID")->isVisibleTo(window.get()));
    EXPECT_FALSE(child("TxtNetID")->isVisibleTo(window.get()));
    EXPECT_FALSE(child("CmdSetNetID")->isVisibleTo(window.get()));
    EXPECT_EQ(child<QLineEdit>("TxtNetID")->text(), "1");
    EXPECT_FALSE(child<QLineEdit>("TxtCtlIP")->text().isEmpty());
    for (int i = 0; i < 8; ++i)
        EXPECT_FALSE(child(QStringLiteral("lblIOMName_%1").arg(i))->isVisibleTo(window.get()));
}

TEST_F(MainWindowTest, PageSwitchChecksTheItemOfThePageOnTop)
{
    // Each click from the start: which item, then the expected checks and page.
    struct Step {
        const char *click;
        bool mappingChecked;
        const char *page;
    };
    // Each step builds on the one before it in the same window.
    const Step steps[] = {
        {"mnuMappingTable", false, "fmeEventLog"}, // clicking the checked item switches away
        {"mnuMappingTable", true, "fmeIOMMapping"}, {"mnuEventLog", false, "fmeEventLog"},
        {"mnuEventLog", true, "fmeIOMMapping"},     {"mnuMappingTable", false, "fmeEventLog"},
        {"mnuEventLog", true, "fmeIOMMapping"},
    };
    // After every click exactly one item is checked: the one whose page is now on top.
    for (const Step &s : steps) {
        action(s.click)->trigger();
        EXPECT_EQ(action("mnuMappingTable")->isChecked(), s.mappingChecked) << s.click;
        EXPECT_EQ(action("mnuEventLog")->isChecked(), !s.mappingChecked) << s.click;
        EXPECT_EQ(currentPageName(), s.page) << s.click;
    }
}

// Every way another page comes to the top leaves neither item checked, so a
// click on either item then brings its own page instead of the other one.
TEST_F(MainWindowTest, CheckMarksFollowEveryPageThatComesToTheTop)
{
    // MCU 0 and power 0 get names so that their clicks reach the code that asks for a page.
    station.ConfigReal.Power[0] = QStringLiteral("PWR-1");
    station.ConfigReal.MCU[0] = QStringLiteral("MCU-1");
    // The editor's part: the page of an empty slot, and of an MCU here.
    const auto showEmptyPage = [this] { window->showPage(QStringLiteral("fmeNoModule")); };
    QObject::connect(&events, &StationEvents::slotSelected, window.get(), showEmptyPage);
    QObject::connect(window.get(), &MainWindow::commonPageRequested, window.get(), showEmptyPage);
    const std::pair<const char *, std::function<void()>> moves[] = {
        {"power click", [this] { button("optPower_0")->click(); }},
        {"controller picture drawn (Upload, Load)", [this] { window->RefreshControllerPicture(0); }},
        {"picture cleared (Disconnect)", [this] { window->clearControllerPicture(); }},
        {"MCU click", [this] { button("optMCU_0")->click(); }},
        {"slot click", [this] { window->selectSlot(2); }},
    };
    for (const auto &[name, move] : moves) {
        for (const bool mappingFirst : {true, false}) {
            SCOPED_TRACE(std::string(name) + (mappingFirst ? " over the tables" : " over the log"));
            // Each run starts with one of the two pages on top and its item checked.
            window->showMappingOrEventLog(mappingFirst);
            move();
            const QString page = currentPageName();
            ASSERT_NE(page, "fmeIOMMapping");
            ASSERT_NE(page, "fmeEventLog");
            EXPECT_FALSE(action("mnuMappingTable")->isChecked());
            EXPECT_FALSE(action("mnuEventLog")->isChecked());
            const char *clicked = mappingFirst ? "mnuMappingTable" : "mnuEventLog";
            // The item that was checked before the move must now bring its own page, rather than
            // switching to the other page as it would while still checked.
            action(clicked)->trigger();
            EXPECT_EQ(currentPageName(), mappingFirst ? "fmeIOMMapping" : "fmeEventLog");
            EXPECT_TRUE(action(clicked)->isChecked());
            EXPECT_NE(action("mnuMappingTable")->isChecked(), action("mnuEventLog")->isChecked());
        }
    }
}

TEST_F(MainWindowTest, StatusAndLogGoToTheirControls)
{
    // Status and log lines reach the window through reportSink, and the status text is kept
    // exactly as given, leading space included.
    window->reportSink().showStatus(QStringLiteral(" Upload data from Ondrix-40 finished."));
    window->reportSink().appendLog(QStringLiteral("first"));
    window->reportSink().appendLog(QStringLiteral("second"));
    EXPECT_EQ(child<QLineEdit>("txtStatus")->text(), " Upload data from Ondrix-40 finished.");
    EXPECT_EQ(window->eventLogRows(), (QStringList{"first", "second"}));
    auto *log = child<QTreeWidget>("lvwEventLog");
    EXPECT_EQ(log->headerItem()->text(0), "Event Log");
    // The clear button empties the rows, as eventLogRows then shows.
    child<QPushButton>("cmdEventLogClear")->click();
    EXPECT_TRUE(window->eventLogRows().isEmpty());
}

TEST_F(MainWindowTest, SaveLogWritesTheChosenFileOrSaysWhyNot)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.txt"));
    window->reportSink().appendLog(QStringLiteral("  spaced  "));

    // An empty text from the save dialog means it was cancelled, so no file is written.
    prompter.texts.push_back(QString()); // cancelled
    child<QPushButton>("cmdEventLogSave")->click();
    EXPECT_FALSE(QFile::exists(path));

    prompter.texts.push_back(path);
    child<QPushButton>("cmdEventLogSave")->click();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The saved file uses the event log file form, with the row trimmed.
    EXPECT_EQ(file.readAll(), "\"0001\",\"spaced\"\r\n");
    // The dialog was opened as a save dialog.
    EXPECT_EQ(prompter.records.last().kind, "save");

    // A path inside missing folders makes the write fail, and the window reports it in a single
    // box that begins with "Save file error: ".
    prompter.texts.push_back(dir.filePath(QStringLiteral("no/such/folder/log.txt")));
    child<QPushButton>("cmdEventLogSave")->click();
    ASSERT_EQ(prompter.messageTexts().size(), 1);
    EXPECT_TRUE(prompter.messageTexts().first().startsWith("Save file error: "));
}

TEST_F(MainWindowTest, ExitAskedNoKeepsTheWindowYesCloses)
{
    QSignalSpy confirmed(window.get(), &MainWindow::exitConfirmed);
    window->show();
    // A queued answer for the confirmation box that the exit command opens.
    prompter.answers.push_back(PromptAnswer::No);
    window->toolbarAction(MainWindow::TbExit)->trigger();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(confirmed.count(), 0);
    ASSERT_EQ(prompter.records.size(), 1);
    EXPECT_EQ(prompter.records[0].title, "Message");
    EXPECT_EQ(prompter.records[0].text, "Exit Utility Tool?");
    // A plain Yes/No question, which per the prompter tests takes Enter as Yes.
    EXPECT_EQ(prompter.records[0].buttons, PromptButtons::YesNo);

    prompter.answers.push_back(PromptAnswer::Yes);
    // The menu item and the tool bar button lead to the same confirmation; Yes hides the window
    // and emits exitConfirmed once.
    action("mnuExit")->trigger();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(confirmed.count(), 1);
}

TEST_F(MainWindowTest, ControllerPictureFollowsTheRealConfiguration)
{
    // Taken by reference so the changes reach the station the window draws from.
    NodeConfig &real = station.ConfigReal;
    real.Controller = QStringLiteral("Ondrix-77");
    real.Module[0] = QStringLiteral("Q-5120");
    real.ModuleExist[0] = kTrue;
    real.Module[3] = QStringLiteral("Q-5330A"); // named but not present
    real.ModuleExist[3] = kFalse;
    real.MCU[1] = QStringLiteral("QCU-XTCP");
    real.Power[0] = QStringLiteral("QPW-24");
    // Slot 3 is checked first to show that drawing clears the selection of a slot whose module is
    // absent.
    button("optSlot_3")->setChecked(true);
    window->RefreshControllerPicture(0);

    EXPECT_EQ(button("optSlot_0")->toolTip(), "Q-5120");
    EXPECT_FALSE(button("optSlot_0")->icon().isNull());
    EXPECT_TRUE(button("optSlot_3")->toolTip().isEmpty());
    EXPECT_TRUE(button("optSlot_3")->icon().isNull());
    EXPECT_FALSE(button("optSlot_3")->isChecked());
    EXPECT_EQ(button("optMCU_1")->toolTip(), "QCU-XTCP");
    // The picture property records which image file the button was drawn from.
    EXPECT_EQ(button("optMCU_1")->property("picture").toString(), "Module_MCU.gif");
    EXPECT_TRUE(button("optMCU_0")->icon().isNull());
    EXPECT_EQ(button("optPower_0")->property("picture").toString(), "Module_PWM.gif");
    EXPECT_EQ(button("optSlot_0")->property("picture").toString(), "Module_Front.gif");
    EXPECT_EQ(child<QGroupBox>("fmeController")->title(), "Ondrix-77");
    // Drawing shows no current module name and leaves the empty page on top.
    EXPECT_FALSE(child("lbCurrentModule")->isVisibleTo(window.get()));
    EXPECT_EQ(currentPageName(), "fmeNoModule");

    // Class labels come from a separate call, not from drawing: a present module gets a two-line
    // label and an empty slot gets none.
    window->setSlotClassLabels();
    EXPECT_EQ(child<QLabel>("lblIOMName_0")->text(), "D\nI");
    EXPECT_TRUE(child<QLabel>("lblIOMName_0")->isVisibleTo(window.get()));
    EXPECT_EQ(child<QLabel>("lblIOMName_1")->text(), "");
}

TEST_F(MainWindowTest, PictureFilesAreDrawnOrReplacedByAPlaceholder)
{
    station.ConfigReal.Module[0] = QStringLiteral("Q-5120");
    station.ConfigReal.ModuleExist[0] = kTrue;
    window->RefreshControllerPicture(0);
    // Both icons are rendered at 24 by 104, so they are compared at the same size.
    const QImage drawn = button("optSlot_0")->icon().pixmap(24, 104).toImage();

    QTemporaryDir empty;
    // An empty folder holds no picture files, so drawing falls back to a placeholder image that is
    // still not null.
    window->setProgramFolder(empty.path());
    window->RefreshControllerPicture(0);
    const QImage placeholder = button("optSlot_0")->icon().pixmap(24, 104).toImage();
    EXPECT_FALSE(placeholder.isNull());
    EXPECT_NE(drawn, placeholder);
    // The tooltip comes from the record, not the picture, so it does not change.
    EXPECT_EQ(button("optSlot_0")->toolTip(), "Q-5120");
}

TEST_F(MainWindowTest, McuAndPowerClicks)
{
    station.ConfigReal.MCU[0] = QStringLiteral("QCU-XTCP");
    station.ConfigReal.Power[1] = QStringLiteral("QPW-24");
    station.ConfigReal.NetID = 17;
    window->RefreshControllerPicture(0);
    auto *label = child<QLabel>("lbCurrentModule");

    // An MCU without a tooltip shows the empty page and leaves the label.
    window->showPage(QStringLiteral("fmeIOMMapping"));
    // MCU 1 has no name and so no tooltip.
    button("optMCU_1")->click();
    EXPECT_EQ(currentPageName(), "fmeNoModule");
    EXPECT_FALSE(label->isVisibleTo(window.get()));
    // After the MCU click the id box shows the record's NetID.
    EXPECT_EQ(child<QLineEdit>("TxtNetID")->text(), "17");

    QSignalSpy mcuPage(window.get(), &MainWindow::commonPageRequested);
    button("optMCU_0")->click();
    EXPECT_TRUE(label->isVisibleTo(window.get()));
    EXPECT_EQ(label->text(), "QCU-XTCP");
    // The label is placed to the left of the clicked picture.
    EXPECT_LT(label->x(), button("optMCU_0")->x());
    ASSERT_EQ(mcuPage.size(), 1);
    // commonPageRequested carries the index of the clicked MCU, here 0.
    EXPECT_EQ(mcuPage[0][0].toInt(), 0);

    // A power click puts its name in the same label, keeps the empty page on top and unchecks the
    // MCU picture.
    button("optPower_1")->click();
    EXPECT_EQ(label->text(), "QPW-24");
    EXPECT_EQ(currentPageName(), "fmeNoModule");
    EXPECT_FALSE(button("optMCU_0")->isChecked());
}

TEST_F(MainWindowTest, APictureClickedAgainStaysTheOnlySelectedOne)
{
    station.ConfigReal.Module[2] = QStringLiteral("Q-5120");
    station.ConfigReal.ModuleExist[2] = kTrue;
    station.ConfigReal.MCU[0] = QStringLiteral("QCU-XTCP");
    station.ConfigReal.Power[1] = QStringLiteral("QPW-24");
    window->RefreshControllerPicture(0);
    const QStringList pictures = {"optSlot_0", "optSlot_1", "optSlot_2",  "optSlot_3",
                                  "optSlot_4", "optSlot_5", "optSlot_6",  "optSlot_7",
                                  "optMCU_0",  "optMCU_1",  "optPower_0", "optPower_1"};
    // A second click on the same picture must not uncheck it, and no other picture in the slot,
    // MCU or power groups may stay checked.
    for (const char *clicked : {"optSlot_2", "optMCU_0", "optPower_1"}) {
        button(clicked)->click();
        button(clicked)->click();
        for (const QString &name : pictures)
            EXPECT_EQ(button(name)->isChecked(), name == clicked) << clicked << " " << name.toStdString();
    }
}

TEST_F(MainWindowTest, AReplacedStationIsDrawnWithItsFirstPresentSlotSelected)
{
    // Slot 1 is named but absent, so slot 3 is the first present one.
    NodeConfig &real = station.ConfigReal;
    real.Controller = QStringLiteral("Ondrix-77");
    real.Module[1] = QStringLiteral("Q-5120");
    real.Module[3] = QStringLiteral("Q-5121");
    real.ModuleExist[3] = kTrue;
    real.Module[6] = QStringLiteral("Q-5420A");
    real.ModuleExist[6] = kTrue;
    // The spy shows that the replacement announces the slot it picked.
    QSignalSpy selected(&events, &StationEvents::slotSelected);
    // stationReplaced redraws the picture from the record, selects the first present slot, stores
    // it in CurrentSlot and sets that slot's class label.
    emit events.stationReplaced();

    EXPECT_EQ(child<QGroupBox>("fmeController")->title(), "Ondrix-77");
    EXPECT_EQ(button("optSlot_6")->toolTip(), "Q-5420A");
    EXPECT_EQ(window->selectedSlot(), 3);
    EXPECT_EQ(station.CurrentSlot, 3);
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0][0].toInt(), 3);
    EXPECT_EQ(child<QLabel>("lblIOMName_3")->text(), "D\nO");
    EXPECT_TRUE(child<QLabel>("lblIOMName_3")->isVisibleTo(window.get()));

    // A station without a present module selects none.
    station = Station();
    emit events.stationReplaced();
    EXPECT_EQ(window->selectedSlot(), -1);
    // Selecting no slot emits no slotSelected, so the count stays at 1.
    EXPECT_EQ(selected.size(), 1);
}

TEST_F(MainWindowTest, ASlotClickMakesItTheCurrentSlotAndSaysSo)
{
    station.ConfigReal.Module[2] = QStringLiteral("Q-5420A");
    station.ConfigReal.ModuleExist[2] = kTrue;
    window->RefreshControllerPicture(0);
    QSignalSpy selected(&events, &StationEvents::slotSelected);
    for (const char *slot : {"optSlot_2", "optSlot_5"}) {
        button(slot)->click();
        // The slot number is the last character of the button name. Slot 5 is empty, yet clicking
        // it still makes it current and emits the signal.
        EXPECT_EQ(station.CurrentSlot, QString::fromLatin1(slot).right(1).toInt()) << slot;
    }
    ASSERT_EQ(selected.size(), 2);
    EXPECT_EQ(selected[0][0].toInt(), 2);
    EXPECT_EQ(selected[1][0].toInt(), 5);
    // -1 clears the selection without emitting a signal.
    window->selectSlot(-1);
    EXPECT_EQ(window->selectedSlot(), -1);
    EXPECT_EQ(selected.size(), 2);
}

TEST_F(MainWindowTest, DisconnectedPictureIsEmptyAndShowsTheEmptyPage)
{
    station.ConfigReal.Module[1] = QStringLiteral("Q-5121");
    station.ConfigReal.ModuleExist[1] = kTrue;
    station.ConfigReal.MCU[0] = QStringLiteral("QCU-XTCP");
    window->RefreshControllerPicture(0);
    window->setSlotClassLabels();
    // The tables page is put on top first, so the switch back to the empty page can be seen.
    window->showPage(QStringLiteral("fmeIOMMapping"));
    window->clearControllerPicture();
    EXPECT_TRUE(button("optSlot_1")->toolTip().isEmpty());
    EXPECT_TRUE(button("optSlot_1")->icon().isNull());
    EXPECT_TRUE(button("optMCU_0")->icon().isNull());
    EXPECT_FALSE(button("optPower_0")->isChecked());
    EXPECT_FALSE(child("lblIOMName_1")->isVisibleTo(window.get()));
    EXPECT_EQ(currentPageName(), "fmeNoModule");
}

TEST_F(MainWindowTest, AddressBoxesFilterKeysAndNetIdFallsBackToOne)
{
    auto *ip = child<QLineEdit>("TxtCtlIP");
    ip->clear();
    // Typed characters other than digits and the dot are dropped, so "12a.3-4 ," leaves "12.34".
    QTest::keyClicks(ip, "12a.3-4 ,");
    EXPECT_EQ(ip->text(), "12.34");
    // Editing keys are not typing: they pass.
    QTest::keyClick(ip, Qt::Key_Backspace);
    QTest::keyClick(ip, Qt::Key_Left);
    QTest::keyClick(ip, Qt::Key_Delete);
    QTest::keyClick(ip, Qt::Key_9);
    EXPECT_EQ(ip->text(), "12.9");

    // A successful connect is applied to the command states before the id box is tested.
    window->applyCommandStates();
    window->commandState().connectSucceeded();
    window->applyCommandStates();
    window->show();
    auto *netId = child<QLineEdit>("TxtNetID");
    for (const auto &[typed, kept] :
         std::initializer_list<std::pair<const char *, const char *>>{{"0", "1"},
                                                                      {"248", "1"},
                                                                      {"", "1"},
                                                                      {"0.5", "1"},
                                                                      {"abc", "1"},
                                                                      {"247", "247"},
                                                                      {"12", "12"},
                                                                      {"246.9", "246.9"}}) {
        // The box gets focus first so the focus-out event matches a real one.
        netId->setFocus();
        netId->setText(typed);
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(netId, &out);
        // The rule is netIdAfterFocusLost: "0.5" falls back to 1, while "246.9" is kept as typed.
        EXPECT_EQ(netId->text(), kept) << typed;
    }
}

TEST_F(MainWindowTest, EditingShortcutsPassAndPastedTextKeepsWhatTypingCouldEnter)
{
    window->commandState().connectSucceeded();
    window->applyCommandStates();
    window->show();
    QClipboard *clipboard = QGuiApplication::clipboard();
    for (const char *name : {"TxtCtlIP", "TxtNetID"}) {
        SCOPED_TRACE(name);
        auto *box = child<QLineEdit>(QString::fromLatin1(name));
        box->setFocus();
        box->setText(QStringLiteral("10.0.0.7"));
        // Select all, copy, cut and paste all go through, even though the letter keys alone are
        // filtered out.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(box->selectedText(), "10.0.0.7");
        QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(clipboard->text(), "10.0.0.7");
        QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier);
        EXPECT_EQ(box->text(), "");
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(box->text(), "10.0.0.7");

        // Pasted text is checked as typed text is: only digits and dots stay,
        // at the cursor.
        const std::pair<const char *, const char *> pastes[] = {
            {" 192.168.1.5\n", "192.168.1.5"},
            {"host-1.example", "1."},
            {"Ù¡Ù¢", ""}, // digits of another script are not typable
            {"abc", ""},
        };
        for (const auto &[pasted, kept] : pastes) {
            SCOPED_TRACE(pasted);
            // The box holds "7" with the cursor at its start, so the pasted text goes before it.
            box->setText(QStringLiteral("7"));
            box->home(false);
            clipboard->setText(QString::fromUtf8(pasted));
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(box->text(), QString::fromLatin1(kept) + "7");
            // qstrlen counts bytes, which here equals the number of characters because kept is
            // plain ASCII.
            EXPECT_EQ(box->cursorPosition(), int(qstrlen(kept)));
            box->setText(QStringLiteral("7"));
            box->end(false);
            // paste() goes through the same filter as the key shortcut.
            box->paste(); // as the context menu's Paste does
            EXPECT_EQ(box->text(), "7" + QString::fromLatin1(kept));
        }
    }
}

TEST_F(MainWindowTest, WindowKeepsItsSize)
{
    window->show();
    const QSize size = window->size();
    // Resizing is refused, so both width and height stay as they were when shown.
    window->resize(size.width() + 200, size.height() - 100);
    EXPECT_EQ(window->size(), size);
    EXPECT_GE(size.width(), 1100);
}

TEST_F(MainWindowTest, LaterWindowsSayTheyAreNotThereYet)
{
    // With a connect applied, the tread and HART commands can be triggered.
    window->commandState().connectSucceeded();
    window->applyCommandStates();
    action("mnuTread")->trigger();
    action("mnuHART")->trigger();
    window->toolbarAction(MainWindow::TbTread)->trigger();
    // Three commands give three not-available boxes while no handler is set.
    ASSERT_EQ(prompter.messageTexts().size(), 3);
    EXPECT_TRUE(prompter.messageTexts()[0].contains("not available"));

    int shown = 0;
    // Once a handler is set, the tread command calls it instead of opening a box.
    window->setTreadHandler([&shown] { ++shown; });
    action("mnuTread")->trigger();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(prompter.messageTexts().size(), 3);
}

TEST_F(MainWindowTest, UpgradeToolMissingOrStarted)
{
    QTemporaryDir folder;
    // An empty program folder, so the helper program is missing.
    window->setProgramFolder(folder.path());
    action("mnuIOFWUpgrade")->trigger();
    ASSERT_EQ(prompter.messageTexts().size(), 1);
    EXPECT_TRUE(prompter.messageTexts()[0].contains("Ondrix-40_IO_FW_upgrade_tool"));
    EXPECT_EQ(prompter.records[0].title, "Error");

    // A stand-in program that leaves a mark shows that it was started from
    // the program folder.
    const QString program = folder.filePath(QStringLiteral("Ondrix-40_IO_FW_upgrade_tool"));
    QFile script(program);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\ntouch started\n");
    script.close();
    // Owner execute permission lets the window start the script.
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    action("mnuIOFWUpgrade")->trigger();
    // No error box appears this time, so the count stays at 1.
    EXPECT_EQ(prompter.messageTexts().size(), 1);
    // The mark can appear after trigger returns, hence the wait of up to five seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(folder.filePath("started")); }, 5000));
}
