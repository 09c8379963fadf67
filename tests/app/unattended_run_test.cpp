/*
 * Tests that drive UnattendedRun against an in-process simulator, each ending in the exit code the
 * run reports through its finished signal. The fixture starts the simulator and builds a shown
 * window with its ToolAssembly aimed at the simulator's ports. run() hands the options to a fresh
 * UnattendedRun, reports the controller ready and the window shown, and waits up to 30 s for
 * finished. The trend tests add a ScopeWindowHost, reached through the window's trend handler, and
 * an UnattendedTrend registered on the run before it starts.
 */
#include "app/tool_assembly.h"
#include "app/unattended_run.h"
#include "app/unattended_trend.h"
#include "model/station.h"
#include "model/station_events.h"
#include "scope_ui/scope_window_host.h"
#include "shell/main_window.h"
#include "sim/station_simulator.h"
#include "support/scripted_prompter.h"

#include <QAction>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ondrix;

namespace
{

class UnattendedRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(simulator.start()) << simulator.errorString().toStdString();
        window.setProgramFolder(QStringLiteral(ONDRIX_SOURCE_DIR "/src/app/pictures"));
        window.setControllerHost(QStringLiteral("127.0.0.1"));
        session.setPorts(simulator.modbusPort(), simulator.commandPort());
        window.show();
    }

    // Runs the steps and returns the exit code, -1 when the run never ended.
    int run(CommandLineOptions options)
    {
        UnattendedRun unattended(window, session, options);
        // Spied before the two calls below, since finished may come inside them.
        QSignalSpy finished(&unattended, &UnattendedRun::finished);
        unattended.controllerReady();
        unattended.windowShown();
        if (finished.isEmpty() && !finished.wait(30000))
            return -1;
        return finished.at(0).at(0).toInt();
    }

    StationSimulator simulator{QStringLiteral(ONDRIX_SOURCE_DIR "/examples/demo_station.ini")};
    Station station;
    StationEvents events;
    test::ScriptedPrompter prompter;
    MainWindow window{station, events, prompter};
    ToolAssembly tool{window, station, events, prompter, window.reportSink()};
    ShellSession &session = tool.session;
    QTemporaryDir dir;
};

} // namespace

TEST_F(UnattendedRunTest, ConnectsUploadsMonitorsAndStoresThePicture)
{
    CommandLineOptions options;
    // The steps run in order: connect, upload, then monitoring, ending with the picture.
    options.connect = options.upload = options.monitor = true;
    options.screenshot = dir.filePath(QStringLiteral("shots/main_window.png"));
    // 1.5 s pass before the picture, so the monitored page has time to show values.
    options.screenshotDelayMs = 1500;
    ASSERT_EQ(run(options), UnattendedRun::kExitPictureTaken);

    EXPECT_TRUE(window.windowTitle().endsWith("(Online Mode)"));
    EXPECT_TRUE(window.action(QStringLiteral("mnuMonitorEnable"))->isChecked());
    // Monitoring leaves the window on the I/O mapping page.
    EXPECT_EQ(window.currentPage()->objectName(), "fmeIOMMapping");
    const QImage picture(options.screenshot);
    ASSERT_FALSE(picture.isNull());
    // Same size as a grab of the window: the picture is the main window itself.
    EXPECT_EQ(picture.size(), window.grab().size());
    // The picture is the last thing: the links are closed after it.
    EXPECT_FALSE(tool.core.link.isConnected());
    EXPECT_TRUE(prompter.records.isEmpty());
}

TEST_F(UnattendedRunTest, AFailedStepStillStoresThePictureButSaysSo)
{
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    // Listening and then closing yields a port nothing listens on, so Connect is refused.
    const quint16 closed = probe.serverPort();
    probe.close();
    session.setPorts(closed, simulator.commandPort());

    CommandLineOptions options;
    options.connect = options.upload = true;
    options.page = QStringLiteral("EventLog");
    options.screenshot = dir.filePath(QStringLiteral("failed.png"));
    options.screenshotDelayMs = 0;
    EXPECT_EQ(run(options), UnattendedRun::kExitStepFailed);
    EXPECT_FALSE(QImage(options.screenshot).isNull());
    // The page option is still applied after the connect failed.
    EXPECT_EQ(window.currentPage()->objectName(), "fmeEventLog");
    // One box with the socket's own words; the connect's failure in the status line.
    EXPECT_EQ(prompter.messageTexts(), QStringList{"Connection refused"});
    EXPECT_EQ(window.findChild<QLineEdit *>(QStringLiteral("txtStatus"))->text(),
              "Fail to connect with Ondrix-40");
}

TEST_F(UnattendedRunTest, WaitsForTheControllerAndTheWindow)
{
    CommandLineOptions options;
    options.connect = true;
    UnattendedRun unattended(window, session, options);
    QSignalSpy connected(&session, &ShellSession::connectFinished);
    unattended.windowShown();
    // Only the window is reported shown, so no connect starts within 300 ms.
    EXPECT_FALSE(connected.wait(300)); // the demo station is not up yet
    unattended.controllerReady();
    ASSERT_TRUE(connected.wait(10000));
    EXPECT_TRUE(connected.at(0).at(0).toBool());
}

TEST_F(UnattendedRunTest, TrendsTheChannelsExportsThemAndPicturesTheScope)
{
    ScopeWindowHost scope(tool.core.tables, tool.core.poller, tool.core.link, tool.core.connection, prompter);
    // The trend step opens the scope through this handler.
    window.setTreadHandler([&scope] { scope.show(); });
    // Three channels in --trend give the three scope channels and three data columns checked
    // below.
    const ParsedCommandLine parsed =
        parseCommandLine({"--trend", "AI:0,AI:8,DO:160", "--trend-ticks", "2", "--trend-csv",
                          dir.filePath(QStringLiteral("trend.csv")), "--screenshot",
                          dir.filePath(QStringLiteral("trend.png")), "--screenshot-delay", "0"});
    ASSERT_TRUE(parsed.error.isEmpty()) << parsed.error.toStdString();

    UnattendedRun unattended(window, session, parsed.options);
    UnattendedTrend trend(window, scope, parsed.options);
    // The trend step must be registered before the run starts, or the run would have no step to
    // trend with.
    unattended.setTrendStep(&trend);
    QSignalSpy finished(&unattended, &UnattendedRun::finished);
    unattended.controllerReady();
    unattended.windowShown();
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_EQ(finished.at(0).at(0).toInt(), UnattendedRun::kExitPictureTaken);

    ASSERT_NE(scope.window(), nullptr);
    EXPECT_EQ(scope.window()->scope().channelCount(), 3);
    QFile csv(dir.filePath(QStringLiteral("trend.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QStringList lines =
        QString::fromUtf8(csv.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // The header plus at least two rows.
    ASSERT_GE(lines.size(), 3);
    // One column per channel after Time; the bracket holds the number in hex, so 160 shows as 0A0.
    EXPECT_EQ(lines.at(0), "Time,AI 000 [000],AI 008 [008],DO 160 [0A0]");
    const QImage picture(dir.filePath(QStringLiteral("trend.png")));
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), scope.window()->grab().size());
}

// An AO channel the demo station lacks fails the run, yet the picture is still stored.
TEST_F(UnattendedRunTest, ATrendChannelTheStationLacksFailsTheRun)
{
    ScopeWindowHost scope(tool.core.tables, tool.core.poller, tool.core.link, tool.core.connection, prompter);
    window.setTreadHandler([&scope] { scope.show(); });
    CommandLineOptions options;
    options.connect = options.upload = true;
    options.trend = {{QStringLiteral("AO"), 0}};
    options.screenshot = dir.filePath(QStringLiteral("trend.png"));
    options.screenshotDelayMs = 0;
    UnattendedRun unattended(window, session, options);
    UnattendedTrend trend(window, scope, options);
    unattended.setTrendStep(&trend);
    QSignalSpy finished(&unattended, &UnattendedRun::finished);
    unattended.controllerReady();
    unattended.windowShown();
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_EQ(finished.at(0).at(0).toInt(), UnattendedRun::kExitStepFailed);
    EXPECT_FALSE(QImage(options.screenshot).isNull());
}
