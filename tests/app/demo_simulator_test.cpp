/*
 * Checks DemoSimulator with the simulator program and station found in the build folder: a start
 * that ends in ready with a loopback Modbus port that accepts a connection, a stop, failed reports
 * for a missing program or station file, and parseReadyLine on good and bad ready lines.
 */
#include "app/demo_simulator.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ondrix;

TEST(DemoSimulator, StartsTheSimulatorOnFreeLoopbackPortsAndEndsIt)
{
    const QString station = DemoSimulator::defaultStation(QStringLiteral(ONDRIX_BIN_DIR));
    ASSERT_TRUE(QFileInfo::exists(station)) << station.toStdString();
    DemoSimulator demo;
    QSignalSpy ready(&demo, &DemoSimulator::ready);
    QSignalSpy failed(&demo, &DemoSimulator::failed);
    demo.start(DemoSimulator::defaultProgram(QStringLiteral(ONDRIX_BIN_DIR)), station);
    // On a timeout the first failed message, if any, explains why.
    ASSERT_TRUE(ready.wait(15000)) << (failed.isEmpty() ? "" : failed.at(0).at(0).toString().toStdString());
    // The first ready argument is the Modbus port, the one the socket connects to below.
    const auto modbusPort = ready.at(0).at(0).value<uint16_t>();
    EXPECT_NE(modbusPort, 0);

    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), modbusPort);
    EXPECT_TRUE(socket.waitForConnected(5000));
    socket.abort();

    demo.stop();
    EXPECT_FALSE(demo.isRunning());
    EXPECT_TRUE(failed.isEmpty());
}

TEST(DemoSimulator, AMissingProgramOrStationSaysSo)
{
    QTemporaryDir empty;
    DemoSimulator demo;
    QSignalSpy failed(&demo, &DemoSimulator::failed);
    // The program path lies in an empty temporary directory, so it cannot exist.
    demo.start(empty.filePath(QStringLiteral("ondrix40-sim")),
               DemoSimulator::defaultStation(QStringLiteral(ONDRIX_BIN_DIR)));
    ASSERT_EQ(failed.size(), 1);
    EXPECT_TRUE(failed.at(0).at(0).toString().contains("not found"));

    demo.start(DemoSimulator::defaultProgram(QStringLiteral(ONDRIX_BIN_DIR)),
               empty.filePath(QStringLiteral("none.ini")));
    ASSERT_EQ(failed.size(), 2);
    EXPECT_TRUE(failed.at(1).at(0).toString().contains("none.ini"));
    EXPECT_FALSE(demo.isRunning());
}

TEST(DemoSimulator, ReadyLineGivesBothPorts)
{
    const auto ports = parseReadyLine("ready modbus=40123 command=40124");
    ASSERT_TRUE(ports);
    EXPECT_EQ(ports->modbus, 40123);
    EXPECT_EQ(ports->command, 40124);
    // Port zero, a port above 65535, a missing command port, other text and an empty line all give
    // no value.
    for (const char *line : {"ready modbus=0 command=1", "ready modbus=70000 command=1", "listening on 502",
                             "ready modbus=1", ""})
        EXPECT_FALSE(parseReadyLine(line)) << line;
}
