/*
 * Runs the main window against a station simulator through ShellSession: connect, upload,
 * monitoring, download, disconnect, exit, and settings commands reached through the session's
 * tool. Each test triggers toolbar or menu actions and answers the scripted prompter. It then
 * waits for the session's finished signals or for widgets to change. It checks the status line,
 * caption, event log, mapping tables and enabled actions, and the core's link, runner, poller and
 * supervisor. Simulator faults provoke the failure paths: delays, refused commands, a silent
 * address and dropped connections. Loops call startWith at the top of each case so that every case
 * begins from the named example station.
 */
#include "session_fixture.h"

#include "model/record_operations.h"
#include "settings/settings_file.h"
#include "shell/controller_address.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>

using namespace ondrix;
using namespace ondrix::test;

namespace
{

// The expected status text and box text of a connect that fails.
const QString kFailConnect = QStringLiteral("Fail to connect with Ondrix-40");

// A port that was free a moment ago: a connection to it is refused.
quint16 closedPort()
{
    // Listens on a free loopback port and returns its number. QTcpServer closes when it goes out
    // of scope, so a connect to that port is refused unless something takes it in between. Returns
    // 0 if listening fails.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost))
        return 0;
    return probe.serverPort();
}

bool endsWith(const QString &text, const char *tail)
{
    // Status texts begin with a time of day, so callers compare only their tail.
    return text.endsWith(QString::fromLatin1(tail));
}

} // namespace

TEST_F(SessionTest, UntoldPortsAreTheControllersOwn)
{
    ClosablePrompter quiet(prompter);
    ControllerCore otherCore(station, events, window->reportSink(), quiet);
    // A session that was never given ports uses 502 for Modbus, the standard Modbus TCP port, and
    // 10000 for commands.
    const ShellSession fresh(*window, otherCore, quiet);
    EXPECT_EQ(fresh.modbusPort(), 502);
    EXPECT_EQ(fresh.commandPort(), 10000);
}

TEST_F(SessionTest, ConnectEnablesTheOnlineCommandsAndBuildsEmptyTables)
{
    // A row left over in the event log shows that connecting clears the log before writing its own
    // line.
    window->reportSink().appendLog(QStringLiteral("row of an earlier session"));
    ASSERT_TRUE(connectWindow());

    EXPECT_TRUE(endsWith(status(), " Successfully connect with Ondrix-40.")) << status().toStdString();
    EXPECT_EQ(window->eventLogRows(), QStringList{status()}); // cleared first, then the one line
    EXPECT_FALSE(toolbar(MainWindow::TbConnect)->isEnabled());
    // Each toolbar action that needs a link becomes enabled, while Connect turns off.
    for (int position : {MainWindow::TbDisconnect, MainWindow::TbUpload, MainWindow::TbDownload,
                         MainWindow::TbMonitor, MainWindow::TbTread})
        EXPECT_TRUE(toolbar(position)->isEnabled()) << position;
    EXPECT_FALSE(action("mnuConnect")->isEnabled());
    for (const char *name : {"mnuDisconnect", "mnuMonitor", "mnuTread", "mnuHART"})
        EXPECT_TRUE(action(name)->isEnabled()) << name;
    // "Enable" waits for an Upload.
    EXPECT_FALSE(action("mnuMonitorEnable")->isEnabled());
    EXPECT_FALSE(action("MonitorEnable")->isEnabled());
    // The Net ID box and its button appear, and the box shows the simulator's ID, 1.
    EXPECT_TRUE(child("TxtNetID")->isVisible());
    EXPECT_TRUE(child("CmdSetNetID")->isVisible());
    EXPECT_EQ(child<QLineEdit>("TxtNetID")->text(), "1");
    // The IOM summary gets one row per slot, 8 in all, while the mapping tables stay empty until
    // an Upload.
    EXPECT_EQ(listView(MonitorTable::IOMSummary)->topLevelItemCount(), 8);
    EXPECT_EQ(listView(MonitorTable::AIMapping)->topLevelItemCount(), 0);
    // The caption still has no mode suffix, because connecting alone does not set Online mode.
    EXPECT_EQ(caption(), " Ondrix-40 Utility  ver 3.2.3 ");
    EXPECT_TRUE(prompter.records.isEmpty());
}

TEST_F(SessionTest, EachConnectFailureSaysWhyAndReturnsToOffline)
{
    // arrange alters the simulator or the session's ports before the connect. status and box are
    // the expected status line and error box text.
    struct Case {
        const char *name;
        std::function<void(StationSimulator &)> arrange;
        QString status;
        QString box;
    };
    // In the first four cases one step of the connect fails on the controller's side. In the last
    // two, nobody listens on one of the two ports, so the box carries the socket's own text.
    const Case cases[] = {
        {"firmware 199", [](StationSimulator &s) { s.setFirmwareVersion(199); }, kFailConnect, kFailConnect},
        {"name refused", [](StationSimulator &s) { s.setFaults({.refuseCommand = "19!controller"}); },
         "Fail to get controller name.", "Fail to get controller name."},
        {"net ID refused", [](StationSimulator &s) { s.setFaults({.refuseCommand = "19!getnetid"}); },
         "Fail to get Modbus Net ID.", "Fail to get Modbus Net ID."},
        {"version refused", [](StationSimulator &s) { s.setFaults({.refuseCommand = "19!getfwver"}); },
         "Fail to get MCU firmware version.",
         "Fail to get MCU firmware version. Please update the MCU FW to v3.00 or "
         "later."},
        // A socket error ends the connect with one box, the socket's own words.
        {"nobody listens on the Modbus port",
         [this](StationSimulator &s) { session->setPorts(closedPort(), s.commandPort()); }, kFailConnect,
         "Connection refused"},
        {"nobody listens on the command port",
         [this](StationSimulator &s) { session->setPorts(s.modbusPort(), closedPort()); }, kFailConnect,
         "Connection refused"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // startWith gives each case a fresh station, so faults and ports set by the previous case
        // do not carry over.
        startWith(exampleStation("demo_station.ini"));
        prompter.records.clear();
        c.arrange(*simulator);
        EXPECT_FALSE(connectWindow());
        // Exactly one box appears, titled Error and carrying the case's text, with the case's
        // status line.
        ASSERT_EQ(prompter.records.size(), 1);
        for (const ScriptedPrompter::Record &r : prompter.records)
            EXPECT_EQ(r.title, "Error");
        EXPECT_EQ(prompter.records.last().text, c.box);
        EXPECT_EQ(status(), c.status);
        // The log stays empty, because a failed connect writes no row.
        EXPECT_TRUE(window->eventLogRows().isEmpty());
        EXPECT_TRUE(toolbar(MainWindow::TbConnect)->isEnabled());
        EXPECT_FALSE(toolbar(MainWindow::TbUpload)->isEnabled());
        EXPECT_FALSE(child("TxtNetID")->isVisible());
        // Everything is back to offline: Connect is on, Upload is off, the Net ID box is hidden
        // and the link is closed.
        EXPECT_FALSE(core().link.isConnected());
    }
}

// While the box of a refused or unresolvable connect is open the connect has
// ended its waits (no time limit stacks a second box behind it), its failure
// text is in the status line, and a second Connect starts nothing; no
// connection existed, so nothing says it was disconnected.
TEST_F(SessionTest, ASocketErrorEndsTheConnectAtOnceWithOneBox)
{
    struct Case {
        const char *name;
        bool refusedPort;   // else the error is injected as the name lookup's
        QString socketText; // the socket's own description
    };
    const Case cases[] = {
        {"refused", true, QStringLiteral("Connection refused")},
        {"host not found", false, QStringLiteral("Host ondrix.invalid not found")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        startWith(exampleStation("demo_station.ini"));
        prompter.records.clear();
        // The refused case points the Modbus port at a closed one. The lookup case instead raises
        // its error right after the trigger.
        if (c.refusedPort)
            session->setPorts(closedPort(), simulator->commandPort());
        QStringList statuses;
        // Every status text shown during the connect is collected, to prove that the disconnect
        // text never appeared.
        const QMetaObject::Connection watch =
            QObject::connect(child<QLineEdit>("txtStatus"), &QLineEdit::textChanged,
                             [&statuses](const QString &text) { statuses << text; });
        // These start at the opposite of the expected values, so a box that never opens fails the
        // checks.
        bool runnerRunningWhileOpen = true;
        QString statusWhileOpen;
        bool connectEnabledWhileOpen = true;
        // whileOpen runs while the error box is shown. It samples the runner, the status line and
        // Connect's state, then tries a second connect by menu and by direct call; both must start
        // nothing.
        prompter.whileOpen = [&](const ScriptedPrompter::Record &) {
            runnerRunningWhileOpen = core().runner.isRunning();
            statusWhileOpen = status();
            connectEnabledWhileOpen = toolbar(MainWindow::TbConnect)->isEnabled();
            action("mnuConnect")->trigger(); // the menu item stays enabled
            session->connectController();
        };
        QSignalSpy done(session, &ShellSession::connectFinished);
        toolbar(MainWindow::TbConnect)->trigger();
        // The host-not-found case emits the socket's errorOccurred signal by hand with the
        // lookup's text.
        if (!c.refusedPort)
            emit core().link.socket().errorOccurred(c.socketText);
        // The signal may already have arrived during the trigger, so the test waits only when the
        // spy is still empty.
        const bool ended = !done.isEmpty() || done.wait(10000);
        // The hook and the watch are removed before the first ASSERT, which would leave the test
        // early.
        prompter.whileOpen = nullptr;
        QObject::disconnect(watch);
        ASSERT_TRUE(ended);

        ASSERT_EQ(done.size(), 1);
        // connectFinished carries false for a failed connect.
        EXPECT_FALSE(done.at(0).at(0).toBool());
        ASSERT_EQ(prompter.records.size(), 1);
        EXPECT_EQ(prompter.records.first().title, "Error");
        EXPECT_EQ(prompter.records.first().text, c.socketText);
        EXPECT_FALSE(runnerRunningWhileOpen);
        EXPECT_FALSE(connectEnabledWhileOpen);
        EXPECT_EQ(statusWhileOpen, kFailConnect);
        EXPECT_EQ(status(), kFailConnect);
        EXPECT_FALSE(statuses.contains("Disconnect with Ondrix-40")) << statuses.join('|').toStdString();
        EXPECT_TRUE(toolbar(MainWindow::TbConnect)->isEnabled());
        EXPECT_FALSE(core().runner.isRunning());
        EXPECT_FALSE(core().link.isConnected());
        // Nothing more follows: no late time limit, no second attempt.
        EXPECT_FALSE(done.wait(300));
        EXPECT_EQ(prompter.records.size(), 1);
    }
}

TEST_F(SessionTest, AMalformedAddressIsRefusedBeforeAnyConnectionAttempt)
{
    // Four addresses are refused: two joined together, an octet above 255, only three octets, and
    // an empty text.
    for (const char *typed : {"127.0.0.1127.0.0.1", "127.0.0.256", "127.0.1", ""}) {
        SCOPED_TRACE(typed);
        startWith(exampleStation("demo_station.ini"));
        prompter.records.clear();
        window->setControllerHost(QString::fromLatin1(typed));
        const QString before = status();
        QSignalSpy done(session, &ShellSession::connectFinished);
        toolbar(MainWindow::TbConnect)->trigger();

        ASSERT_EQ(prompter.records.size(), 1);
        EXPECT_EQ(prompter.records.first().title, "Error");
        // invalidControllerAddressText gives the expected box for each typed text.
        EXPECT_EQ(prompter.records.first().text, invalidControllerAddressText(QString::fromLatin1(typed)));
        // Not even begun: no remote set, no wait, no lookup, no texts.
        EXPECT_TRUE(core().link.socket().remoteHost().isEmpty());
        EXPECT_FALSE(core().runner.isRunning());
        EXPECT_EQ(core().connection.phase(), LinkPhase::Offline);
        EXPECT_TRUE(toolbar(MainWindow::TbConnect)->isEnabled());
        // The status line is unchanged and connectFinished never fired, so the command ended
        // before it began.
        EXPECT_EQ(status(), before);
        EXPECT_TRUE(done.isEmpty());
    }
    // A good address with leading zeros connects as the plain one.
    startWith(exampleStation("demo_station.ini"));
    window->setControllerHost(QStringLiteral("127.000.000.001"));
    EXPECT_TRUE(connectWindow());
    EXPECT_EQ(core().link.socket().remoteHost(), "127.0.0.1");
}

TEST_F(SessionTest, UploadDrawsTheNodeAndOpensTheFirstSlot)
{
    ASSERT_TRUE(connectAndUpload());

    EXPECT_EQ(status(), "Upload data from Ondrix-40 finished.");
    EXPECT_EQ(caption(), " Ondrix-40 Utility  ver 3.2.3 (Online Mode)");
    EXPECT_EQ(window->findChild<QGroupBox *>("fmeController")->title(), "Ondrix-77");
    // The models and the two-line class labels expected in slots 0 to 7 of the example station.
    const char *models[] = {"Q-5330A2", "Q-5350", "Q-5310", "Q-5420AU",
                            "Q-5120",   "Q-5121", "Q-5610", "Q-5121T"};
    const char *classes[] = {"A\nI", "A\nI", "A\nI", "A\nO", "D\nI", "D\nO", "P\nI", "P\nO"};
    for (int slot = 0; slot < 8; ++slot) {
        auto *button = window->findChild<QToolButton *>(QStringLiteral("optSlot_%1").arg(slot));
        EXPECT_EQ(button->toolTip(), models[slot]) << slot;
        EXPECT_FALSE(button->icon().isNull()) << slot;
        auto *label = window->findChild<QLabel *>(QStringLiteral("lblIOMName_%1").arg(slot));
        EXPECT_TRUE(label->isVisible()) << slot;
        // Blanks are removed before comparing, so only the letters and the line break count.
        EXPECT_EQ(label->text().remove(QLatin1Char(' ')), classes[slot]) << slot;
    }
    EXPECT_EQ(child<QToolButton>("optMCU_0")->toolTip(), "QCU-XTCP");
    EXPECT_EQ(child<QToolButton>("optPower_1")->toolTip(), "QPW-R7720");
    EXPECT_EQ(window->selectedSlot(), 0);
    EXPECT_EQ(station.CurrentSlot, 0);

    // 32 AI rows: the channels of the three AI modules in slots 0 to 2 add up to 16 + 8 + 8.
    EXPECT_EQ(listView(MonitorTable::AIMapping)->topLevelItemCount(), 16 + 8 + 8);
    EXPECT_EQ(cell(MonitorTable::AIMapping, 0, 0), "000 [000]");
    EXPECT_EQ(listView(MonitorTable::MCUSummary)->topLevelItemCount(), 1);
    // The MCU summary shows the uploaded firmware version, formatted as "3.00v".
    EXPECT_EQ(cell(MonitorTable::MCUSummary, 0, 1), "3.00v");
    // The Real configuration is copied to the Setting configuration.
    EXPECT_EQ(station.ConfigSetting.Module, station.ConfigReal.Module);

    // After the upload, Download and monitoring's Enable become available, and the supervisor
    // runs.
    EXPECT_TRUE(toolbar(MainWindow::TbDownload)->isEnabled());
    EXPECT_TRUE(action("MonitorEnable")->isEnabled());
    EXPECT_TRUE(action("mnuMonitorEnable")->isEnabled());
    EXPECT_TRUE(core().supervisor.isRunning());
    const QStringList log = window->eventLogRows();
    EXPECT_TRUE(log.contains("Read all IOM NMT status OK!"));
    EXPECT_EQ(log.last(), "Upload data from Ondrix-40 finished.");
}

TEST_F(SessionTest, FailedUploadStillGoesOnlineWithAnEmptyNode)
{
    ASSERT_TRUE(connectWindow());
    SimulatorFaults faults;
    faults.silentAddress = 0x8100; // the module identifiers never come
    simulator->setFaults(faults);
    // The sequence ends despite the timeout, so uploadWindow's result is asserted separately from
    // the upload's outcome.
    ASSERT_TRUE(uploadWindow());

    // The timeout ends the upload with an error status and a Response Timeout box. Yet the caption
    // says Online, no slot is selected and the tables stay empty.
    EXPECT_EQ(status(), "Read Initial configuration Error!!!");
    EXPECT_TRUE(prompter.messageTexts().contains("Response Timeout"));
    EXPECT_EQ(caption(), " Ondrix-40 Utility  ver 3.2.3 (Online Mode)");
    EXPECT_EQ(window->selectedSlot(), -1);
    EXPECT_EQ(listView(MonitorTable::AIMapping)->topLevelItemCount(), 0);
    EXPECT_TRUE(child<QToolButton>("optSlot_0")->toolTip().isEmpty());
    EXPECT_TRUE(core().supervisor.isRunning());
}

TEST_F(SessionTest, MonitoringFillsTheTablesAndSwitchesPictureAndEntry)
{
    ASSERT_TRUE(connectAndUpload());
    QAction *monitor = toolbar(MainWindow::TbMonitor);
    QAction *entry = action("MonitorEnable");

    // Turning the monitor on checks the menu item, sets the button's monitorOn property and makes
    // the drop-down entry offer Disable.
    monitor->trigger();
    EXPECT_TRUE(action("mnuMonitorEnable")->isChecked());
    EXPECT_TRUE(monitor->property("monitorOn").toBool());
    EXPECT_EQ(entry->text(), "Disable");
    // The tables show the values of the visit before: two cycles at least.
    QTRY_VERIFY_WITH_TIMEOUT(!cell(MonitorTable::DIMapping, 0, 4).isEmpty(), 8000);
    QTRY_VERIFY_WITH_TIMEOUT(!cell(MonitorTable::AIMapping, 0, 4).isEmpty(), 8000);
    // A DI cell holds either ON or OFF.
    EXPECT_TRUE(cell(MonitorTable::DIMapping, 0, 4) == "ON" || cell(MonitorTable::DIMapping, 0, 4) == "OFF");
    // Once polled, the summaries show the module state and the MCU role.
    QTRY_COMPARE_WITH_TIMEOUT(cell(MonitorTable::IOMSummary, 0, 3), QString("OPERATION"), 8000);
    QTRY_COMPARE_WITH_TIMEOUT(cell(MonitorTable::MCUSummary, 0, 3), QString("Master MCU"), 8000);

    entry->trigger(); // the drop-down entry toggles as the button does
    EXPECT_FALSE(action("mnuMonitorEnable")->isChecked());
    EXPECT_FALSE(monitor->property("monitorOn").toBool());
    EXPECT_EQ(entry->text(), "Enable");
    // Switching monitoring off stops the poller's Timer1.
    EXPECT_FALSE(core().poller.Timer1().isActive());
}

TEST_F(SessionTest, IntervalEntrySwitchesMonitoringOnButKeepsTheEntryText)
{
    ASSERT_TRUE(connectAndUpload());
    // Each case gives the typed answer, the expected error box (nullptr for none) and the tick
    // interval that results.
    struct Case {
        const char *answer;
        const char *message; // nullptr: none
        int tick;
    };
    // Inputs that are empty, below 500, not numeric or above 32767 leave the tick at 100. An
    // accepted input is divided by 5 and truncated: 503 gives 100 and 32767 gives 6553.
    const Case cases[] = {
        {"", nullptr, 100},          {"499", "Input data error", 100},
        {"abc", "Input Error", 100}, {"40000", "Input Error", 100},
        {"503", nullptr, 100},       {"32767", nullptr, 6553},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        prompter.records.clear();
        prompter.texts.push_back(QString::fromLatin1(c.answer));
        // The prompt shows the current interval as five times the tick, so a tick of 100 is shown
        // as 500 ms.
        const int shown = 5 * core().poller.MonitorTickInterval();
        action("MonitorTimeInterval")->trigger();
        ASSERT_FALSE(prompter.records.isEmpty());
        EXPECT_EQ(prompter.records[0].kind, "input");
        EXPECT_EQ(prompter.records[0].text, QStringLiteral("Please Input Timer Interval by ms (500 ~ 32767)\n"
                                                           "Interval = %1 ms")
                                                .arg(shown));
        EXPECT_EQ(prompter.messageTexts(), c.message ? QStringList{c.message} : QStringList{});
        EXPECT_EQ(core().poller.MonitorTickInterval(), c.tick);
    }
    // Setting an interval turns monitoring on, yet the drop-down entry keeps the text Enable.
    EXPECT_TRUE(action("mnuMonitorEnable")->isChecked());
    EXPECT_TRUE(toolbar(MainWindow::TbMonitor)->property("monitorOn").toBool());
    EXPECT_EQ(action("MonitorEnable")->text(), "Enable");
    EXPECT_TRUE(core().poller.isPolling());
}

TEST_F(SessionTest, DownloadWritesPendingSlotsAndConfirmsThem)
{
    ASSERT_TRUE(connectAndUpload());
    // Only slot 4 is marked, so the download writes one module.
    station.ConfigSetting.DownloadPending[4] = kTrue; // the DI module
    // mark lets sentFramesSince look only at the frames this download sent.
    const qsizetype mark = trace.records.size();
    QSignalSpy done(session, &ShellSession::downloadFinished);
    toolbar(MainWindow::TbDownload)->trigger();
    ASSERT_TRUE(!done.isEmpty() || done.wait(10000));

    // Pre-operational, redundancy, break line, operational: four commands.
    EXPECT_EQ(sentFramesSince(mark).filter(QStringLiteral("01 10 80 00")).size(), 4);
    const QStringList log = window->eventLogRows();
    EXPECT_TRUE(log.contains("Write IOM 4 NMT to OP-Mode")) << log.join('|').toStdString();
    EXPECT_EQ(log.last(), "Download data to Ondrix-40 finished.");
    // A confirmed write clears the slot's pending mark.
    EXPECT_EQ(station.ConfigSetting.DownloadPending[4], kFalse);
    EXPECT_TRUE(core().supervisor.isRunning());
}

TEST_F(SessionTest, DisconnectClearsEverything)
{
    ASSERT_TRUE(connectAndUpload());
    // Monitoring runs with values on screen, so the disconnect has to stop the poller and clear
    // what the tables show.
    toolbar(MainWindow::TbMonitor)->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!cell(MonitorTable::DIMapping, 0, 4).isEmpty(), 8000);

    toolbar(MainWindow::TbDisconnect)->trigger();

    EXPECT_EQ(status(), "Disconnect with Ondrix-40");
    EXPECT_TRUE(window->eventLogRows().isEmpty());
    EXPECT_EQ(caption(), " Ondrix-40 Utility  ver 3.2.3 ");
    EXPECT_FALSE(core().link.isConnected());
    EXPECT_FALSE(core().poller.isPolling());
    EXPECT_FALSE(core().supervisor.isRunning());
    // The mapping tables empty. The IOM summary keeps its 8 rows with blank cells, and the MCU
    // summary has none.
    for (MonitorTable table : kMappingTables)
        EXPECT_EQ(listView(table)->topLevelItemCount(), 0);
    EXPECT_EQ(listView(MonitorTable::IOMSummary)->topLevelItemCount(), 8);
    EXPECT_TRUE(cell(MonitorTable::IOMSummary, 0, 1).isEmpty());
    EXPECT_EQ(listView(MonitorTable::MCUSummary)->topLevelItemCount(), 0);
    for (int slot = 0; slot < 8; ++slot) {
        EXPECT_TRUE(
            window->findChild<QToolButton *>(QStringLiteral("optSlot_%1").arg(slot))->icon().isNull());
        EXPECT_FALSE(window->findChild<QLabel *>(QStringLiteral("lblIOMName_%1").arg(slot))->isVisible());
    }
    EXPECT_TRUE(child<QToolButton>("optMCU_0")->toolTip().isEmpty());
    EXPECT_EQ(window->currentPage()->objectName(), "fmeNoModule");
    EXPECT_TRUE(toolbar(MainWindow::TbConnect)->isEnabled());
    for (int position : {MainWindow::TbDisconnect, MainWindow::TbUpload, MainWindow::TbDownload,
                         MainWindow::TbMonitor, MainWindow::TbTread})
        EXPECT_FALSE(toolbar(position)->isEnabled()) << position;
    for (const char *name : {"mnuDisconnect", "mnuMonitor", "mnuTread", "mnuHART", "mnuMonitorEnable"})
        EXPECT_FALSE(action(name)->isEnabled()) << name;
    EXPECT_FALSE(action("mnuMonitorEnable")->isChecked());
    EXPECT_EQ(action("MonitorEnable")->text(), "Enable");
    EXPECT_FALSE(toolbar(MainWindow::TbMonitor)->property("monitorOn").toBool());
    EXPECT_FALSE(child("TxtNetID")->isVisible());
    // The Real configuration is cleared along with the window.
    EXPECT_EQ(station.ConfigReal.Module[0], QString());

    // And the window connects again.
    ASSERT_TRUE(connectWindow());
}

TEST_F(SessionTest, CheckMarksNameThePageOnTopAfterUploadLoadAndDisconnect)
{
    // Each entry pairs a command with a function that returns whether it ran. Load saves first so
    // that there is a file to load.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("station.ini"));
    const std::pair<const char *, std::function<bool()>> commands[] = {
        {"Upload", [this] { return uploadWindow(); }},
        {"Load",
         [&] {
             tool->settings.setSettingsFilePath(file);
             if (!tool->settings.saveSetting())
                 return false;
             tool->settings.loadSetting();
             return true;
         }},
        {"Disconnect",
         [this] {
             toolbar(MainWindow::TbDisconnect)->trigger();
             return true;
         }},
    };
    ASSERT_TRUE(connectWindow());
    for (const auto &[name, command] : commands) {
        SCOPED_TRACE(name);
        window->showMappingOrEventLog(false);
        ASSERT_TRUE(command());
        // Whatever page a command leaves on top, the event log's check mark must match it, and the
        // mapping table mark must be off.
        const bool logOnTop = window->currentPage()->objectName() == "fmeEventLog";
        EXPECT_EQ(action("mnuEventLog")->isChecked(), logOnTop);
        EXPECT_FALSE(action("mnuMappingTable")->isChecked());
        // Choosing the mapping table entry must then bring its page to the top.
        action("mnuMappingTable")->trigger();
        EXPECT_EQ(window->currentPage()->objectName(), "fmeIOMMapping");
    }
}

// The bar beside the status line counts the requests of a running Upload or
// Download up to all it planned, and is gone once the command has ended.
TEST_F(SessionTest, TransferProgressShowsBesideTheStatusLineOnlyWhileItRuns)
{
    // The bar is hidden before and after a connect, because it shows only during a transfer.
    auto *bar = child<QProgressBar>("prgTransfer");
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isVisible());
    ASSERT_TRUE(connectWindow());
    EXPECT_FALSE(bar->isVisible());

    for (const int position : {MainWindow::TbUpload, MainWindow::TbDownload}) {
        SCOPED_TRACE(position);
        // Slot 4 is marked each round, so the Download has a slot to write.
        station.ConfigSetting.DownloadPending[4] = kTrue;
        QList<std::pair<int, int>> seen; // value, maximum while visible
        // The value and maximum are recorded only while the bar is visible. Changes made while it
        // is hidden do not count.
        auto watch = QObject::connect(bar, &QProgressBar::valueChanged, [&](int value) {
            if (bar->isVisible())
                seen.append({value, bar->maximum()});
        });
        if (position == MainWindow::TbUpload) {
            ASSERT_TRUE(uploadWindow());
        } else {
            QSignalSpy done(session, &ShellSession::downloadFinished);
            toolbar(position)->trigger();
            ASSERT_TRUE(!done.isEmpty() || done.wait(10000));
        }
        QObject::disconnect(watch);
        EXPECT_FALSE(bar->isVisible());
        // There must be at least two samples, never decreasing, with a maximum above 1, and the
        // last one must equal the maximum.
        ASSERT_GE(seen.size(), 2);
        for (qsizetype i = 1; i < seen.size(); ++i)
            EXPECT_GE(seen[i].first, seen[i - 1].first);
        EXPECT_GT(seen.last().second, 1);
        EXPECT_EQ(seen.last().first, seen.last().second); // all it planned was sent
    }
}

TEST_F(SessionTest, DisconnectDuringUploadEndsItWithoutAFollowUp)
{
    ASSERT_TRUE(connectWindow());
    SimulatorFaults faults;
    // Delays of 50 ms keep the upload running long enough for the disconnect to land in the
    // middle.
    faults.delayMs = 50;
    simulator->setFaults(faults);
    toolbar(MainWindow::TbUpload)->trigger();
    // Three log rows show that the upload is under way.
    QTRY_VERIFY_WITH_TIMEOUT(window->eventLogRows().size() >= 3, 5000);
    toolbar(MainWindow::TbDisconnect)->trigger();

    QSignalSpy later(session, &ShellSession::uploadFinished);
    // The wait's result is ignored. The wait only gives any late answer time to arrive before the
    // checks.
    later.wait(800); // nothing of the Upload may arrive after the disconnect
    EXPECT_EQ(caption(), " Ondrix-40 Utility  ver 3.2.3 ");
    // MCUVersion is still 0, so no upload result reached the station.
    EXPECT_EQ(station.ConfigReal.MCUVersion, 0);
    EXPECT_FALSE(core().supervisor.isRunning());
    EXPECT_EQ(listView(MonitorTable::AIMapping)->topLevelItemCount(), 0);
    EXPECT_TRUE(window->eventLogRows().isEmpty());
}

TEST_F(SessionTest, SetNetIdAsksTheControllerAndShowsItsAnswer)
{
    ASSERT_TRUE(connectWindow());
    auto *box = child<QLineEdit>("TxtNetID");
    box->setText(QStringLiteral("5"));
    // The click sends the typed Net ID, and the status line ends with the controller's answer.
    QTest::mouseClick(child<QPushButton>("CmdSetNetID"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(endsWith(status(), " Set Modbus Net ID OK!!"), 3000);
    EXPECT_EQ(simulator->netId(), 5);
    EXPECT_EQ(station.ConfigReal.NetID, 5);
    EXPECT_EQ(box->text(), "5");
    EXPECT_EQ(window->eventLogRows().last(), status());

    // With the set command refused, the box goes back to 5 and the simulator keeps 5.
    simulator->setFaults({.refuseCommand = "19!setnetid"});
    box->setText(QStringLiteral("9"));
    QTest::mouseClick(child<QPushButton>("CmdSetNetID"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(endsWith(status(), " Set Modbus Net ID error!!"), 3000);
    EXPECT_EQ(box->text(), "5"); // the value in force
    EXPECT_EQ(simulator->netId(), 5);
}

TEST_F(SessionTest, ExitAnsweredNoKeepsTheConnectionsYesClosesThem)
{
    ASSERT_TRUE(connectAndUpload());
    // No keeps the window, the link and the supervisor. Yes, given through the menu, hides the
    // window and stops both.
    prompter.answers.push_back(PromptAnswer::No);
    toolbar(MainWindow::TbExit)->trigger();
    EXPECT_EQ(prompter.records.last().text, "Exit Utility Tool?");
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(core().link.isConnected());
    EXPECT_TRUE(core().supervisor.isRunning());

    prompter.answers.push_back(PromptAnswer::Yes);
    action("mnuExit")->trigger();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(core().link.isConnected());
    EXPECT_FALSE(core().supervisor.isRunning());
}

TEST_F(SessionTest, SavedUploadLoadsOfflineWithoutASlotPage)
{
    ASSERT_TRUE(connectAndUpload());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("station.ini"));
    prompter.texts.push_back(path);
    action("mnuSaveSettingAs")->trigger();
    ASSERT_TRUE(QFile::exists(path));

    // The next run of the program: the file alone reports no module states,
    // so the lowest slot is selected but shows no page.
    startWith(exampleStation("demo_station.ini"));
    prompter.texts.push_back(path);
    action("mnuLoadSettingFrom")->trigger();
    EXPECT_EQ(caption(), " Ondrix-40 Utility  ver 3.2.3 (Offline Mode)");
    EXPECT_EQ(child<QToolButton>("optSlot_3")->toolTip(), "Q-5420AU");
    EXPECT_FALSE(child<QToolButton>("optSlot_3")->icon().isNull());
    // The lowest present slot, 0, is selected, but its page stays fmeNoModule.
    EXPECT_EQ(window->selectedSlot(), 0);
    EXPECT_EQ(window->currentPage()->objectName(), QString("fmeNoModule"));
    EXPECT_EQ(listView(MonitorTable::AOMapping)->topLevelItemCount(), 8);
    // Upload stays off, because loading a file does not connect.
    EXPECT_FALSE(toolbar(MainWindow::TbUpload)->isEnabled());
}

TEST_F(SessionTest, DisconnectDuringDownloadLeavesTheTimersStopped)
{
    ASSERT_TRUE(connectAndUpload());
    // All 8 slots are marked so that the download lasts long enough to be interrupted.
    for (int slot = 0; slot < 8; ++slot)
        station.ConfigSetting.DownloadPending[size_t(slot)] = kTrue;
    SimulatorFaults faults;
    faults.delayMs = 50;
    simulator->setFaults(faults);
    toolbar(MainWindow::TbDownload)->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(window->eventLogRows().filter("Write IOM").size() >= 2, 5000);
    prompter.answers = {PromptAnswer::Yes}; // the slots not yet written are lost
    toolbar(MainWindow::TbDisconnect)->trigger();

    QSignalSpy later(session, &ShellSession::downloadFinished);
    later.wait(800); // nothing of the Download may arrive after the disconnect
    EXPECT_TRUE(window->eventLogRows().isEmpty());
    EXPECT_EQ(status(), "Disconnect with Ondrix-40");
    EXPECT_FALSE(core().supervisor.isRunning());
    EXPECT_FALSE(core().poller.isPolling());
    EXPECT_EQ(station.ConfigSetting.DownloadPending[7],
              kFalse); // reset with the model
}

TEST_F(SessionTest, ADroppedControllerTakesTheWindowOffline)
{
    ASSERT_TRUE(connectAndUpload());
    SimulatorFaults faults;
    faults.dropAfter = 1; // the next answer is the last of this connection
    simulator->setFaults(faults);
    // The link supervision notices within a few of its 500 ms ticks.
    QTRY_VERIFY_WITH_TIMEOUT(toolbar(MainWindow::TbConnect)->isEnabled(), 5000);
    EXPECT_FALSE(toolbar(MainWindow::TbUpload)->isEnabled());
    EXPECT_FALSE(toolbar(MainWindow::TbDownload)->isEnabled());
    EXPECT_FALSE(core().link.isConnected());
    // The station stays, as after a settings file load.
    EXPECT_EQ(caption(), " Ondrix-40 Utility  ver 3.2.3 (Offline Mode)");
    // The picture stays as well: slot 0 keeps its icon.
    EXPECT_FALSE(child<QToolButton>("optSlot_0")->icon().isNull());
    EXPECT_TRUE(status().endsWith(" Connection with Ondrix-40 lost.")) << status().toStdString();
}

// Pages set but not downloaded outlive a lost link: the station keeps its
// values and marks, the window its picture, tables and event log, and the
// log counts the slots. Save then asks whether the file holds the changes.
TEST_F(SessionTest, ALostLinkKeepsThePendingChangesAndSaveChoosesWhatTheFileHolds)
{
    ASSERT_TRUE(connectAndUpload());
    // The setting is moved 100 below the uploaded alarm value of slot 0, index 2. The two values
    // then tell apart which one a file holds.
    const int16_t uploaded = station.ConfigReal.HighAlarmVal[0][2];
    station.ConfigSetting.HighAlarmVal[0][2] = int16_t(uploaded - 100);
    station.ConfigSetting.DownloadPending[0] = kTrue;
    // A pending DI module writes the same file either way.
    station.ConfigSetting.DownloadPending[4] = kTrue;
    // The AI row count is kept so the test can show that the tables survive the lost link.
    const int aiRows = listView(MonitorTable::AIMapping)->topLevelItemCount();
    ASSERT_GT(aiRows, 0);
    SimulatorFaults faults;
    faults.dropAfter = 1;
    simulator->setFaults(faults);
    QTRY_VERIFY_WITH_TIMEOUT(toolbar(MainWindow::TbConnect)->isEnabled(), 5000);

    EXPECT_EQ(station.ConfigSetting.DownloadPending[0], kTrue);
    EXPECT_EQ(station.ConfigSetting.DownloadPending[4], kTrue);
    EXPECT_EQ(station.ConfigSetting.HighAlarmVal[0][2], uploaded - 100);
    EXPECT_EQ(station.ConfigReal.HighAlarmVal[0][2], uploaded);
    EXPECT_EQ(station.ConfigReal.Module[0], QStringLiteral("Q-5330A2"));
    EXPECT_EQ(caption(), " Ondrix-40 Utility  ver 3.2.3 (Offline Mode)");
    EXPECT_FALSE(child<QToolButton>("optSlot_0")->icon().isNull());
    EXPECT_EQ(listView(MonitorTable::AIMapping)->topLevelItemCount(), aiRows);
    const QStringList log = window->eventLogRows();
    EXPECT_TRUE(log.contains("Upload data from Ondrix-40 finished.")) << "the event log was cleared";
    // The last log row reads: time, the lost-link text, the count and slots of the pending
    // changes, then "kept: " and more.
    static const QRegularExpression lost(
        QStringLiteral("^\\d\\d:\\d\\d:\\d\\d Connection with Ondrix-40 lost\\. 2 slots hold changes not "
                       "downloaded \\(slots 0 and 4\\), kept: "));
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(lost.match(log.last()).hasMatch()) << log.last().toStdString();
    EXPECT_EQ(status(), log.last());

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kept.ini"));
    // Yes writes the changed value and No the uploaded one. The status tail names which.
    struct SaveCase {
        PromptAnswer answer;
        int16_t inFile;
        const char *statusTail;
    };
    const SaveCase cases[] = {
        {PromptAnswer::Yes, int16_t(uploaded - 100), " with the changes not downloaded of slot 0."},
        {PromptAnswer::No, uploaded, " as uploaded, without the changes not downloaded of slot 0."},
    };
    for (const SaveCase &c : cases) {
        SCOPED_TRACE(int(c.answer));
        prompter.records.clear();
        prompter.texts = {path};
        prompter.answers = {c.answer};
        action("mnuSaveSettingAs")->trigger();
        // Two records appear: the file dialog, then the pending question with Yes, No and Cancel.
        ASSERT_EQ(prompter.records.size(), 2);
        EXPECT_EQ(prompter.records[1].buttons, PromptButtons::YesNoCancel);
        EXPECT_TRUE(prompter.records[1].text.startsWith("1 slot holds changes not downloaded (slot 0)."))
            << prompter.records[1].text.toStdString();
        Station saved;
        ASSERT_TRUE(LoadSettingsFile(saved, 0, path));
        EXPECT_EQ(saved.ConfigReal.HighAlarmVal[0][2], c.inFile);
        EXPECT_TRUE(status().endsWith(QStringLiteral(" Setting saved to ") + QDir::toNativeSeparators(path) +
                                      QLatin1String(c.statusTail)))
            << status().toStdString();
        EXPECT_EQ(window->eventLogRows().last(), status());
    }
    // Cancel writes nothing.
    ASSERT_TRUE(QFile::remove(path));
    prompter.texts = {path};
    prompter.answers = {PromptAnswer::Cancel};
    action("mnuSaveSettingAs")->trigger();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(station.ConfigSetting.DownloadPending[0], kTrue);
}

// An Upload, a Load or a Disconnect would throw away what was set but not
// downloaded: each asks first, No (the default) keeps everything.
TEST_F(SessionTest, NothingReplacesPendingChangesWithoutAYes)
{
    // Saving right after the upload gives Load a file of uploaded values, so after a Yes to Load
    // the setting is back to the uploaded value.
    ASSERT_TRUE(connectAndUpload());
    QTemporaryDir dir;
    tool->settings.setSettingsFilePath(dir.filePath(QStringLiteral("uploaded.ini")));
    ASSERT_TRUE(tool->settings.saveSetting());
    const int16_t uploaded = station.ConfigReal.HighAlarmVal[0][2];
    struct Case {
        const char *name;
        const char *title;
        const char *consequence;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"Upload", "Upload", "An Upload replaces them with what the modules hold.",
         [this] { ASSERT_TRUE(uploadWindow()); }},
        {"Load", "Tool Operation", "Loading a file replaces them.",
         [this] { action("mnuLoadSetting")->trigger(); }},
        {"Disconnect", "Disconnect", "A Disconnect clears the station: they are lost.",
         [this] { toolbar(MainWindow::TbDisconnect)->trigger(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        station.ConfigSetting.HighAlarmVal[0][2] = int16_t(uploaded - 100);
        station.ConfigSetting.DownloadPending[0] = kTrue;
        prompter.records.clear();
        prompter.answers = {PromptAnswer::No};
        const qsizetype mark = trace.records.size();
        // In the No round the Upload is started by the button directly, because run asserts that
        // uploadWindow succeeded, and that is kept for the Yes round.
        if (QLatin1String(c.name) == QLatin1String("Upload"))
            toolbar(MainWindow::TbUpload)->trigger();
        else
            c.run();
        ASSERT_EQ(prompter.records.size(), 1);
        EXPECT_EQ(prompter.records[0].title, QLatin1String(c.title));
        EXPECT_EQ(prompter.records[0].buttons, PromptButtons::YesNoDefaultNo);
        EXPECT_TRUE(prompter.records[0].text.contains(QLatin1String(c.consequence)))
            << prompter.records[0].text.toStdString();
        EXPECT_EQ(station.ConfigSetting.HighAlarmVal[0][2], uploaded - 100);
        EXPECT_EQ(station.ConfigSetting.DownloadPending[0], kTrue);
        EXPECT_TRUE(core().link.isConnected());
        EXPECT_FALSE(core().runner.isRunning());
        EXPECT_TRUE(sentFramesSince(mark).filter(QStringLiteral(" 04 80 ")).isEmpty()) << "an Upload started";

        prompter.answers = {PromptAnswer::Yes};
        c.run();
        // After Yes, a Disconnect clears the station to 0, while Upload and Load restore the
        // uploaded value.
        EXPECT_EQ(station.ConfigSetting.HighAlarmVal[0][2],
                  QLatin1String(c.name) == QLatin1String("Disconnect") ? 0 : uploaded);
    }
    // The last case, Disconnect, leaves the link closed and the station empty.
    EXPECT_FALSE(core().link.isConnected());
    EXPECT_TRUE(station.ConfigReal.Module[0].isEmpty());
}

TEST_F(SessionTest, EnableWithoutAConnectionLeavesTheMarkOff)
{
    ASSERT_TRUE(connectAndUpload());
    session->closeLinks(); // the link is gone before anything noticed it
    QAction *enable = action("mnuMonitorEnable");
    ASSERT_TRUE(enable->isEnabled());
    enable->trigger();
    // Enable without a link leaves both the check mark and monitorOn off, and no polling starts.
    EXPECT_FALSE(enable->isChecked());
    EXPECT_FALSE(toolbar(MainWindow::TbMonitor)->property("monitorOn").toBool());
    EXPECT_FALSE(core().poller.isPolling());
}

TEST_F(SessionTest, ExitDuringAConnectClosesWithoutAFailureBox)
{
    QSignalSpy done(session, &ShellSession::connectFinished);
    toolbar(MainWindow::TbConnect)->trigger();
    // The spy is still empty right after the trigger, so Exit arrives while the connect is
    // running.
    ASSERT_TRUE(done.isEmpty()); // the connect is under way

    prompter.answers.push_back(PromptAnswer::Yes);
    action("mnuExit")->trigger();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(core().link.isConnected());
    // The one box is the question; a connect ended by the Exit says nothing.
    EXPECT_EQ(prompter.messageTexts(), QStringList{"Exit Utility Tool?"});
}

TEST_F(SessionTest, ExitDuringATransferClosesWithoutAnotherBox)
{
    // Each transfer is interrupted by Exit, starting from a fresh, uploaded station with all slots
    // marked.
    for (const int position : {MainWindow::TbUpload, MainWindow::TbDownload}) {
        startWith(exampleStation("demo_station.ini"));
        ASSERT_TRUE(connectAndUpload()) << position;
        for (int slot = 0; slot < 8; ++slot)
            station.ConfigSetting.DownloadPending[size_t(slot)] = kTrue;
        prompter.records.clear();
        SimulatorFaults slow;
        slow.delayMs = 50;
        simulator->setFaults(slow);
        toolbar(position)->trigger();
        // A row starting with Read IOM or Write IOM shows that the transfer is under way.
        QTRY_VERIFY_WITH_TIMEOUT(
            !window->eventLogRows().filter(QRegularExpression("^Read IOM|^Write IOM")).isEmpty(), 5000);

        prompter.answers.push_back(PromptAnswer::Yes);
        action("mnuExit")->trigger();
        EXPECT_FALSE(core().link.isConnected()) << position;
        QSignalSpy later(session, &ShellSession::uploadFinished);
        later.wait(300); // a late answer must not revive the ended sequence
        EXPECT_EQ(prompter.messageTexts(), QStringList{"Exit Utility Tool?"}) << position;
    }
}

TEST_F(SessionTest, TheBusyPointerLastsAsLongAsTheSequence)
{
    // The pointer counts as busy only when an override cursor exists and has the wait shape.
    auto busy = [] {
        const QCursor *cursor = QApplication::overrideCursor();
        return cursor && cursor->shape() == Qt::WaitCursor;
    };
    QSignalSpy connected(session, &ShellSession::connectFinished);
    toolbar(MainWindow::TbConnect)->trigger();
    EXPECT_TRUE(busy());
    ASSERT_TRUE(!connected.isEmpty() || connected.wait(10000));
    // The override cursor is gone by the time the finished signal has arrived.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    QSignalSpy uploaded(session, &ShellSession::uploadFinished);
    toolbar(MainWindow::TbUpload)->trigger();
    EXPECT_TRUE(busy());
    ASSERT_TRUE(!uploaded.isEmpty() || uploaded.wait(20000));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    station.ConfigSetting.DownloadPending[4] = kTrue;
    QSignalSpy downloaded(session, &ShellSession::downloadFinished);
    toolbar(MainWindow::TbDownload)->trigger();
    EXPECT_TRUE(busy());
    ASSERT_TRUE(!downloaded.isEmpty() || downloaded.wait(10000));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Ended at once: no connection to upload from.
    toolbar(MainWindow::TbDisconnect)->trigger();
    // upload called after a disconnect ends at once with the connect-failure box and leaves no
    // override cursor.
    session->upload();
    EXPECT_EQ(prompter.messageTexts().last(), "Fail to connect with Ondrix-40");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
