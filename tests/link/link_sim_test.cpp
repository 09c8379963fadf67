/*
 * Tests the controller link end to end against a StationSimulator over real TCP sockets on
 * localhost. The fixture starts the simulator with a node whose blocks carry distinctive values,
 * wires a LinkRig over TcpLinkSocket and records Modbus traffic. Most tests connect first, then
 * send requests or plans through the rig, or poll through the monitor poller, and compare the
 * station model, tables and traffic with what the simulator holds. Faults set on the simulator
 * split, delay, silence or drop answers so the link's handling of each can be checked. A separate
 * group drives TcpLinkSocket alone against a QTcpServer peer to check read bounding and how the
 * end of a connection is reported.
 */
#include "link/output_writes.h"
#include "link/tcp_link_socket.h"
#include "link_rig.h"
#include "model/catalog.h"
#include "sim/station_builder.h"
#include "sim/station_simulator.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <memory>

using namespace ondrix;
using namespace ondrix::test;

namespace
{

// The demonstration station with distinctive values in the blocks that
// would otherwise read 0.
NodeConfig simulatedNode()
{
    // Starts from the demonstration node and gives nonzero values to blocks that would otherwise
    // read 0, so a block decoded into the wrong fields shows.
    NodeConfig n = demoStationNode();
    n.MCUVersion = 302;
    n.MCULibVersion = 107;
    n.PredefinedModule[2] = "Q-5330U";
    n.RedundancyToSlot[2] = 1;
    n.BreakLineFunc[7] = 1;
    n.DO_PowerONValue_High[1] = 0x1234;
    n.DO_SafeValue_Low[1] = 0x8001;
    n.PowerOnValueMode[1][0] = 2;
    n.SafeValueMode[1][0] = 1;
    // Slot 3 gets eight AO channels of power-on and safe values, and slot 2 gets scaling and alarm
    // limits; each channel's value differs by its index.
    for (int c = 0; c < 8; ++c) {
        n.PowerOnValue[3][c] = int16_t(1000 * c);
        n.SafeValue[3][c] = int16_t(-5 - c);
        n.PowerOnValueMode[3][c] = uint8_t(c);
        n.SafeValueMode[3][c] = uint8_t(0x10 + c);
        n.UserDefLRange[2][c] = -100;
        n.UserDefHRange[2][c] = 20000;
        n.LowAlarmVal[2][c] = int16_t(-2000 + c);
        n.HighAlarmVal[2][c] = int16_t(12000 + c);
    }
    // Slot 5 gets sixteen PO channels, with an offset time of -1 to check how a negative 16-bit
    // value comes back.
    for (int c = 0; c < 16; ++c) {
        n.RefTime[5][c] = int16_t(100 + c);
        n.OffsetTime[5][c] = -1;
        n.CyclicSteps[5][c] = 7;
        n.DutySteps[5][c] = 3;
        n.SafeValueMode[5][c] = 255;
        n.PWMCount[5][c] = int16_t(c);
    }
    n.AlarmMode[2] = int16_t(0x80F1);
    n.CHBreakLineMode[7] = 0x00A5F00F;
    n.AIDigitalFilterMode[7] = 1;
    n.AIFilterAux[7] = 0x22;
    n.CJCSetting[7] = 1;
    n.CJCValue[7] = -250;
    n.Pi_LPFMode[4] = 3;
    n.Pi_FreqMode[4] = 1;
    n.Pi_EdgeTrig[4] = 0x0F;
    n.PI_FilterInterval[4] = 70000;
    n.PI_Impendance[4] = -2;
    n.EMCYStatus[0] = 0x0102;
    // The top and bottom bits are set, so a sign or word-order slip would change the value read
    // back.
    n.CHBrokenStatus[2] = int32_t(0x80000001u);
    n.LightFault = 0x00010002;
    n.HeavyFault = -1;
    n.DipSwVal = 5;
    return n;
}

// Returns the process's user plus system CPU time in seconds. The microsecond parts are summed
// before dividing, so a sum above one million still gives the right total.
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

class LinkSimTest : public ::testing::Test
{
protected:
    // Each test gets a fresh simulator; if it cannot start, the simulator's own error text is
    // shown. The Modbus link writes into the fixture's trace, which sentFrames() and the
    // late-answer check read.
    void SetUp() override
    {
        simulator = std::make_unique<StationSimulator>(simulatedNode());
        simulator->setStatic(true);
        ASSERT_TRUE(simulator->start()) << simulator->errorString().toStdString();
        rig.modbus.setTrace(&trace);
    }

    // Starts the connect and waits up to 10 s for connectFinished. The result is that signal's
    // first argument, or false when the signal never came.
    bool connectTo(uint16_t modbusPort, uint16_t commandPort)
    {
        QSignalSpy finished(&rig.connection, &ControllerConnection::connectFinished);
        EXPECT_TRUE(rig.connection.Connect("127.0.0.1", modbusPort, commandPort));
        EXPECT_TRUE(QTest::qWaitFor([&] { return finished.size() == 1; }, 10000));
        return !finished.isEmpty() && finished[0][0].toBool();
    }
    bool connectNow() { return connectTo(simulator->modbusPort(), simulator->commandPort()); }

    // Reads what Upload reads first and builds the tables from it.
    void readModulesAndBuildTables()
    {
        // Versions and modules are read first; the module names give each slot's channel count.
        ASSERT_EQ(rig.request(readRequest(4, 0x8020, 2), 0x8020), WaitOutcome::Stored);
        ASSERT_EQ(rig.request(readRequest(4, 0x8100, 8), 0x8100), WaitOutcome::Stored);
        SetChannelCounts(rig.station, 0);
        // Range codes are read only for the slots of the eight that have analog or pulse channels,
        // with as many registers as the module has channels.
        for (int s = 0; s < 8; ++s) {
            const int n = modelChannelCount(rig.station.ConfigReal.Module[s]);
            if (rig.station.ConfigReal.AIChannel[s] + rig.station.ConfigReal.AOChannel[s] +
                    rig.station.ConfigReal.PIChannel[s] + rig.station.ConfigReal.POChannel[s] >
                0) {
                ASSERT_EQ(rig.request(readRequest(4, uint16_t(0x8400 + s), uint16_t(n)), 0x8400 + s),
                          WaitOutcome::Stored);
            }
        }
        rig.tables.BuildMappingTables(rig.station, 0);
    }

    // Runs whole polling cycles tick by tick.
    void pollCycles(int cycles)
    {
        // One polling cycle is taken as eight ticks.
        for (int k = 0; k < 8 * cycles; ++k) {
            QSignalSpy done(&rig.poller, &MonitorPoller::tickFinished);
            rig.poller.tick();
            // The size check covers a tick that ends inside tick() itself, before wait() could see
            // the signal.
            ASSERT_TRUE(done.size() == 1 || done.wait(2000));
            // The unwaited live read of the tick is answered before the next.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !rig.modbus.isBusy(); }, 2000));
        }
    }

    int sentFrames() const
    {
        // Counts the frames the Modbus link sent, as recorded in the trace.
        return int(std::count_if(trace.records.begin(), trace.records.end(),
                                 [](const TraceRecord &r) { return r.direction == TraceDirection::Sent; }));
    }

    std::unique_ptr<StationSimulator> simulator;
    LinkRig<TcpLinkSocket> rig;
    RecordingTrafficTrace trace;
};

TEST_F(LinkSimTest, ConnectsWithLowDelayOnBothSockets)
{
    ASSERT_TRUE(connectNow());
    EXPECT_EQ(rig.station.ConfigReal.Controller, "Ondrix-77");
    EXPECT_EQ(rig.station.ConfigReal.ControllerFWVersion, 300);
    for (const TcpLinkSocket *socket : {&rig.modbusSocket, &rig.commandSocket}) {
        int noDelay = 0;
        socklen_t size = sizeof noDelay;
        // TCP_NODELAY must be set on the descriptors of both sockets after the connect.
        ASSERT_EQ(::getsockopt(socket->descriptor(), IPPROTO_TCP, TCP_NODELAY, &noDelay, &size), 0);
        EXPECT_NE(noDelay, 0);
    }
    // A connect without problems shows no message box.
    EXPECT_TRUE(rig.prompter.records.isEmpty());
}

TEST_F(LinkSimTest, FirmwareVersionDecides)
{
    // 199 and 200 are the two sides of the firmware bound: 199 must fail and 200 must connect,
    // each with its own status line.
    for (const int version : {199, 200}) {
        SCOPED_TRACE(version);
        simulator->setFirmwareVersion(version);
        rig.prompter.records.clear();
        EXPECT_EQ(connectNow(), version >= 200);
        const QString expected =
            version >= 200 ? " Successfully connect with Ondrix-40." : "Fail to connect with Ondrix-40";
        EXPECT_TRUE(rig.sink.statuses.last().endsWith(expected)) << rig.sink.statuses.last().toStdString();
        // Disconnects between the two versions so each connect starts offline.
        rig.connection.Disconnect();
    }
}

// Nobody listens on the Modbus port: the connect fails with its text (a
// refused connection may end before the 3.5 s limit) and the command
// channel is never tried.
TEST_F(LinkSimTest, ARefusedConnectionNeverTriesTheCommandChannel)
{
    // The probe server takes a free port and releases it when it goes out of scope, so nothing
    // listens on freePort.
    uint16_t freePort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        freePort = probe.serverPort();
    }
    QTcpServer command;
    ASSERT_TRUE(command.listen(QHostAddress::LocalHost, 0));
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(connectTo(freePort, command.serverPort()));
    // The 3.5 s connect limit plus 1.5 s of slack.
    EXPECT_LT(clock.elapsed(), 3500 + 1500);
    // No pending connection on the command server shows the command channel was never dialled.
    EXPECT_FALSE(command.hasPendingConnections());
    // One box with the socket's words; the connect's failure in the status line.
    EXPECT_EQ(rig.prompter.messageTexts(), QStringList{"Connection refused"});
    EXPECT_EQ(rig.sink.statuses.last(), "Fail to connect with Ondrix-40");
    EXPECT_EQ(rig.connection.phase(), LinkPhase::Offline);
    EXPECT_FALSE(rig.modbusSocket.isConnected());
}

// A controller that sends each command-channel reply in pieces, and one
// that reports a net ID no request can carry.
TEST_F(LinkSimTest, CommandChannelRepliesInPiecesAndOutOfRangeNetIds)
{
    SimulatorFaults faults;
    // The simulator sends each command-channel reply in 3-byte pieces, which the channel must join
    // into one reply.
    faults.commandSplitBytes = 3;
    simulator->setFaults(faults);
    simulator->setNetId(12);
    ASSERT_TRUE(connectNow());
    EXPECT_EQ(rig.station.ConfigReal.Controller, "Ondrix-77");
    EXPECT_EQ(rig.station.ConfigReal.ControllerSupported, kTrue);
    EXPECT_EQ(rig.station.ConfigReal.NetID, 12);
    EXPECT_EQ(rig.station.ConfigReal.ControllerFWVersion, 300);
    rig.connection.Disconnect();

    // A net ID of 0 and one of 300 both end the connect with the same status.
    for (const int netId : {0, 300}) {
        SCOPED_TRACE(netId);
        simulator->setNetId(netId);
        EXPECT_FALSE(connectNow());
        EXPECT_EQ(rig.sink.statuses.last(), "Fail to get Modbus Net ID.");
    }
}

// A chatty controller: text that arrives while no command waits is read and
// dropped, so it neither piles up nor becomes the next reply.
TEST_F(LinkSimTest, ChatterOnAnIdleCommandChannelIsNotTheNextReply)
{
    ASSERT_TRUE(connectNow());
    SimulatorFaults faults;
    faults.chatterBytes = 200000;
    simulator->setFaults(faults);
    rig.command.setTrace(&trace);
    // Sums the bytes of trace records whose note marks them as discarded because no command
    // waited.
    const auto discarded = [&] {
        qsizetype bytes = 0;
        for (const TraceRecord &r : std::as_const(trace.records))
            if (r.note == QLatin1String("no command waits, discarded"))
                bytes += r.bytes.size();
        return bytes;
    };
    const auto superviseOnce = [&] {
        QSignalSpy ticked(&rig.supervisor, &LinkSupervisor::tickFinished);
        rig.supervisor.tick();
        return ticked.size() == 1 || ticked.wait(2000);
    };
    // The name query's reply, then the chatter that follows it.
    ASSERT_TRUE(superviseOnce());
    // The wait ends only once every one of the 200000 chatter bytes has been read and discarded.
    ASSERT_TRUE(QTest::qWaitFor([&] { return discarded() == faults.chatterBytes; }, 5000)) << discarded();
    int unread = -1;
    // FIONREAD reports how many bytes wait unread in the socket; 0 means the chatter was drained
    // rather than left in the system buffer.
    ASSERT_EQ(::ioctl(rig.commandSocket.descriptor(), FIONREAD, &unread), 0);
    EXPECT_EQ(unread, 0);

    // The next name query reads the name alone.
    ASSERT_TRUE(superviseOnce());
    EXPECT_EQ(rig.station.ConfigReal.Controller, "Ondrix-77");
    EXPECT_EQ(rig.station.ConfigReal.ControllerSupported, kTrue);
    EXPECT_EQ(rig.command.tag(), "-1");
}

// A TcpLinkSocket connected to a peer of the test's own.
struct ConnectedPeer {
    // Listens on port 0 so the system picks a free port.
    QTcpServer server;
    TcpLinkSocket socket;
    QTcpSocket *peer = nullptr;

    bool connect()
    {
        if (!server.listen(QHostAddress::LocalHost, 0))
            return false;
        socket.setRemote("127.0.0.1", server.serverPort());
        QSignalSpy connected(&socket, &LinkSocket::connected);
        socket.connectToRemote();
        // Both the client's connected signal and the server's accepted connection are needed; the
        // pending check covers a connection accepted before the wait began.
        if (!connected.wait(3000) || !(server.hasPendingConnections() || server.waitForNewConnection(3000)))
            return false;
        peer = server.nextPendingConnection();
        return peer != nullptr && socket.isConnected();
    }
};

// A peer that sends much at once is read in bounded pieces.
TEST(TcpLinkSocketTest, AFloodIsReadInBoundedPieces)
{
    ConnectedPeer c;
    ASSERT_TRUE(c.connect());
    // 4 MiB written at once by the peer.
    const qint64 total = 4 * 1024 * 1024;
    c.peer->write(QByteArray(total, 'x'));

    qint64 received = 0;
    qint64 largest = 0;
    QObject::connect(&c.socket, &LinkSocket::dataArrived, [&] {
        // Each dataArrived takes all the socket holds; the largest single take must stay within
        // the read buffer size.
        const qint64 n = c.socket.receive().size();
        received += n;
        largest = std::max(largest, n);
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return received == total; }, 20000)) << received;
    EXPECT_LE(largest, TcpLinkSocket::kReadBufferBytes);
}

// While nobody takes what arrived, the socket holds no more than its read
// buffer and leaves the rest to the system; once taken, the rest follows.
TEST(TcpLinkSocketTest, UntakenBytesStopTheReadingAtTheBufferSize)
{
    ConnectedPeer c;
    ASSERT_TRUE(c.connect());
    const qint64 total = 1024 * 1024;
    c.peer->write(QByteArray(total, 'y'));

    // held records the largest available count the socket reported; bytes are taken only once
    // taking is set.
    qint64 held = 0;
    bool taking = false;
    qint64 received = 0;
    QObject::connect(&c.socket, &LinkSocket::dataArrived, [&](qint64 available) {
        held = std::max(held, available);
        if (taking)
            received += c.socket.receive().size();
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return held == TcpLinkSocket::kReadBufferBytes; }, 5000)) << held;
    // A further 100 ms shows that the held amount stays at the buffer size rather than growing.
    QTest::qWait(100);
    EXPECT_EQ(held, TcpLinkSocket::kReadBufferBytes);

    taking = true;
    // One take frees the buffer; later arrivals are then taken by the handler until the whole
    // megabyte is in.
    received = c.socket.receive().size();
    ASSERT_TRUE(QTest::qWaitFor([&] { return received == total; }, 20000)) << received;
}

// The peer's last bytes are handed over before its end (a close or a reset)
// is told, as an error with the text the messages are worded on, then as the
// end of the connection. A close of our own, or a new connect, tells the end
// once, without an error.
TEST(TcpLinkSocketTest, TheEndOfAConnectionIsToldOnceAfterItsLastBytes)
{
    QStringList events;
    const auto told = [&events] { return events.join(" | ").toStdString(); };
    const auto listen = [&events](TcpLinkSocket &socket) {
        QObject::connect(&socket, &LinkSocket::dataArrived,
                         [&] { events << "data " + QString::fromLatin1(socket.receive()); });
        QObject::connect(&socket, &LinkSocket::errorOccurred, [&](const QString &e) { events << "error " + e; });
        QObject::connect(&socket, &LinkSocket::disconnected,
                         [&] { events << QStringLiteral("disconnected, connected %1").arg(socket.isConnected()); });
    };

    ConnectedPeer byPeer;
    ASSERT_TRUE(byPeer.connect());
    listen(byPeer.socket);
    byPeer.peer->write("last words");
    // The peer writes and closes at once; its last bytes must still be reported before the error.
    byPeer.peer->disconnectFromHost();
    ASSERT_TRUE(QTest::qWaitFor([&] { return events.size() >= 3; }, 5000)) << told();
    QTest::qWait(50);
    EXPECT_EQ(told(), "data last words | error The remote host closed the connection | disconnected, connected 0");
    // Sending on a socket the peer has closed fails.
    EXPECT_FALSE(byPeer.socket.send("x"));

    // A reset reads as the same end.
    events.clear();
    ConnectedPeer byReset;
    ASSERT_TRUE(byReset.connect());
    listen(byReset.socket);
    // SO_LINGER with a zero timeout makes the peer's close send a reset instead of an orderly
    // close.
    const linger abortive{1, 0};
    ASSERT_EQ(::setsockopt(int(byReset.peer->socketDescriptor()), SOL_SOCKET, SO_LINGER, &abortive,
                           sizeof abortive),
              0);
    byReset.peer->abort();
    ASSERT_TRUE(QTest::qWaitFor([&] { return events.size() >= 2; }, 5000)) << told();
    EXPECT_EQ(told(), "error The remote host closed the connection | disconnected, connected 0");

    events.clear();
    ConnectedPeer byUs;
    ASSERT_TRUE(byUs.connect());
    listen(byUs.socket);
    // Two closes of our own give a single disconnected and no error, and the descriptor becomes
    // -1.
    byUs.socket.close();
    byUs.socket.close();
    QTest::qWait(50);
    EXPECT_EQ(told(), "disconnected, connected 0");
    EXPECT_EQ(byUs.socket.descriptor(), -1);

    // So does a new connect over a standing connection, before it connects.
    events.clear();
    ConnectedPeer again;
    ASSERT_TRUE(again.connect());
    listen(again.socket);
    QSignalSpy connected(&again.socket, &LinkSocket::connected);
    // A connect over a standing connection reports the old one's end before the new connect
    // completes.
    again.socket.connectToRemote();
    EXPECT_EQ(told(), "disconnected, connected 0");
    EXPECT_TRUE(connected.wait(3000));
}

// One register-map block to read: a name for the trace, address, register count, the request kind
// passed to the link, and a check of the decoded fields.
struct BlockRow {
    const char *name;
    uint16_t address;
    uint16_t count;
    int32_t kind;
    // The check gets the tool's ConfigReal and the simulator's node.
    std::function<void(const NodeConfig &tool, const NodeConfig &controller)> check;
};

// Every block of the register map, read over TCP from the simulated
// controller, lands in the fields the controller encoded it from.
TEST_F(LinkSimTest, EveryRegisterMapBlockDecodesAsTheControllerEncodes)
{
    ASSERT_TRUE(connectNow());
    // A finished HART reply as the controller keeps it: status, error code,
    // length, two unused registers, then the data two bytes per register
    // with the first byte in the low half.
    auto &reply = simulator->station().replyBlock[6];
    // Status 0x0102, a data length of 3, then data registers 0xBBAA and 0xDDCC; with the first
    // byte in the low half, the data reads AA BB CC DD.
    reply[0] = 0x0102;
    reply[2] = 3;
    reply[5] = 0xBBAA;
    reply[6] = 0xDDCC;
    // Most rows compare a decoded field with the same field of the simulator's node; rows with
    // literal values check fields that simulatedNode() set.
    const BlockRow rows[] = {
        {"MCU names", 0x8000, 2, 0x8000, [](auto &t, auto &c) { EXPECT_EQ(t.MCU, c.MCU); }},
        {"power names", 0x8010, 2, 0x8010, [](auto &t, auto &c) { EXPECT_EQ(t.Power, c.Power); }},
        {"versions", 0x8020, 2, 0x8020,
         [](auto &t, auto &) {
             EXPECT_EQ(t.MCUVersion, 302);
             EXPECT_EQ(t.MCULibVersion, 107);
         }},
        {"modules", 0x8100, 8, 0x8100,
         [](auto &t, auto &c) {
             EXPECT_EQ(t.Module, c.Module);
             EXPECT_EQ(t.ModuleExist[7], kTrue);
         }},
        {"predefined modules", 0x8110, 8, 0x8110,
         [](auto &t, auto &) {
             EXPECT_EQ(t.PredefinedModule[2], "Q-5330U");
             EXPECT_EQ(t.DownloadPending[2], kTrue);
             EXPECT_EQ(t.DownloadPending[1], kFalse);
         }},
        {"NMT states", 0x8120, 8, 0x8120, [](auto &t, auto &c) { EXPECT_EQ(t.NMTState, c.NMTState); }},
        {"versions of modules", 0x8130, 8, 0x8130, [](auto &t, auto &c) { EXPECT_EQ(t.Version, c.Version); }},
        {"redundancy", 0x8140, 8, 0x8140, [](auto &t, auto &) { EXPECT_EQ(t.RedundancyToSlot[2], 1); }},
        {"line drop-off", 0x8150, 8, 0x8150, [](auto &t, auto &) { EXPECT_EQ(t.BreakLineFunc[7], 1); }},
        {"DO power-on", 0x8201, 2, 0x8201,
         [](auto &t, auto &) { EXPECT_EQ(t.DO_PowerONValue_High[1], 0x1234); }},
        {"DO safe", 0x8211, 2, 0x8211, [](auto &t, auto &) { EXPECT_EQ(t.DO_SafeValue_Low[1], 0x8001); }},
        {"DO modes", 0x8221, 1, 0x8221,
         [](auto &t, auto &) {
             EXPECT_EQ(t.PowerOnValueMode[1][0], 2);
             EXPECT_EQ(t.SafeValueMode[1][0], 1);
         }},
        {"AO power-on", 0x8303, 8, 0x8303, [](auto &t, auto &c) { EXPECT_EQ(t.PowerOnValue[3], c.PowerOnValue[3]); }},
        {"AO safe", 0x8313, 8, 0x8313, [](auto &t, auto &c) { EXPECT_EQ(t.SafeValue[3], c.SafeValue[3]); }},
        {"AO modes", 0x8323, 8, 0x8323,
         [](auto &t, auto &c) {
             EXPECT_EQ(t.PowerOnValueMode[3], c.PowerOnValueMode[3]);
             EXPECT_EQ(t.SafeValueMode[3], c.SafeValueMode[3]);
         }},
        {"range codes", 0x8402, 8, 0x8402, [](auto &t, auto &c) {
             for (int ch = 0; ch < 8; ++ch)
                 EXPECT_EQ(t.RangeCode[2][ch], c.RangeCode[2][ch]) << ch;
         }},
        {"scaling low", 0x8412, 8, 0x8412, [](auto &t, auto &c) { EXPECT_EQ(t.UserDefLRange[2], c.UserDefLRange[2]); }},
        {"scaling high", 0x8422, 8, 0x8422,
         [](auto &t, auto &c) { EXPECT_EQ(t.UserDefHRange[2], c.UserDefHRange[2]); }},
        {"alarm low", 0x8432, 8, 0x8432, [](auto &t, auto &c) { EXPECT_EQ(t.LowAlarmVal[2], c.LowAlarmVal[2]); }},
        {"alarm high", 0x8442, 8, 0x8442, [](auto &t, auto &c) { EXPECT_EQ(t.HighAlarmVal[2], c.HighAlarmVal[2]); }},
        {"alarm enable", 0x8452, 1, 0x8452, [](auto &t, auto &) { EXPECT_EQ(t.AlarmMode[2], 0x80F1); }},
        {"AI filter", 0x8467, 2, 0x8467,
         [](auto &t, auto &) {
             EXPECT_EQ(t.AIFilterAux[7], 0x22);
             EXPECT_EQ(t.AIDigitalFilterMode[7], 1);
             EXPECT_EQ(t.TransformerSetting[7], 50);
         }},
        {"PO reference time", 0x8505, 16, 0x8505, [](auto &t, auto &c) { EXPECT_EQ(t.RefTime[5], c.RefTime[5]); }},
        {"PO offset time", 0x8515, 16, 0x8515, [](auto &t, auto &) { EXPECT_EQ(t.OffsetTime[5][15], 65535); }},
        {"PO cyclic steps", 0x8525, 16, 0x8525,
         [](auto &t, auto &c) { EXPECT_EQ(t.CyclicSteps[5], c.CyclicSteps[5]); }},
        {"PO duty steps", 0x8535, 16, 0x8535, [](auto &t, auto &c) { EXPECT_EQ(t.DutySteps[5], c.DutySteps[5]); }},
        {"PO fault modes", 0x8545, 16, 0x8545, [](auto &t, auto &) { EXPECT_EQ(t.SafeValueMode[5][15], 255); }},
        {"PO PWM counters", 0x8555, 16, 0x8555, [](auto &t, auto &c) { EXPECT_EQ(t.PWMCount[5], c.PWMCount[5]); }},
        {"PI configuration", 0x8604, 6, 0x8604,
         [](auto &t, auto &) {
             EXPECT_EQ(t.Pi_LPFMode[4], 3);
             EXPECT_EQ(t.Pi_FreqMode[4], 1);
             EXPECT_EQ(t.Pi_EdgeTrig[4], 15);
             EXPECT_EQ(t.PI_FilterInterval[4], 70000);
             EXPECT_EQ(t.PI_Impendance[4], -2);
         }},
        {"CJC", 0x8707, 2, 0x8707,
         [](auto &t, auto &) {
             EXPECT_EQ(t.CJCSetting[7], 1);
             EXPECT_EQ(t.CJCValue[7], -250);
         }},
        {"break-line bits", 0x8717, 2, 0x8717, [](auto &t, auto &) { EXPECT_EQ(t.CHBreakLineMode[7], 0x00A5F00F); }},
        {"HART reply of slot 6", 0x1A00, 256, RequestKind::HartReply0 + 6,
         [](auto &t, auto &) {
             EXPECT_EQ(t.HartReply[6].ProcessStatus, 0x0102);
             EXPECT_EQ(t.HartReply[6].DataLength, 3);
             // Back in the order the module sent them.
             EXPECT_EQ(t.HartReply[6].Data[0], 0xAA);
             EXPECT_EQ(t.HartReply[6].Data[1], 0xBB);
             EXPECT_EQ(t.HartReply[6].Data[2], 0xCC);
             EXPECT_EQ(t.HartReply[6].Data[3], 0xDD);
         }},
        {"module status", 0x0240, 88, RequestKind::IomStatus,
         [](auto &t, auto &) {
             EXPECT_EQ(t.NMTState[0], 32);
             EXPECT_EQ(t.EMCYStatus[0], 0x0102);
             EXPECT_EQ(t.CHBrokenStatus[2], int32_t(0x80000001u));
         }},
        {"MCU status", 0x0200, 9, RequestKind::McuStatus,
         [](auto &t, auto &) {
             EXPECT_EQ(t.MCUStatus, 32);
             EXPECT_EQ(t.AnotherMCUStatus, 16);
             EXPECT_EQ(t.LightFault, 0x00010002);
             EXPECT_EQ(t.HeavyFault, -1);
             EXPECT_EQ(t.DipSwVal, 5);
         }},
    };
    for (const BlockRow &row : rows) {
        SCOPED_TRACE(row.name);
        // Each block must be stored; a failed row stops the test, because later rows would compare
        // stale fields.
        ASSERT_EQ(rig.request(readRequest(4, row.address, row.count), row.kind), WaitOutcome::Stored);
        row.check(rig.station.ConfigReal, simulator->station().node);
    }
    // No message box may have appeared during all the block reads.
    EXPECT_TRUE(rig.prompter.records.isEmpty());
}

// Two whole cycles fill every value cell of the six tables and both
// summaries with what the controller holds.
TEST_F(LinkSimTest, APollCycleFillsEveryTable)
{
    ASSERT_TRUE(connectNow());
    readModulesAndBuildTables();
    // Two cycles are polled so that every table's values have been read at least once.
    pollCycles(2);
    const LiveValues &sim = simulator->station().live;
    const LiveValues &tool = rig.tables.liveValues();
    EXPECT_EQ(tool.DiLiveState, sim.DiLiveState);
    EXPECT_EQ(tool.DoLiveState, sim.DoLiveState);
    EXPECT_EQ(tool.AiLiveRaw, sim.AiLiveRaw);
    EXPECT_EQ(tool.AoLiveRaw, sim.AoLiveRaw);
    EXPECT_EQ(tool.PiLiveValue, sim.PiLiveValue);
    EXPECT_EQ(tool.PoLiveValue, sim.PoLiveValue);
    // Every row of each table must have a value cell that is not empty.
    for (const MonitorTable table : kMappingTables) {
        const TableData &data = rig.tables.table(table);
        SCOPED_TRACE(tableObjectName(table).toStdString());
        ASSERT_FALSE(data.isEmpty());
        for (int row = 0; row < data.rowCount(); ++row)
            EXPECT_FALSE(data.cell(row, ValueColumn).isEmpty()) << row;
    }
    const TableData &dout = rig.tables.table(MonitorTable::DOMapping);
    // Row labels pair a decimal number with its hex form, as 032 with 0x20 and 256 with 0x100.
    EXPECT_EQ(dout.cell(dout.findRow("032 [020]"), ValueColumn), sim.DoLiveState[32] ? "ON" : "OFF");
    const TableData &pi = rig.tables.table(MonitorTable::PIMapping);
    EXPECT_EQ(pi.cell(pi.findRow("256 [100]"), ValueColumn), QString::number(sim.PiLiveValue[64]));
    EXPECT_EQ(rig.tables.table(MonitorTable::IOMSummary).cell(0, IomNmtStatusColumn), "OPERATION");
    EXPECT_EQ(rig.tables.table(MonitorTable::MCUSummary).cell(0, McuStatusColumn), "Master MCU");
    EXPECT_TRUE(rig.prompter.records.isEmpty());
}

TEST_F(LinkSimTest, OutputWritesShowOnTheNextPoll)
{
    ASSERT_TRUE(connectNow());
    readModulesAndBuildTables();
    const TableData &dout = rig.tables.table(MonitorTable::DOMapping);
    // "034 [022]" is 34, or 0x22, the same number written to below.
    const int row = dout.findRow("034 [022]"); // slot 1, channel 2
    ASSERT_GE(row, 0);
    // The outputs are switched on and then off, so a value left from the previous round cannot
    // pass the check.
    for (const uint8_t value : {uint8_t(255), uint8_t(0)}) {
        SCOPED_TRACE(value);
        ModbusSetDOValue(rig.modbus, 34, value);
        ModbusSetAOValue(rig.modbus, rig.prompter, 49, value ? 4.66f : 1.0f, 50); // slot 3, channel 1
        pollCycles(2);
        EXPECT_EQ(dout.cell(row, ValueColumn), value ? "ON" : "OFF");
        // The AO channel reads back the simulator's raw value for each written value: 0x1234 for
        // 4.66 and 1000 for 1.0.
        EXPECT_EQ(rig.tables.liveValues().AoLiveRaw[49], value ? 0x1234 : 1000);
    }
    EXPECT_TRUE(rig.prompter.records.isEmpty());
}

TEST_F(LinkSimTest, AnswersInOneBytePiecesAreStillDecoded)
{
    ASSERT_TRUE(connectNow());
    SimulatorFaults faults;
    // The simulator sends every answer one byte at a time; the link must still gather and decode
    // each one.
    faults.splitBytes = 1;
    simulator->setFaults(faults);
    EXPECT_EQ(rig.request(readRequest(4, 0x8100, 8), 0x8100, 2000), WaitOutcome::Stored);
    EXPECT_EQ(rig.station.ConfigReal.Module, simulator->station().node.Module);
    EXPECT_EQ(rig.request(readRequest(4, 0x8020, 2), 0x8020, 2000), WaitOutcome::Stored);
    EXPECT_EQ(rig.station.ConfigReal.MCUVersion, 302);
}

// The answer to a request that was given up arrives while the next request
// of the same shape waits: it is dropped, and the waiting request gets its
// own answer. Waiting for it takes no CPU.
TEST_F(LinkSimTest, ALateAnswerIsDroppedAndWaitingLeavesTheProcessIdle)
{
    ASSERT_TRUE(connectNow());
    SimulatorFaults faults;
    faults.delayMs = 300;
    simulator->setFaults(faults);
    // The answer comes after 300 ms but the request gives up at 100 ms, so that answer is still on
    // its way.
    EXPECT_EQ(rig.request(readRequest(4, 0x8120, 8), 0x8120, 100), WaitOutcome::NoResponse);
    faults.delayMs = 1000;
    simulator->setFaults(faults);
    // The changed NMT state tells the second answer apart from the late first one.
    simulator->station().node.NMTState[0] = 16;
    // Both share the shape of an 8-register answer; only the second is new.
    const double cpuBefore = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    // Within its 1.5 s wait this request first sees the late answer and drops it, then gets its
    // own answer after the 1 s delay.
    EXPECT_EQ(rig.request(readRequest(4, 0x8120, 8), 0x8120, 1500), WaitOutcome::Stored);
    const double wallSeconds = double(wall.elapsed()) / 1000;
    const double cpu = cpuSeconds() - cpuBefore;
    EXPECT_EQ(rig.station.ConfigReal.NMTState[0], 16);
    EXPECT_GE(wallSeconds, 0.9);
    // Waiting about a second must use less than a quarter of that in CPU time.
    EXPECT_LT(cpu, 0.25 * wallSeconds) << "cpu " << cpu << " s over " << wallSeconds << " s";
    const bool dropped = std::any_of(trace.records.begin(), trace.records.end(),
                                     [](const TraceRecord &r) { return r.note.endsWith("dropped"); });
    EXPECT_TRUE(dropped);
}

TEST_F(LinkSimTest, ErrorWrongUnitAndMissingAnswers)
{
    ASSERT_TRUE(connectNow());
    const struct {
        const char *name;
        std::function<void(SimulatorFaults &)> fault;
        WaitOutcome outcome;
    } rows[] = {
        {"exception", [](SimulatorFaults &f) { f.errorAddress = 0x8020; }, WaitOutcome::ErrorResponse},
        {"wrong unit", [](SimulatorFaults &f) { f.wrongUnit = true; }, WaitOutcome::ErrorResponse},
        {"no answer", [](SimulatorFaults &f) { f.silentAddress = 0x8020; }, WaitOutcome::NoResponse},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        SimulatorFaults faults;
        row.fault(faults);
        simulator->setFaults(faults);
        EXPECT_EQ(rig.request(readRequest(4, 0x8020, 2), 0x8020, 200), row.outcome);
        // No failed request may store anything, so the version stays at 0.
        EXPECT_EQ(rig.station.ConfigReal.MCUVersion, 0);
    }
    // With faults cleared the same read succeeds, so the earlier failures left the link usable.
    simulator->setFaults({});
    EXPECT_EQ(rig.request(readRequest(4, 0x8020, 2), 0x8020, 500), WaitOutcome::Stored);
}

// The controller drops the connection while a sequence waits: the sequence
// ends at once, the socket's error shows and runs the Disconnect of a lost
// link, and nothing is sent on the closed socket.
TEST_F(LinkSimTest, ADroppedConnectionDuringAWaitEndsTheSequenceCleanly)
{
    ASSERT_TRUE(connectNow());
    SimulatorFaults faults;
    // The second request gets no answer, and the connection drops while that step waits on its 3 s
    // limit.
    faults.dropAfter = 2;
    faults.silentAddress = 0x8100;
    simulator->setFaults(faults);
    Plan plan;
    plan.steps.push_back(modbusStep(readRequest(4, 0x8020, 2), 0x8020, 500));
    plan.steps.push_back(modbusStep(readRequest(4, 0x8100, 8), 0x8100, 3000));
    plan.steps.push_back(modbusStep(readRequest(4, 0x8120, 8), 0x8120, 500));
    int storedVersion = -1;
    // Captures the version right after step 0 stores it, before the connection drops.
    plan.steps[0].decide = [&](const StepResult &, PlanControl &) {
        storedVersion = rig.station.ConfigReal.MCUVersion;
    };
    PlanResult result;
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(rig.run(plan, &result));
    EXPECT_TRUE(result.aborted);
    // Step 1 is the step that was waiting when the link dropped.
    EXPECT_EQ(result.failedStep, 1);
    // The plan ends well before step 1's 3 s limit, so the drop ends the wait at once.
    EXPECT_LT(clock.elapsed(), 2500);
    EXPECT_EQ(storedVersion, 302);
    ASSERT_FALSE(rig.prompter.records.isEmpty());
    EXPECT_EQ(rig.prompter.records[0].title, "Error");
    EXPECT_EQ(rig.connection.phase(), LinkPhase::Offline);
    EXPECT_TRUE(rig.connection.linkWasLost());
    QTest::qWait(100);
    // Only the first two requests were sent; the third step never went out on the closed socket.
    EXPECT_EQ(sentFrames(), 2);
    // A lost link keeps the station as it was read.
    EXPECT_EQ(rig.station.ConfigReal.MCUVersion, 302);
}

// A Disconnect pressed while a sequence waits for a late answer.
TEST_F(LinkSimTest, ADisconnectDuringAWaitStoresNothingIntoTheResetModel)
{
    ASSERT_TRUE(connectNow());
    SimulatorFaults faults;
    // Each answer comes 200 ms late, so the Disconnect at 50 ms lands while the first step waits.
    faults.delayMs = 200;
    simulator->setFaults(faults);
    Plan plan;
    plan.steps.push_back(modbusStep(readRequest(4, 0x8020, 2), 0x8020, 500));
    plan.steps.push_back(modbusStep(readRequest(4, 0x8100, 8), 0x8100, 500));
    QSignalSpy finished(&rig.runner, &StepRunner::finished);
    ASSERT_TRUE(rig.runner.start(plan));
    QTimer::singleShot(50, &rig.connection, [this] { rig.connection.Disconnect(); });
    ASSERT_TRUE(finished.wait(1000));
    EXPECT_TRUE(finished[0][0].value<PlanResult>().aborted);
    QTest::qWait(400);
    // Only the first request was sent, and its late answer stores nothing into the model after the
    // reset.
    EXPECT_EQ(sentFrames(), 1);
    EXPECT_EQ(rig.station.ConfigReal.MCUVersion, 0);
    EXPECT_EQ(rig.connection.phase(), LinkPhase::Offline);
    // A Disconnect asked for by the user shows no message box.
    EXPECT_TRUE(rig.prompter.records.isEmpty());
}

} // namespace
