// Faults of a connection of the simulated controller, and a client that
// sends requests and does not read its answers.
#include "sim/simulator_connection.h"
#include "sim/station_simulator.h"
#include "sim_client.h"
#include "sim_test_support.h"

#include <QTest>

#include <sys/socket.h>

#include <gtest/gtest.h>

using namespace ondrix;
using namespace ondrix::simtest;

namespace
{

// Reads of 256 registers: 12 bytes asked, 521 bytes answered.
QByteArray requests(int count)
{
    QByteArray burst;
    const QByteArray one = readRequest(3, 0x0100, 256);
    burst.reserve(qsizetype(count) * one.size());
    for (int i = 0; i < count; ++i)
        burst += one;
    return burst;
}

// Reads until the answers to `count` such requests have come (60 s at
// most); returns the bytes read.
qint64 readAnswers(SimClient &client, int count)
{
    qint64 received = 0;
    [[maybe_unused]] const bool all = QTest::qWaitFor(
        [&] {
            received += client.socket().readAll().size();
            return received == qint64(count) * 521;
        },
        60000);
    return received;
}

// The simulator stops reading a connection whose answers pile up, goes on
// when the client reads again, and frees everything when it leaves.
TEST(SimulatorBackPressure, AClientThatDoesNotReadIsHeldBackAndFreedWhenItLeaves)
{
    StationSimulator simulator(sampleNode());
    simulator.setStatic(true);
    ASSERT_TRUE(simulator.start());
    SimClient client(simulator.modbusPort());
    ASSERT_TRUE(client.isConnected());
    // The client's own socket takes little, so the answers stay with the
    // system and then with the simulator.
    client.socket().setReadBufferSize(4096);
    // 40000 answers: about 20 MB, more than the system buffers of a
    // loopback connection hold.
    const int count = 40000;
    client.send(requests(count));

    ASSERT_TRUE(QTest::qWaitFor([&] { return simulator.pausedConnectionCount() == 1; }, 30000))
        << simulator.modbusRequestCount() << " answered, " << simulator.unsentAnswerBytes() << " unsent";
    EXPECT_LE(simulator.unsentAnswerBytes(), SimulatorConnection::kMaxUnsentBytes + 521);
    EXPECT_LT(simulator.modbusRequestCount(), count);

    // Reading again: every request is answered, in order.
    client.socket().setReadBufferSize(0);
    ASSERT_EQ(readAnswers(client, count), qint64(count) * 521) << simulator.modbusRequestCount() << " answered";
    EXPECT_EQ(simulator.modbusRequestCount(), count);
    EXPECT_EQ(simulator.pausedConnectionCount(), 0);

    client.socket().disconnectFromHost();
    ASSERT_TRUE(QTest::qWaitFor([&] { return simulator.connectionCount() == 0; }, 5000));

    // Another client is held back, then leaves: nothing is kept.
    SimClient leaving(simulator.modbusPort());
    leaving.socket().setReadBufferSize(4096);
    leaving.send(requests(count));
    ASSERT_TRUE(QTest::qWaitFor([&] { return simulator.pausedConnectionCount() == 1; }, 30000));
    EXPECT_GT(simulator.unsentAnswerBytes(), 0);
    leaving.socket().abort();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return simulator.connectionCount() == 0 && simulator.unsentAnswerBytes() == 0; }, 5000))
        << simulator.connectionCount() << " connections, " << simulator.unsentAnswerBytes() << " bytes";
}

// A client that sends its requests and then closes its sending side still
// gets every answer before the connection ends, also the answers that wait
// for it to read when the end of its requests comes.
TEST(SimulatorConnection, AClientThatStopsSendingStillGetsItsAnswers)
{
    StationSimulator simulator(sampleNode());
    simulator.setStatic(true);
    ASSERT_TRUE(simulator.start());
    SimClient client(simulator.modbusPort());
    ASSERT_TRUE(client.isConnected());
    client.socket().setReadBufferSize(4096);
    const int count = 20000; // about 10 MB of answers, more than the system buffers hold
    client.send(requests(count));
    ASSERT_EQ(::shutdown(int(client.socket().socketDescriptor()), SHUT_WR), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return simulator.pausedConnectionCount() == 1; }, 30000));

    client.socket().setReadBufferSize(0);
    EXPECT_EQ(readAnswers(client, count), qint64(count) * 521);
    EXPECT_TRUE(QTest::qWaitFor([&] { return simulator.connectionCount() == 0; }, 5000));
    EXPECT_EQ(simulator.modbusRequestCount(), count);
}

// Faults of how answers and replies arrive: another transaction
// identifier, a register read cut to two registers, a command reply in
// pieces, and unsolicited text after each reply.
TEST(SimulatorConnectionFaults, AnswersAndRepliesAsTheFaultsSay)
{
    StationSimulator simulator(sampleNode());
    simulator.setStatic(true);
    ASSERT_TRUE(simulator.start());
    SimClient modbus(simulator.modbusPort());
    SimClient command(simulator.commandPort());

    SimulatorFaults faults;
    faults.wrongTransaction = true;
    faults.shortAddress = 0x8402;
    simulator.setFaults(faults);
    QByteArray request = readRequest(4, 0x8020, 1);
    request[0] = 0x12;
    request[1] = 0x34;
    const QByteArray other = modbus.exchange(request);
    EXPECT_EQ(other.left(2), hex("1235"));
    EXPECT_EQ(responseRegisters(other), (std::vector<uint16_t>{302}));
    const QByteArray cut = modbus.exchange(readRequest(4, 0x8402, 8));
    EXPECT_EQ(cut.mid(4), hex("0007 01 04 04") + cut.mid(9, 4));
    EXPECT_EQ(cut.size(), 13);

    faults = {};
    faults.commandSplitBytes = 3;
    faults.chatterBytes = 50;
    simulator.setFaults(faults);
    command.send("19!controller");
    EXPECT_EQ(command.receive(9), "Ondrix-77");
    const QByteArray chatter = command.receive(50);
    EXPECT_EQ(chatter.size(), 50);
    EXPECT_TRUE(chatter.startsWith("MCU log: ")) << chatter.toStdString();
}

} // namespace
