#include "link/output_writes.h"
#include "link_rig.h"
#include "model/catalog.h"
#include "response_frames.h"
#include "support/fake_link_socket.h"

#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

using namespace ondrix;
using namespace ondrix::test;

namespace
{

struct SentRead {
    int function;
    int address;
    int count;
    bool operator==(const SentRead &) const = default;
};

SentRead readOf(const QByteArray &frame)
{
    auto word = [&](int i) { return int(uint8_t(frame[i])) << 8 | uint8_t(frame[i + 1]); };
    return {uint8_t(frame[7]), word(8), word(10)};
}

class MonitorPollerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        rig.modbusSocket.setConnected(true);
        rig.commandSocket.setConnected(true);
        rig.commandSocket.setTag("-1");
    }

    // One module of every class, so every table has rows.
    void buildFullStation()
    {
        NodeConfig &real = rig.station.ConfigReal;
        const char *models[] = {"Q-5121", "Q-5420AU", "Q-5330A", "Q-5121T", "Q-5610"};
        for (int s = 0; s < 5; ++s) {
            real.Module[s] = models[s];
            real.ModuleExist[s] = kTrue;
        }
        real.Module[5] = "Q-5120"; // DI
        real.ModuleExist[5] = kTrue;
        real.MCUVersion = 300;
        SetChannelCounts(rig.station, 0);
        rig.tables.BuildMappingTables(rig.station, 0);
    }

    // Runs one tick and waits until it is done.
    void tick()
    {
        QSignalSpy done(&rig.poller, &MonitorPoller::tickFinished);
        rig.poller.tick();
        ASSERT_TRUE(done.size() == 1 || done.wait(2000));
    }

    LinkRig<FakeLinkSocket> rig;
};

TEST_F(MonitorPollerTest, EmptyTablesSendNothingButTheCycleAdvances)
{
    for (const int expected : {1, 2, 3, 4, 5, 6, 7, 0, 1}) {
        tick();
        EXPECT_EQ(rig.poller.PollState(), expected);
    }
    EXPECT_TRUE(rig.modbusSocket.sent.isEmpty());
}

TEST_F(MonitorPollerTest, TheCycleSendsOneReadPerTableAndBothStatusReads)
{
    buildFullStation();
    ASSERT_FALSE(rig.tables.table(MonitorTable::DIMapping).isEmpty());
    // The status blocks are answered; live reads are left unanswered so the
    // test sees each tick's own request.
    rig.modbusSocket.onSend = [this](const QByteArray &request) {
        const SentRead r = readOf(request);
        QByteArray reply;
        if (r.address == 0x0240)
            reply = registerAnswer(1, 4, std::vector<uint16_t>(88, 0x20));
        else if (r.address == 0x0200)
            reply = answer("01 04 12 0021 0010 0000 0000 0000 0000 0000 0000 0000");
        else
            return;
        reply.replace(0, 2, request.left(2));
        QTimer::singleShot(0, &rig.modbusSocket, [this, reply] { rig.modbusSocket.deliver(reply); });
    };
    const struct {
        std::vector<SentRead> reads;
        QString kind;
    } expected[] = {
        {{{2, 0, 256}}, "1"},
        {{{1, 0, 256}}, "1"},
        {{{4, 0, 128}}, "1"},
        {{{3, 0, 128}}, "1"},
        {{{4, 0x0080, 256}}, "2"},
        {{{3, 0x0100, 256}}, "2"},
        {{{4, 0x0240, 88}, {4, 0x0200, 9}}, "0"},
        {{}, "0"},
    };
    for (int state = 0; state < 8; ++state) {
        SCOPED_TRACE(state);
        rig.modbus.reset(); // the previous live read is not waited for
        rig.modbusSocket.sent.clear();
        tick();
        std::vector<SentRead> reads;
        for (const QByteArray &f : rig.modbusSocket.sent)
            reads.push_back(readOf(f));
        EXPECT_EQ(reads, expected[state].reads);
        if (!reads.empty()) {
            EXPECT_EQ(rig.modbus.tag(), expected[state].kind);
        }
    }
    EXPECT_EQ(rig.poller.PollState(), 0);
    // The summaries show what the status reads just stored.
    const TableData &iom = rig.tables.table(MonitorTable::IOMSummary);
    EXPECT_EQ(iom.cell(0, IomNmtStatusColumn), "OPERATION");
    EXPECT_EQ(rig.tables.table(MonitorTable::MCUSummary).cell(0, McuStatusColumn), "Slave MCU");
}

// Every read of the cycle says how it ended, so that a caller can tell
// fresh tables from tables that show zeros or older values.
TEST_F(MonitorPollerTest, EachReadOfTheCycleReportsHowItEnded)
{
    buildFullStation();
    // By address: DI answered, DO refused, AI never answered, AO answered
    // with a wrong byte count, PI answered, IOM status refused, MCU status
    // answered.
    rig.modbusSocket.onSend = [this](const QByteArray &request) {
        const SentRead r = readOf(request);
        QByteArray reply;
        if (r.function == 2)
            reply = bitAnswer(1, 2, QByteArray(32, '\0'));
        else if (r.function == 1)
            reply = answer("01 81 02");
        else if (r.function == 3 && r.address == 0)
            reply = registerAnswer(1, 3, {1, 2});
        else if (r.function == 4 && r.address == 0x0080)
            reply = registerAnswer(1, 4, std::vector<uint16_t>(256, 0));
        else if (r.address == 0x0240)
            reply = answer("01 84 04");
        else if (r.address == 0x0200)
            reply = registerAnswer(1, 4, std::vector<uint16_t>(9, 0));
        else
            return;
        reply.replace(0, 2, request.left(2));
        QTimer::singleShot(0, &rig.modbusSocket, [this, reply] { rig.modbusSocket.deliver(reply); });
    };
    using Ended = std::pair<LiveTable, PollReadOutcome>;
    const struct {
        int state;
        std::vector<Ended> ended;
    } rows[] = {
        {0, {{LiveTable::DI, PollReadOutcome::Answered}}},
        {1, {{LiveTable::DO, PollReadOutcome::Refused}}},
        {2, {{LiveTable::AI, PollReadOutcome::Unanswered}}},
        {3, {{LiveTable::AO, PollReadOutcome::Unanswered}}},
        {4, {{LiveTable::PI, PollReadOutcome::Answered}}},
        {6,
         {{LiveTable::IomSummary, PollReadOutcome::Refused},
          {LiveTable::McuSummary, PollReadOutcome::Answered}}},
    };
    std::vector<Ended> ended;
    QObject::connect(&rig.poller, &MonitorPoller::readEnded,
                     [&](LiveTable table, PollReadOutcome outcome) { ended.emplace_back(table, outcome); });
    for (const auto &row : rows) {
        SCOPED_TRACE(row.state);
        ended.clear();
        rig.poller.setPollState(int16_t(row.state));
        tick();
        // The live reads end after their tick (the unanswered one after its
        // limit).
        ASSERT_TRUE(QTest::qWaitFor([&] { return ended.size() >= row.ended.size(); },
                                    MonitorPoller::kLiveReadLimitMs + 2000));
        EXPECT_EQ(ended, row.ended);
        EXPECT_FALSE(rig.poller.liveReadPending());
    }
    // The tables heard the same: the values of the failed reads are stale.
    for (const auto &[table, stale] : {std::pair{MonitorTable::DIMapping, false},
                                       {MonitorTable::DOMapping, true},
                                       {MonitorTable::AIMapping, true},
                                       {MonitorTable::AOMapping, true},
                                       {MonitorTable::PIMapping, false},
                                       {MonitorTable::IOMSummary, true},
                                       {MonitorTable::MCUSummary, false}})
        EXPECT_EQ(rig.tables.freshness().isStale(table), stale) << tableObjectName(table).toStdString();

    // A read that finds another request in flight is not sent.
    ASSERT_TRUE(rig.modbus.send(readRequest(4, 0x8000, 2), 0x8000, 500, true));
    ended.clear();
    const auto sent = rig.modbusSocket.sent.size();
    rig.poller.setPollState(5);
    tick();
    EXPECT_EQ(ended, (std::vector<Ended>{{LiveTable::PO, PollReadOutcome::Skipped}}));
    EXPECT_EQ(rig.modbusSocket.sent.size(), sent);
    rig.modbus.release();
}

TEST_F(MonitorPollerTest, IntervalEntries)
{
    const struct {
        QString entry;
        QString message; // empty: none
        int tick;        // the tick afterwards
        bool enabled;
    } rows[] = {
        {"499", "Input data error", 100, false},
        {"500", "", 100, true},
        {"503", "", 100, true},
        {"32767", "", 6553, true},
        {"40000", "Input Error", 100, false},
        {"abc", "Input Error", 100, false},
        {"", "", 100, false},
        {QString(), "", 100, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.entry.toStdString());
        LinkRig<FakeLinkSocket> fresh;
        QSignalSpy interval(&fresh.poller, &MonitorPoller::intervalChanged);
        fresh.prompter.texts.push_back(row.entry);
        fresh.poller.askInterval();
        ASSERT_EQ(fresh.prompter.records.size(), row.message.isEmpty() ? 1 : 2);
        EXPECT_EQ(fresh.prompter.records[0].text,
                  "Please Input Timer Interval by ms (500 ~ 32767)\nInterval = 500 ms");
        if (!row.message.isEmpty()) {
            EXPECT_EQ(fresh.prompter.records[1].text, row.message);
        }
        EXPECT_EQ(fresh.poller.MonitorTickInterval(), row.tick);
        EXPECT_EQ(fresh.poller.isMonitoring(), row.enabled);
        EXPECT_EQ(fresh.poller.Timer1().isActive(), row.enabled);
        EXPECT_EQ(interval.size(), row.enabled ? 1 : 0);
        if (row.enabled) {
            EXPECT_EQ(fresh.poller.Timer1().interval(), row.tick);
        }
    }
}

// Setting an interval switches monitoring on even without a connection;
// the first tick then finds none and disconnects.
TEST_F(MonitorPollerTest, AnIntervalWithoutAConnectionEndsInADisconnect)
{
    rig.modbusSocket.setConnected(false);
    QSignalSpy disconnected(&rig.connection, &ControllerConnection::disconnected);
    rig.prompter.texts.push_back("500");
    rig.poller.askInterval();
    EXPECT_TRUE(rig.poller.isMonitoring());
    ASSERT_TRUE(disconnected.wait(2000));
    EXPECT_FALSE(rig.poller.isMonitoring());
    EXPECT_FALSE(rig.poller.Timer1().isActive());
    EXPECT_TRUE(rig.modbusSocket.sent.isEmpty());
}

TEST_F(MonitorPollerTest, TogglingNeedsAConnectionAndKeepsTheCycleState)
{
    rig.modbusSocket.setConnected(false);
    rig.poller.toggleMonitoring();
    EXPECT_FALSE(rig.poller.isMonitoring());
    EXPECT_FALSE(rig.poller.Timer1().isActive());

    rig.modbusSocket.setConnected(true);
    rig.poller.toggleMonitoring();
    EXPECT_TRUE(rig.poller.isMonitoring());
    EXPECT_TRUE(rig.poller.monitorState().entrySaysDisable);
    QSignalSpy ticks(&rig.poller, &MonitorPoller::tickFinished);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks.size() >= 3; }, 3000));
    rig.poller.toggleMonitoring();
    EXPECT_FALSE(rig.poller.Timer1().isActive());
    EXPECT_FALSE(rig.poller.monitorState().entrySaysDisable);
    const int reached = rig.poller.PollState();
    EXPECT_NE(reached, 0);
    rig.poller.toggleMonitoring();
    ticks.clear();
    ASSERT_TRUE(ticks.wait(2000));
    EXPECT_EQ(ticks[0][0].toInt(), reached);
    rig.poller.toggleMonitoring();
}

class LinkSupervisorTest : public MonitorPollerTest
{
};

// While monitoring is off the supervision reads the MCU status; an
// unanswered name query leaves the Tag at "Controller", and later ticks ask
// no more but still watch both sockets.
TEST_F(LinkSupervisorTest, StatusReadNameQueryAndSocketWatch)
{
    QStringList commands;
    rig.commandSocket.onSend = [&](const QByteArray &text) { commands << QString::fromLatin1(text); };
    rig.modbusSocket.onSend = [this](const QByteArray &request) {
        QByteArray reply = answer("01 04 12 0020 0010 0000 0000 0000 0000 0000 0000 0000");
        reply.replace(0, 2, request.left(2));
        QTimer::singleShot(0, &rig.modbusSocket, [this, reply] { rig.modbusSocket.deliver(reply); });
    };
    QSignalSpy ticks(&rig.supervisor, &LinkSupervisor::tickFinished);
    rig.supervisor.tick();
    ASSERT_TRUE(ticks.wait(1000));
    EXPECT_EQ(rig.station.ConfigReal.MCUStatus, 32);
    ASSERT_EQ(rig.modbusSocket.sent.size(), 1);
    EXPECT_EQ(readOf(rig.modbusSocket.sent[0]), (SentRead{4, 0x0200, 9}));
    EXPECT_EQ(commands, QStringList{"19!controller"});
    EXPECT_EQ(rig.command.tag(), "Controller");

    rig.supervisor.tick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks.size() == 2; }, 1000));
    EXPECT_EQ(commands.size(), 1);

    // Monitoring on: no status read of its own.
    rig.poller.toggleMonitoring();
    rig.poller.Timer1().stop();
    rig.poller.Timer1().start(60000);
    rig.supervisor.tick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks.size() == 3; }, 1000));
    EXPECT_EQ(rig.modbusSocket.sent.size(), 2);

    rig.commandSocket.setConnected(false);
    QSignalSpy disconnected(&rig.connection, &ControllerConnection::disconnected);
    rig.supervisor.start();
    rig.supervisor.tick();
    EXPECT_TRUE(disconnected.size() == 1 || disconnected.wait(1000));
    EXPECT_FALSE(rig.supervisor.isRunning());
    EXPECT_FALSE(rig.poller.isMonitoring());
}

} // namespace

namespace
{

// Stopping the supervision during its name query (a Download starting)
// leaves the request another sender holds in flight.
TEST_F(LinkSupervisorTest, StoppingDuringTheNameQueryLeavesAnotherSendersRequest)
{
    ASSERT_TRUE(rig.modbus.send(readRequest(4, 0x8000, 2), 0x8000, 500, true));
    rig.supervisor.start();
    rig.supervisor.tick();
    EXPECT_EQ(rig.command.tag(), "Controller");
    EXPECT_EQ(rig.modbusSocket.sent.size(), 1);
    rig.supervisor.stop();
    EXPECT_TRUE(rig.modbus.isBusy());
    EXPECT_EQ(rig.modbus.tag(), "32768");
    EXPECT_FALSE(rig.supervisor.isRunning());
}

} // namespace

namespace
{

// The echo of an output write arrives between two ticks: it turns the idle
// Tag into "-1", and the next poll writes its own kind and is stored.
TEST_F(MonitorPollerTest, TheEchoOfAWriteDoesNotDisturbTheNextPoll)
{
    buildFullStation();
    rig.poller.setPollState(1); // the DO table
    ModbusSetDOValue(rig.modbus, 34, 255);
    const QByteArray write = rig.modbusSocket.sent.last();
    rig.modbusSocket.deliver(write);
    EXPECT_EQ(rig.modbus.tag(), "-1");

    tick();
    EXPECT_EQ(rig.modbus.tag(), "1");
    EXPECT_EQ(readOf(rig.modbusSocket.sent.last()), (SentRead{1, 0, 256}));
    QByteArray coils(32, '\0');
    coils[4] = '\x04'; // address 34
    QByteArray reply = bitAnswer(1, 1, coils);
    reply.replace(0, 2, rig.modbusSocket.sent.last().left(2));
    rig.modbusSocket.deliver(reply);
    EXPECT_EQ(rig.modbus.tag(), "0");
    EXPECT_EQ(rig.tables.liveValues().DoLiveState[34], kTrue);
    EXPECT_TRUE(rig.prompter.records.isEmpty());
}

} // namespace

namespace
{

// Tables whose refresh fails, as a damaged table would.
class FailingTables : public LiveTables
{
public:
    void BuildMappingTables(const Station &, int16_t) override {}
    bool hasRows(LiveTable) const override { return true; }
    std::optional<QString> refreshLiveTable(LiveTable, const Station &) override
    {
        return QStringLiteral("No range code in the comment \"\" of row 000 [000]");
    }
    std::optional<QString> refreshIomSummary(const Station &) override { return std::nullopt; }
    void refreshMcuSummary(const Station &) override {}
    void readEnded(LiveTable, PollReadOutcome) override {}
};

// A tick that cannot refresh its table shows the failure and switches
// monitoring off.
TEST_F(MonitorPollerTest, AFailingRefreshSwitchesMonitoringOff)
{
    FailingTables failing;
    MonitorPoller poller(rig.modbus, rig.connection, rig.station, failing, rig.prompter);
    poller.toggleMonitoring();
    ASSERT_TRUE(poller.isMonitoring());
    poller.setPollState(0);
    poller.tick();
    ASSERT_EQ(rig.prompter.records.size(), 1);
    EXPECT_EQ(rig.prompter.records[0].title, "Error");
    EXPECT_EQ(rig.prompter.records[0].text, "No range code in the comment \"\" of row 000 [000]");
    EXPECT_FALSE(poller.isMonitoring());
    EXPECT_FALSE(poller.Timer1().isActive());
    EXPECT_FALSE(poller.monitorState().entrySaysDisable);
}

// Channel counts of a slot the tables have no rows for (an Upload whose slot
// failed, a count set since the rebuild) are no failure: the tick refreshes
// the rows there are and monitoring stays on.
TEST_F(MonitorPollerTest, CountsOfASlotWithoutRowsAreNoFailure)
{
    buildFullStation();
    rig.poller.toggleMonitoring();
    ASSERT_TRUE(rig.poller.isMonitoring());
    rig.station.ConfigReal.DIChannel[6] = 4;        // no rows were built for slot 6
    rig.station.ConfigReal.ModuleExist[1] = kFalse; // the AO module
    for (int state = 0; state < 6; ++state) {
        rig.poller.setPollState(int16_t(state));
        rig.poller.tick();
        EXPECT_EQ(rig.poller.PollState(), state + 1);
    }
    EXPECT_TRUE(rig.prompter.records.isEmpty());
    EXPECT_TRUE(rig.poller.isMonitoring());
    rig.poller.toggleMonitoring();
}

} // namespace

namespace
{

// A Disconnect while the supervision waits for its status answer ends the
// tick: no name query goes out on the command socket that is being closed.
TEST_F(LinkSupervisorTest, ADisconnectDuringTheStatusWaitSendsNoNameQuery)
{
    QStringList commands;
    rig.commandSocket.onSend = [&](const QByteArray &text) { commands << QString::fromLatin1(text); };
    rig.supervisor.start();
    rig.supervisor.tick();
    ASSERT_EQ(rig.modbusSocket.sent.size(), 1);
    rig.connection.Disconnect();
    EXPECT_TRUE(commands.isEmpty());
    EXPECT_FALSE(rig.supervisor.isRunning());
    EXPECT_FALSE(rig.supervisor.Timer2().isActive());
}

} // namespace
