/*
 * Runs StationSimulator over loopback TCP through SimClient. The tests cover listening, Modbus and
 * command answers, requests that arrive split or joined, several connections, malformed frames,
 * fault settings, HART replies, stopping, and serving a station from a settings file. The fixture
 * starts a static simulator on the sample node for each test, so values such as 302 at 0x8020 hold
 * for every read. The fuzz test calls answerModbusRequest directly, with no socket.
 */
#include "model/catalog.h"
#include "model/station.h"
#include "settings/settings_file.h"
#include "sim/modbus_request_handler.h"
#include "sim/station_builder.h"
#include "sim/station_simulator.h"
#include "sim_client.h"
#include "sim_test_support.h"

#include <QDeadlineTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace ondrix;
using namespace ondrix::simtest;

namespace
{

// start() with no ports picks free ones; the ASSERT in SetUp ends the test with the simulator's
// error text if it cannot listen.
class StationSimulatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        simulator = std::make_unique<StationSimulator>(sampleNode());
        simulator->setStatic(true);
        ASSERT_TRUE(simulator->start()) << simulator->errorString().toStdString();
    }

    std::unique_ptr<StationSimulator> simulator;
};

// A second simulator asking for the Modbus port already taken must fail, leave an error text and
// not be listening.
TEST_F(StationSimulatorTest, ListensOnFreeLoopbackPorts)
{
    EXPECT_TRUE(simulator->isListening());
    EXPECT_NE(simulator->modbusPort(), 0);
    EXPECT_NE(simulator->commandPort(), 0);
    EXPECT_NE(simulator->modbusPort(), simulator->commandPort());

    StationSimulator second(sampleNode());
    EXPECT_FALSE(second.start(QHostAddress(QHostAddress::LocalHost), simulator->modbusPort(), 0));
    EXPECT_FALSE(second.errorString().isEmpty());
    EXPECT_FALSE(second.isListening());
}

TEST_F(StationSimulatorTest, AnswersBothChannelsOverTcp)
{
    SimClient modbus(simulator->modbusPort());
    SimClient command(simulator->commandPort());
    ASSERT_TRUE(modbus.isConnected());
    ASSERT_TRUE(command.isConnected());
    // The answer's length field 0007 counts unit, function, byte count and four data bytes: 1 + 1
    // + 1 + 4.
    EXPECT_EQ(modbus.exchange(readRequest(4, 0x8000, 2)), hex("0000 0000 0007 01 04 04 1001 0000"));
    // The command channel answers "19!controller" with the name; setControllerName and
    // setFirmwareVersion change the answers while running, and setnetid echoes the new id and
    // changes netId().
    EXPECT_EQ(command.command("19!controller"), "Ondrix-77");
    simulator->setControllerName(QStringLiteral("Other-1"));
    simulator->setFirmwareVersion(199);
    EXPECT_EQ(command.command("19!controller"), "Other-1");
    EXPECT_EQ(command.command("19!getfwver"), "199");
    EXPECT_EQ(command.command("19!setnetid 9"), "9");
    EXPECT_EQ(simulator->netId(), 9);
}

// Sending a request one byte at a time must still give a single answer, so partial frames are kept
// until complete.
TEST_F(StationSimulatorTest, JoinsRequestsThatArriveInPiecesAndSplitsJoinedOnes)
{
    SimClient client(simulator->modbusPort());
    const QByteArray request = readRequest(4, 0x8130, 8);
    for (qsizetype k = 0; k < request.size(); ++k)
        client.send(request.mid(k, 1));
    EXPECT_EQ(responseRegisters(client.receiveFrame()),
              (std::vector<uint16_t>{110, 111, 112, 113, 114, 115, 116, 117}));

    // A whole request followed by the first 5 bytes of another gets one answer; the remaining
    // bytes later complete the second.
    client.send(readRequest(4, 0x8020, 2) + readRequest(4, 0x8150, 8).left(5));
    EXPECT_EQ(responseRegisters(client.receiveFrame()), (std::vector<uint16_t>{302, 107}));
    client.send(readRequest(4, 0x8150, 8).mid(5));
    EXPECT_EQ(responseRegisters(client.receiveFrame()).size(), 8u);
}

// Two Modbus clients and one command client have requests open at once; the answers are collected
// in another order than sent, each from its own connection.
TEST_F(StationSimulatorTest, ServesSeveralConnectionsAtOnce)
{
    SimClient tool(simulator->modbusPort());
    SimClient upgrade(simulator->modbusPort());
    SimClient channel(simulator->commandPort());
    tool.send(readRequest(4, 0x8100, 8));
    upgrade.send(readRequest(4, 0x0243, 1));
    EXPECT_EQ(channel.command("19!getnetid"), "1");
    EXPECT_EQ(responseRegisters(upgrade.receiveFrame()), (std::vector<uint16_t>{0x0011}));
    EXPECT_EQ(responseRegisters(tool.receiveFrame()).size(), 8u);

    // One after the other: a closed connection leaves the server serving.
    tool.socket().disconnectFromHost();
    SimClient next(simulator->modbusPort());
    EXPECT_EQ(responseRegisters(next.exchange(readRequest(4, 0x8020, 1))), (std::vector<uint16_t>{302}));
}

TEST_F(StationSimulatorTest, MalformedRequestsDisturbNoOtherConnection)
{
    QByteArray random(300, '\0');
    QRandomGenerator generator(7);
    for (char &b : random)
        b = static_cast<char>(generator.bounded(256));
    // The first four rows give a length or protocol field that cannot be trusted, so the
    // connection is closed. The truncated frame announces 6 bytes but sends 3, so the server waits
    // quietly. Byte count 04 against a quantity of one register gets exception 3.
    const struct {
        const char *name;
        QByteArray bytes;
        bool closes; // the stream has no usable length any more
    } rows[] = {
        {"length_0", hex("0000 0000 0000 01 04 0000 0001"), true},
        {"length_60000", hex("0000 0000 ea60 01 04 0000 0001"), true},
        {"protocol_not_0", hex("0000 0005 0006 01 04 0000 0001"), true},
        {"random_bytes", hex("1234 abcd") + random, true},
        {"truncated_frame", hex("0000 0000 0006 01 04 80"), false},
        {"byte_count_disagrees", hex("0000 0000 0009 01 10 0100 0001 04 0001"), false},
    };
    // The good client's half request, left open across all the bad rows, shows that each
    // connection keeps its own buffer.
    SimClient good(simulator->modbusPort());
    good.send(readRequest(4, 0x8020, 2).left(4)); // a request of its own in progress
    for (const auto &row : rows) {
        SimClient bad(simulator->modbusPort());
        bad.send(row.bytes);
        if (row.closes)
            EXPECT_TRUE(bad.waitForDisconnect()) << row.name;
        else if (QByteArray(row.name) == "byte_count_disagrees")
            EXPECT_EQ(exceptionCode(bad.receiveFrame()), 3) << row.name;
        else
            EXPECT_TRUE(bad.staysQuiet(100)) << row.name;
        // After each bad row, a new client must still read 302 from 0x8020.
        SimClient fresh(simulator->modbusPort());
        EXPECT_EQ(responseRegisters(fresh.exchange(readRequest(4, 0x8020, 1))), (std::vector<uint16_t>{302}))
            << row.name;
    }
    good.send(readRequest(4, 0x8020, 2).mid(4));
    EXPECT_EQ(responseRegisters(good.receiveFrame()), (std::vector<uint16_t>{302, 107}));
}

// 3000 random PDUs of 2 to 41 bytes each get a function from the list, 0x80 included. The first
// address byte is often taken from a fixed set. Each PDU is framed with a matching length and
// answered; every answer must be at least 9 bytes long, its length field must agree with its size,
// and it must carry the request's function.
TEST(ModbusRequestFuzzTest, RandomWellFramedRequestsGetAnAnswerOrSilence)
{
    SimulatedStation station = buildSimulatedStation(sampleNode());
    QRandomGenerator generator(11);
    const uint8_t functions[] = {1, 2, 3, 4, 5, 6, 15, 16, 0x2B, 0x80};
    for (int round = 0; round < 3000; ++round) {
        const int size = 2 + static_cast<int>(generator.bounded(40));
        QByteArray pdu(size, '\0');
        for (char &b : pdu)
            b = static_cast<char>(generator.bounded(256));
        pdu[1] = static_cast<char>(functions[generator.bounded(static_cast<quint32>(std::size(functions)))]);
        // Often a plausible address; a PDU of unit and function alone has none.
        if (generator.bounded(2) == 0 && pdu.size() > 2)
            pdu[2] = static_cast<char>(QByteArray::fromHex("0001028082841420").at(generator.bounded(8)));
        // The length field counts the PDU with its unit byte; size is at most 41, so the high byte
        // is 0 and the low byte is size.
        QByteArray request =
            hex("0000 0000") + QByteArray(1, '\0') + QByteArray(1, static_cast<char>(size)) + pdu;
        const ModbusAnswer answer = answerModbusRequest(station, {}, request);
        ASSERT_GE(answer.response.size(), 9) << request.toHex(' ').toStdString();
        // The length is big-endian in bytes 4 and 5; a frame is 6 header bytes plus that length.
        const int length =
            static_cast<uint8_t>(answer.response.at(4)) << 8 | static_cast<uint8_t>(answer.response.at(5));
        EXPECT_EQ(answer.response.size(), 6 + length);
        // Masking with 0x7F lets an exception answer, which has the function's high bit set, match
        // its request.
        EXPECT_EQ(answer.response.at(7) & 0x7F, request.at(7) & 0x7F);
    }
}

// Each block sets one kind of fault. A silent address gets no answer while other addresses still
// do. An error address with wrongUnit gives exception 4 with unit byte 4, though unit 3 was asked.
// Split answers still arrive as a whole 256-register read. A 5 s delay keeps the answer away for
// 200 ms.
TEST_F(StationSimulatorTest, FaultsShapeTheAnswers)
{
    SimClient client(simulator->modbusPort());
    SimulatorFaults faults;
    faults.silentAddress = 0x8010;
    simulator->setFaults(faults);
    client.send(readRequest(4, 0x8010, 2));
    EXPECT_TRUE(client.staysQuiet(150));
    EXPECT_EQ(responseRegisters(client.exchange(readRequest(4, 0x8020, 1))), (std::vector<uint16_t>{302}));

    faults = {};
    faults.errorAddress = 0x8020;
    faults.wrongUnit = true;
    simulator->setFaults(faults);
    const QByteArray refused = client.exchange(readRequest(4, 0x8020, 1, 3));
    EXPECT_EQ(exceptionCode(refused), 4);
    EXPECT_EQ(refused.at(6), 4);

    faults = {};
    faults.splitBytes = 7;
    simulator->setFaults(faults);
    EXPECT_EQ(responseRegisters(client.exchange(readRequest(4, 0x0080, 256))).size(), 256u);

    faults = {};
    faults.delayMs = 5000;
    simulator->setFaults(faults);
    client.send(readRequest(4, 0x8020, 1));
    EXPECT_TRUE(client.staysQuiet(200));
    faults.delayMs = 40;
    simulator->setFaults(faults);
    // A new client after lowering the delay to 40 ms, so the answer still pending on the first
    // client cannot be taken for this one.
    SimClient late(simulator->modbusPort());
    EXPECT_EQ(responseRegisters(late.exchange(readRequest(4, 0x8020, 1))), (std::vector<uint16_t>{302}));
}

TEST_F(StationSimulatorTest, DropsTheConnectionAfterTheChosenNumberOfRequests)
{
    SimulatorFaults faults;
    faults.dropAfter = 2;
    simulator->setFaults(faults);
    SimClient client(simulator->modbusPort());
    // With dropAfter 2, three requests sent together get two answers, and then the connection
    // closes without answering the third.
    client.send(readRequest(4, 0x8020, 1) + readRequest(4, 0x8021, 1) + readRequest(4, 0x8000, 1));
    EXPECT_EQ(responseRegisters(client.receiveFrame()), (std::vector<uint16_t>{302}));
    EXPECT_EQ(responseRegisters(client.receiveFrame()), (std::vector<uint16_t>{107}));
    EXPECT_TRUE(client.waitForDisconnect());
    EXPECT_TRUE(client.receiveFrame(100).isEmpty());
    SimClient next(simulator->modbusPort());
    EXPECT_EQ(responseRegisters(next.exchange(readRequest(4, 0x8020, 1))), (std::vector<uint16_t>{302}));
}

// Only the named command gets -1; other commands answer as usual.
TEST_F(StationSimulatorTest, RefusedCommandAnswersMinusOne)
{
    SimulatorFaults faults;
    faults.refuseCommand = QStringLiteral("19!getfwver");
    simulator->setFaults(faults);
    SimClient channel(simulator->commandPort());
    EXPECT_EQ(channel.command("19!getfwver"), "-1");
    EXPECT_EQ(channel.command("19!getnetid"), "1");
}

TEST_F(StationSimulatorTest, HartReplyFinishesAfterItsDelay)
{
    simulator->setHartDelayMs(30);
    SimClient client(simulator->modbusPort());
    std::vector<uint16_t> request{0x4000, 0x0703, 10, 0, 0, 0xFFFF, 0xFFFF, 0x02FF, 0x0080, 0x8200};
    // Writing a 10-register block to 0x0200 gets the usual function 16 echo of address and
    // quantity; its length 0006 is unit, function, address and quantity.
    EXPECT_EQ(client.exchange(writeRegisters(0x0200, request)), hex("0000 0000 0006 01 10 0200 000a"));
    std::vector<uint16_t> block = responseRegisters(client.exchange(readRequest(4, 0x1B00, 256)));
    ASSERT_EQ(block.size(), 256u);
    // Word 0 of the block at 0x1B00 reads 1 right after the write; the loop polls for up to 3 s
    // until it reads 2, with the 30 ms delay set above.
    EXPECT_EQ(block[0], 1);
    QDeadlineTimer deadline(3000);
    while (block[0] != 2 && !deadline.hasExpired()) {
        client.send(readRequest(4, 0x1B00, 256));
        block = responseRegisters(client.receiveFrame());
        ASSERT_EQ(block.size(), 256u);
    }
    EXPECT_EQ(block[0], 2);
    EXPECT_EQ(block[1], 0);
    EXPECT_EQ(block[2], 19);
    EXPECT_EQ(block[5], 0x8006); // first reply bytes 06 80, the first in the low half
}

// stop() ends listening and also closes a connection that is already open.
TEST_F(StationSimulatorTest, StopClosesOpenConnections)
{
    SimClient client(simulator->modbusPort());
    ASSERT_FALSE(client.exchange(readRequest(4, 0x8020, 1)).isEmpty());
    simulator->stop();
    EXPECT_FALSE(simulator->isListening());
    EXPECT_TRUE(client.waitForDisconnect());
}

// A station is saved with SaveSettingsFile and then opened by path. Net id 5 comes from the file,
// so the read uses unit 5. The eight registers from 0x8100 match the slot identifiers, with 0 for
// the empty slot 6.
TEST(StationSimulatorFileTest, ServesTheStationOfASettingsFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("station.ini"));
    Station saved;
    saved.ConfigReal = sampleNode();
    saved.ConfigReal.Controller = QStringLiteral("Ondrix-77");
    saved.ConfigReal.ControllerSupported = kTrue;
    saved.ConfigReal.TotalSlot = 8;
    saved.ConfigReal.NetID = 5;
    // ModuleExist follows whether each slot names a module, so the saved file agrees with the
    // modules.
    for (size_t s = 0; s < kUsedSlots; ++s)
        saved.ConfigReal.ModuleExist[s] = saved.ConfigReal.Module[s].isEmpty() ? kFalse : kTrue;
    SetChannelCounts(saved, 0);
    ASSERT_TRUE(SaveSettingsFile(saved, 0, path).ok);

    StationSimulator simulator(path);
    ASSERT_TRUE(simulator.loadError().isEmpty()) << simulator.loadError().toStdString();
    EXPECT_EQ(simulator.netId(), 5);
    EXPECT_EQ(simulator.station().moduleId[1], 0x0083);
    EXPECT_EQ(simulator.station().node.RangeCode[2][0], 7);
    ASSERT_TRUE(simulator.start());
    SimClient client(simulator.modbusPort());
    EXPECT_EQ(responseRegisters(client.exchange(readRequest(4, 0x8100, 8, 5))),
              (std::vector<uint16_t>{0x0010, 0x0083, 0x0048, 0x0011, 0x00A0, 0x0031, 0, 0x004A}));

    // A missing file still constructs a simulator, but one that reports a load error.
    StationSimulator missing(dir.filePath(QStringLiteral("none.ini")));
    EXPECT_FALSE(missing.loadError().isEmpty());
}

TEST(StationSimulatorLiveTest, LiveValuesMoveUnlessStatic)
{
    StationSimulator simulator(demoStationNode());
    ASSERT_TRUE(simulator.start());
    const auto before = simulator.station().live.PiLiveValue;
    // Not static: advancing 1000 ms must change the pulse counts.
    simulator.advanceLiveValues(1000);
    EXPECT_NE(simulator.station().live.PiLiveValue, before);

    simulator.setStatic(true);
    const auto fixed = simulator.station().live;
    SimClient client(simulator.modbusPort());
    // Once static, three full reads from 0x0080 leave the pulse counts and the digital inputs as
    // they were.
    for (int k = 0; k < 3; ++k)
        client.exchange(readRequest(4, 0x0080, 256));
    EXPECT_EQ(simulator.station().live.PiLiveValue, fixed.PiLiveValue);
    EXPECT_EQ(simulator.station().live.DiLiveState, fixed.DiLiveState);
}

} // namespace
