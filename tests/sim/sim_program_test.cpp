/*
 * Runs the built simulator program as a separate process through SimulatorProcess, which gives the
 * Modbus and command ports it reports once ready. The tests then talk to it over loopback with
 * blocking sockets. They check that name and net id options reach both channels and that TERM and
 * INT end the program with exit code 0. They also check that a station file is served and that bad
 * arguments end the program with an error and no ready line.
 */
#include "sim_client.h"
#include "sim_test_support.h"

#include "support/simulator_process.h"
#include <QFile>

#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace ondrix::simtest;

namespace
{

// The path is fixed at compile time from ONDRIX_BIN_DIR.
const QString kProgram = QStringLiteral(ONDRIX_BIN_DIR "/ondrix40-sim");

using SimProgram = ondrix::test::SimulatorProcess;

// A client in this process talking to a server in another: blocking waits are fine here.
QByteArray exchangeBlocking(quint16 port, const QByteArray &request)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    // Gives an empty answer if the connection is not made within 3 s.
    if (!socket.waitForConnected(3000))
        return {};
    socket.write(request);
    QByteArray answer;
    while (socket.waitForReadyRead(3000)) {
        answer += socket.readAll();
        // Stops once the 6 bytes before the length field and the length it declares have arrived.
        // A 3 s silence ends the loop, so a partial or empty answer can come back.
        if (answer.size() >= 6 && answer.size() >= 6 + (static_cast<uint8_t>(answer.at(4)) << 8 |
                                                        static_cast<uint8_t>(answer.at(5))))
            break;
    }
    return answer;
}

TEST(SimProgramTest, PrintsReadyServesAndEndsCleanlyOnTerminate)
{
    SimProgram program({QStringLiteral("--static"), QStringLiteral("--name"), QStringLiteral("Bench-1"),
                        QStringLiteral("--net-id"), QStringLiteral("12")});
    ASSERT_NE(program.modbusPort, 0) << program.readyLine().toStdString();
    ASSERT_NE(program.commandPort, 0);

    // The request is sent to unit 12 to match --net-id 12.
    EXPECT_EQ(responseRegisters(exchangeBlocking(program.modbusPort, readRequest(4, 0x8000, 2, 12))),
              (std::vector<uint16_t>{0x1001, 0x1001}));
    QTcpSocket channel;
    channel.connectToHost(QHostAddress::LocalHost, program.commandPort);
    ASSERT_TRUE(channel.waitForConnected(3000));
    // "19!controller" must answer the --name value and "19!getnetid" the net id, each arriving as
    // one whole read.
    for (const auto &[command, reply] :
         {std::pair{"19!controller", "Bench-1"}, std::pair{"19!getnetid", "12"}}) {
        channel.write(command);
        ASSERT_TRUE(channel.waitForReadyRead(3000));
        EXPECT_EQ(channel.readAll(), QByteArray(reply));
    }

    for (const char *signal : {"TERM", "INT"}) {
        SimProgram another({QStringLiteral("--static")});
        ASSERT_NE(another.modbusPort, 0);
        ::kill(static_cast<pid_t>(another.process().processId()),
               QByteArray(signal) == "TERM" ? SIGTERM : SIGINT);
        ASSERT_TRUE(another.process().waitForFinished(5000)) << signal;
        EXPECT_EQ(another.process().exitStatus(), QProcess::NormalExit) << signal;
        EXPECT_EQ(another.process().exitCode(), 0) << signal;
    }
}

TEST(SimProgramTest, ServesTheDemoStationFile)
{
    const QString demo = QStringLiteral(ONDRIX_SOURCE_DIR "/examples/demo_station.ini");
    // Skipped rather than failed when the source tree has no demo station file.
    if (!QFile::exists(demo))
        GTEST_SKIP() << "no demo station file";
    SimProgram program({QStringLiteral("--station"), demo, QStringLiteral("--static")});
    ASSERT_NE(program.modbusPort, 0) << program.readyLine().toStdString();
    const std::vector<uint16_t> ids =
        responseRegisters(exchangeBlocking(program.modbusPort, readRequest(4, 0x8100, 8)));
    ASSERT_EQ(ids.size(), 8u);
    // Passes when at least one module identifier from the file is not zero.
    EXPECT_TRUE(std::any_of(ids.begin(), ids.end(), [](uint16_t id) { return id != 0; }));
}

TEST(SimProgramTest, RefusesBadArgumentsAndMissingStation)
{
    const QStringList rows[] = {
        {QStringLiteral("--station"), QStringLiteral("/nonexistent/station.ini")},
        {QStringLiteral("--net-id"), QStringLiteral("0")},
        {QStringLiteral("--unknown")},
    };
    // Each bad set of arguments must end the program with a nonzero code and something on standard
    // error, and standard output must never say ready.
    for (const QStringList &arguments : rows) {
        QProcess process;
        process.start(kProgram, arguments);
        ASSERT_TRUE(process.waitForFinished(10000));
        EXPECT_NE(process.exitCode(), 0) << arguments.join(' ').toStdString();
        EXPECT_FALSE(process.readAllStandardError().isEmpty());
        EXPECT_FALSE(process.readAllStandardOutput().contains("ready"));
    }
}

} // namespace
