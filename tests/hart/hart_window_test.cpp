// The HART command window in the main program, against the simulated
// controller on free loopback ports: opened from the menu, Send and Update
// through its buttons, and the unattended run's --hart.
#include "app/hart_wiring.h"
#include "app/tool_assembly.h"
#include "app/unattended_run.h"
#include "hart_ui/hart_window.h"
#include "link/traffic_trace.h"
#include "model/station.h"
#include "model/station_events.h"
#include "shell/main_window.h"
#include "sim/station_simulator.h"
#include "support/recording_traffic_trace.h"
#include "support/scripted_prompter.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace ondrix;

namespace
{

// The instrument's answer to command 0 on a short frame (identity), as the
// window lists it: two full lines of eight and a partial third.
QStringList identityLines()
{
    // The expected bytes are the 18 reply bytes plus their XOR as the closing check, 19 in all, so
    // the lines hold 8, 8 and 3 bytes.
    const QByteArray reply = QByteArray::fromHex("0680000E0000FE261A05070103080000002A");
    uint8_t check = 0;
    for (const char b : reply)
        check ^= uint8_t(b);
    const QByteArray bytes = reply + QByteArray(1, char(check));
    QStringList lines;
    QString line;
    // Same format as the reply list: 0x, two upper-case hex digits and a trailing blank, with a
    // new line after each eighth byte.
    for (qsizetype k = 0; k < bytes.size(); ++k) {
        line += QStringLiteral("0x%1 ").arg(
            QString::number(uint8_t(bytes[k]), 16).rightJustified(2, '0').toUpper());
        if ((k + 1) % 8 == 0) {
            lines << line;
            line.clear();
        }
    }
    // The unfinished line is added even when empty, matching the last line hartReplyLines always
    // writes.
    return lines << line;
}

class HartWindowTest : public ::testing::Test
{
protected:
    // Each test gets its own simulator built from the example station file. A load or start
    // failure stops the test before any window work.
    void SetUp() override
    {
        simulator = std::make_unique<StationSimulator>(
            QStringLiteral(ONDRIX_SOURCE_DIR "/examples/hart_station.ini"));
        ASSERT_TRUE(simulator->loadError().isEmpty()) << simulator->loadError().toStdString();
        ASSERT_TRUE(simulator->start()) << simulator->errorString().toStdString();
        // No simulated HART delay here; the tests that need late or missing answers set
        // SimulatorFaults instead.
        simulator->setHartDelayMs(0);
        window.setProgramFolder(QStringLiteral(ONDRIX_SOURCE_DIR "/src/app/pictures"));
        window.setControllerHost(QStringLiteral("127.0.0.1"));
        session.setPorts(simulator->modbusPort(), simulator->commandPort());
        // Every frame the link sends or receives is recorded in trace, with its direction, for the
        // ordering test to read back.
        core.link.setTrace(&trace);
        window.show();
    }

    bool connectAndUpload()
    {
        // The spy exists before the trigger, so a signal emitted during the trigger is caught too.
        // isEmpty covers that case and wait covers a later one. The signal's first argument tells
        // whether the connect succeeded.
        QSignalSpy connected(&session, &ShellSession::connectFinished);
        window.toolbarAction(MainWindow::TbConnect)->trigger();
        if ((connected.isEmpty() && !connected.wait(10000)) || !connected.at(0).at(0).toBool())
            return false;
        QSignalSpy uploaded(&session, &ShellSession::uploadFinished);
        window.toolbarAction(MainWindow::TbUpload)->trigger();
        // Only the arrival of uploadFinished is checked, not its arguments.
        return !uploaded.isEmpty() || uploaded.wait(20000);
    }

    HartCommandWindow *openHart()
    {
        window.action(QStringLiteral("mnuHART"))->trigger();
        return hart.window();
    }

    // Presses Update and waits until it is enabled again.
    bool update(HartCommandWindow &w)
    {
        // Update counts as done only if updateFinished arrives within 3 s and the button is
        // enabled again afterwards.
        QSignalSpy finished(&hart.commands(), &HartCommands::updateFinished);
        w.updateButton()->click();
        return (!finished.isEmpty() || finished.wait(3000)) && w.updateButton()->isEnabled();
    }

    static QStringList rows(const QListWidget *list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }

    // Members are built in declaration order. The main window needs station, events and prompter.
    // The assembly needs the window. The session and core references and the HART wiring need the
    // assembly. Reordering them would hand an unbuilt member to a constructor.
    std::unique_ptr<StationSimulator> simulator;
    test::RecordingTrafficTrace trace;
    Station station;
    StationEvents events;
    test::ScriptedPrompter prompter;
    MainWindow window{station, events, prompter};
    ToolAssembly tool{window, station, events, prompter, window.reportSink()};
    ShellSession &session = tool.session;
    ControllerCore &core = tool.core;
    HartWiring hart{window, core, tool.corePrompter};
    QTemporaryDir dir;
};

TEST_F(HartWindowTest, OpensFromTheMenuWithItsControls)
{
    // The HART menu entry stays disabled until connect and upload have both finished.
    EXPECT_FALSE(window.action(QStringLiteral("mnuHART"))->isEnabled());
    ASSERT_TRUE(connectAndUpload());
    ASSERT_TRUE(window.action(QStringLiteral("mnuHART"))->isEnabled());
    HartCommandWindow *w = openHart();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "HART command");

    const auto frames = w->findChildren<QGroupBox *>();
    QStringList captions;
    for (const QGroupBox *f : frames)
        captions << f->title();
    EXPECT_TRUE(captions.contains("Send Data") && captions.contains("Receive Data"));
    for (const char *name : {"CboSend_Slot", "CboSend_Channel", "CboRec_Slot"}) {
        SCOPED_TRACE(name);
        auto *combo = w->findChild<QComboBox *>(QLatin1String(name));
        ASSERT_NE(combo, nullptr);
        ASSERT_EQ(combo->count(), 8);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(combo->itemText(i), QString::number(i));
        EXPECT_EQ(combo->currentText(), "0");
    }
    EXPECT_EQ(w->findChild<QLineEdit *>("txtString")->text(), "FF FF FF FF FF 02 80 00 00 82");
    EXPECT_EQ(w->findChild<QCheckBox *>("ChkParityByte")->text(), "With Parity Check");
    EXPECT_FALSE(w->findChild<QCheckBox *>("ChkParityByte")->isChecked());
    EXPECT_NE(w->findChild<QListWidget *>("LstSend"), nullptr);
    EXPECT_NE(w->findChild<QListWidget *>("LstReceive"), nullptr);
    EXPECT_EQ(w->sendButton()->text(), "Send");
    EXPECT_EQ(w->clearButton()->text(), "Clear");
    EXPECT_EQ(w->updateButton()->text(), "Update");

    // "HART" again brings the same window back.
    w->hide();
    EXPECT_EQ(openHart(), w);
    EXPECT_TRUE(w->isVisible());
}

TEST_F(HartWindowTest, SendThenUpdateListsTheInstrumentsReply)
{
    ASSERT_TRUE(connectAndUpload());
    HartCommandWindow *w = openHart();
    w->sendSlot()->setCurrentIndex(2); // the Q-5420AH
    // Slot 2 and channel 5 go into register 1 as 0x0205, which the first log line shows as 02 05.
    w->sendChannel()->setCurrentIndex(5);
    w->receiveSlot()->setCurrentIndex(2);
    w->sendButton()->click();
    // Each Send adds three log lines and selects the last one.
    ASSERT_EQ(w->sendLog()->count(), 3);
    EXPECT_TRUE(w->sendLog()->item(0)->text().endsWith("01 10 02 00 00 0A 14 40 00 02 05 00 0A "));
    EXPECT_EQ(w->sendLog()->currentRow(), 2);
    // Update is pressed only once the simulator holds a frame for slot 2, so the read follows a
    // delivered request.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !simulator->station().lastHartRequest[2].isEmpty(); }, 3000));

    ASSERT_TRUE(update(*w));
    const QStringList expected =
        QStringList{"Hart ProcessStatus: FINISH", "HART ErrorCode: 0 , No Error", "HART Response Data:"} +
        identityLines();
    EXPECT_EQ(rows(w->receiveList()), expected);
    EXPECT_EQ(w->receiveList()->currentRow(), w->receiveList()->count() - 1);

    // Command 1 with parity: the primary variable.
    w->text()->setText(QStringLiteral("FF FF FF FF FF 02 80 01 00"));
    // Nine tokens plus the check make ten bytes, an even count, so the log keeps the 33-blank
    // indent. The check is 02 ^ 80 ^ 01 ^ 00 = 0x83, as the awaited request shows.
    w->parity()->setChecked(true);
    w->sendButton()->click();
    ASSERT_EQ(w->sendLog()->count(), 6);
    EXPECT_TRUE(w->sendLog()->item(5)->text().startsWith(QString(33, ' ') + "00 "));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return simulator->station().lastHartRequest[2] == QByteArray::fromHex("FFFFFFFFFF0280010083");
        },
        3000));
    ASSERT_TRUE(update(*w));
    EXPECT_EQ(rows(w->receiveList()).mid(2, 2),
              (QStringList{"HART Response Data:", "0x06 0x80 0x01 0x07 0x00 0x00 0x27 0x41 "}));

    // Return in the text box sends as the button does.
    QTest::keyClick(w->text(), Qt::Key_Return);
    EXPECT_EQ(w->sendLog()->count(), 9);

    // Clear empties the send log; no box was raised during the whole exchange.
    w->clearButton()->click();
    EXPECT_EQ(w->sendLog()->count(), 0);
    EXPECT_TRUE(prompter.records.isEmpty());
}

TEST_F(HartWindowTest, NoOtherFrameGoesOutWhileTheReplyIsAwaited)
{
    ASSERT_TRUE(connectAndUpload());
    window.toolbarAction(MainWindow::TbMonitor)->trigger();
    ASSERT_TRUE(core.poller.isMonitoring());
    ASSERT_TRUE(core.supervisor.isRunning());
    HartCommandWindow *w = openHart();
    // This Send goes to slot 0 with the default text before the slowed read.
    w->sendButton()->click();

    // Every answer comes late; while the reply read waits, the supervision
    // and the polling cycle tick as their timers would.
    SimulatorFaults slow;
    slow.delayMs = 200;
    simulator->setFaults(slow);
    // A sent frame with function 4 at byte 7 and address high byte 0x14 at byte 8 is the reply
    // read of slot 0. Bytes 0 to 6 are transaction, protocol, length and unit.
    auto isReplyRead = [](const TraceRecord &r) {
        return r.direction == TraceDirection::Sent && uint8_t(r.bytes[7]) == 4 && uint8_t(r.bytes[8]) == 0x14;
    };
    // Cleared, so the records searched below begin at this Update.
    trace.records.clear();
    QSignalSpy finished(&hart.commands(), &HartCommands::updateFinished);
    w->updateButton()->click();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return std::any_of(trace.records.begin(), trace.records.end(), isReplyRead); }, 2000));
    // Ticking both by hand while the 200 ms answer is pending gives them the chance to send. The
    // loop below then proves nothing went out before the answer.
    core.supervisor.tick();
    core.poller.setPollState(2);
    core.poller.tick();
    ASSERT_TRUE(finished.wait(3000));
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    EXPECT_TRUE(rows(w->receiveList()).value(0).endsWith("FINISH"));

    const qsizetype request =
        std::find_if(trace.records.begin(), trace.records.end(), isReplyRead) - trace.records.begin();
    // The answer echoes the request's transaction identifier.
    qsizetype answer = request + 1;
    // Walks forward to the first received record whose transaction identifier, its first two
    // bytes, matches the read's.
    while (answer < trace.records.size() &&
           !(trace.records[answer].direction == TraceDirection::Received &&
             trace.records[answer].bytes.left(2) == trace.records[request].bytes.left(2)))
        ++answer;
    ASSERT_LT(answer, trace.records.size()) << "the reply read was not answered";
    for (qsizetype i = request + 1; i < answer; ++i)
        EXPECT_EQ(trace.records[i].direction, TraceDirection::Received)
            << "a frame went out between the reply read and its answer: "
            << formatTraceLine(trace.records[i]).toStdString();
    // Afterwards the others send again.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return std::any_of(trace.records.begin() + answer, trace.records.end(),
                               [](const TraceRecord &r) { return r.direction == TraceDirection::Sent; });
        },
        2000));
    // Monitoring survives the Update, and polling starts again within a second.
    EXPECT_TRUE(core.poller.isMonitoring());
    EXPECT_TRUE(QTest::qWaitFor([&] { return core.poller.isPolling(); }, 1000));
}

// An Update that gets no answer empties the list and says so: the reply of
// the slot read before must not stand under the newly chosen slot.
TEST_F(HartWindowTest, ASilentControllerClearsTheListSaysSoAndPollingResumes)
{
    ASSERT_TRUE(connectAndUpload());
    window.toolbarAction(MainWindow::TbMonitor)->trigger();
    ASSERT_TRUE(core.poller.isMonitoring());
    HartCommandWindow *w = openHart();
    w->sendSlot()->setCurrentIndex(2);
    w->receiveSlot()->setCurrentIndex(2);
    w->sendButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !simulator->station().lastHartRequest[2].isEmpty(); }, 3000));
    ASSERT_TRUE(update(*w));
    ASSERT_EQ(rows(w->receiveList()).value(0), "Hart ProcessStatus: FINISH");

    SimulatorFaults silent;
    silent.silentAddress = 0x1400; // the reply block of slot 0
    simulator->setFaults(silent);
    w->receiveSlot()->setCurrentIndex(0);
    QElapsedTimer clock;
    clock.start();
    QSignalSpy finished(&hart.commands(), &HartCommands::updateFinished);
    w->updateButton()->click();
    // While the read is out, the button is disabled and the poller's Timer1 is stopped, so polling
    // pauses for the whole wait.
    EXPECT_FALSE(w->updateButton()->isEnabled());
    EXPECT_FALSE(core.poller.Timer1().isActive());
    ASSERT_TRUE(finished.wait(3000));
    // At least 480 ms pass, in line with the 500 ms the message names; finished carries false for
    // the missing reply.
    EXPECT_GE(clock.elapsed(), 480);
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    EXPECT_TRUE(w->updateButton()->isEnabled());
    EXPECT_EQ(rows(w->receiveList()), QStringList{"No reply from slot 0 within 500 ms."});
    EXPECT_TRUE(core.poller.isMonitoring());
    // Timer1 runs again after the timeout, and the failure is reported in the list rather than in
    // a box.
    EXPECT_TRUE(core.poller.Timer1().isActive());
    EXPECT_TRUE(prompter.records.isEmpty());
}

// A Send the controller refuses delivered nothing, and a box says so.
TEST_F(HartWindowTest, ARefusedSendIsNamedInABox)
{
    ASSERT_TRUE(connectAndUpload());
    HartCommandWindow *w = openHart();
    SimulatorFaults refusing;
    refusing.errorAddress = 0x0200; // the send block
    simulator->setFaults(refusing);
    w->sendSlot()->setCurrentIndex(2);
    w->sendButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !prompter.records.isEmpty(); }, 3000));
    EXPECT_EQ(prompter.messageTexts(),
              QStringList{"The controller refused the HART frame with exception 4 (server device failure): "
                          "nothing was sent to the module."});
    // The refused write leaves the simulated module with no request for slot 2.
    EXPECT_TRUE(simulator->station().lastHartRequest[2].isEmpty());
}

TEST_F(HartWindowTest, StaysOpenAcrossDisconnectAndSaysNotConnected)
{
    ASSERT_TRUE(connectAndUpload());
    HartCommandWindow *w = openHart();
    window.toolbarAction(MainWindow::TbDisconnect)->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !core.link.isConnected(); }, 3000));
    EXPECT_TRUE(w->isVisible());
    w->sendButton()->click();
    // Without a connection, each button raises one Not currently connected box, stays enabled and
    // adds no log line.
    EXPECT_TRUE(w->sendButton()->isEnabled());
    w->updateButton()->click();
    EXPECT_TRUE(w->updateButton()->isEnabled());
    EXPECT_EQ(prompter.messageTexts(), (QStringList{"Not currently connected", "Not currently connected"}));
    EXPECT_EQ(w->sendLog()->count(), 0);
}

TEST_F(HartWindowTest, TheUnattendedRunPicturesTheHartWindow)
{
    CommandLineOptions options;
    options.connect = options.upload = options.hart = true;
    options.screenshot = dir.filePath(QStringLiteral("hart.png"));
    options.screenshotDelayMs = 200;
    UnattendedRun unattended(window, session, options);
    // Served by the HART wiring, the run sends one frame on slot 0 and updates before the picture,
    // as the checks below show.
    hart.serve(unattended);
    QSignalSpy finished(&unattended, &UnattendedRun::finished);
    // The test reports controller and window readiness itself.
    unattended.controllerReady();
    unattended.windowShown();
    ASSERT_TRUE(!finished.isEmpty() || finished.wait(30000));
    EXPECT_EQ(finished.at(0).at(0).toInt(), UnattendedRun::kExitPictureTaken);

    HartCommandWindow *w = hart.window();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->sendSlot()->currentIndex(), 0); // the Q-5330AH
    EXPECT_EQ(w->sendLog()->count(), 3);
    EXPECT_EQ(rows(w->receiveList()).mid(0, 2),
              (QStringList{"Hart ProcessStatus: FINISH", "HART ErrorCode: 0 , No Error"}));
    const QImage picture(options.screenshot);
    ASSERT_FALSE(picture.isNull());
    // The saved picture has the size of the HART window's own grab.
    EXPECT_EQ(picture.size(), w->grab().size());
    EXPECT_TRUE(prompter.records.isEmpty());
}

TEST(HartCommandLine, HartImpliesConnectAndUpload)
{
    const ParsedCommandLine parsed = parseCommandLine({QStringLiteral("--hart")});
    EXPECT_TRUE(parsed.error.isEmpty());
    EXPECT_TRUE(parsed.options.hart && parsed.options.upload && parsed.options.connect);
    EXPECT_FALSE(parsed.options.monitor);
}

} // namespace
