#include "link/net_id_rules.h"
#include "link_rig.h"
#include "response_frames.h"
#include "support/fake_link_socket.h"

#include <QElapsedTimer>
#include <QMap>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/resource.h>

using namespace ondrix;
using namespace ondrix::test;

namespace
{

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

class ControllerConnectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        rig.station.ConfigReal.NetID = 0;
        rig.commandSocket.onSend = [this](const QByteArray &text) {
            commands << QString::fromLatin1(text);
            const auto reply = replies.constFind(QString::fromLatin1(text));
            if (reply == replies.constEnd())
                return;
            QTimer::singleShot(0, &rig.commandSocket,
                               [this, r = reply->toLatin1()] { rig.commandSocket.deliver(r); });
        };
    }

    // Connects and waits for the outcome.
    bool connectNow(int boundMs = 6000)
    {
        QSignalSpy finished(&rig.connection, &ControllerConnection::connectFinished);
        EXPECT_TRUE(rig.connection.Connect("127.0.0.1", 502, 10000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return finished.size() == 1; }, boundMs));
        return !finished.isEmpty() && finished[0][0].toBool();
    }

    QStringList messages() const { return rig.prompter.messageTexts(); }

    LinkRig<FakeLinkSocket> rig;
    QMap<QString, QString> replies = {
        {"19!controller", "Ondrix-77"}, {"19!getnetid", "1"}, {"19!getfwver", "300"}};
    QStringList commands;
};

TEST_F(ControllerConnectionTest, ConnectsAndBuildsTheEmptyTables)
{
    QSignalSpy cleared(&rig.connection, &ControllerConnection::eventLogCleared);
    ASSERT_TRUE(connectNow());
    EXPECT_EQ(rig.modbusSocket.remotePort(), 502);
    EXPECT_EQ(rig.commandSocket.remotePort(), 10000);
    EXPECT_EQ(rig.commandSocket.remoteHost(), "127.0.0.1");
    EXPECT_EQ(commands, (QStringList{"19!controller", "19!getnetid", "19!getfwver"}));
    const NodeConfig &real = rig.station.ConfigReal;
    EXPECT_EQ(real.Controller, "Ondrix-77");
    EXPECT_EQ(real.NetID, 1);
    EXPECT_EQ(real.ControllerFWVersion, 300);
    EXPECT_EQ(real.TotalSlot, 8);
    EXPECT_EQ(rig.tables.table(MonitorTable::IOMSummary).rowCount(), 8);
    EXPECT_EQ(rig.sink.statuses.first(), "Connecting with Ondrix-40....");
    EXPECT_TRUE(rig.sink.statuses.last().endsWith(" Successfully connect with Ondrix-40."));
    EXPECT_EQ(rig.sink.logs, QStringList{rig.sink.statuses.last()});
    EXPECT_EQ(cleared.size(), 1);
    EXPECT_TRUE(rig.prompter.records.isEmpty());
    EXPECT_EQ(rig.connection.phase(), LinkPhase::Connected);
}

// Failures of the command-channel steps and of the version check: the
// status text, the message box text, and what was asked before giving up.
TEST_F(ControllerConnectionTest, ConnectFailuresAndTheirTexts)
{
    const struct {
        const char *name;
        QString command;
        QString reply;
        QString status;
        QString box;
        int minMs;
    } rows[] = {
        {"firmware 199", "19!getfwver", "199", "Fail to connect with Ondrix-40",
         "Fail to connect with Ondrix-40", 0},
        {"name refused", "19!controller", "-1", "Fail to get controller name.",
         "Fail to get controller name.", 200},
        {"net ID refused", "19!getnetid", "-1", "Fail to get Modbus Net ID.", "Fail to get Modbus Net ID.",
         200},
        // 300 would go out as unit identifier 44.
        {"net ID 300", "19!getnetid", "300", "Fail to get Modbus Net ID.", "Fail to get Modbus Net ID.", 200},
        {"net ID 0", "19!getnetid", "0", "Fail to get Modbus Net ID.", "Fail to get Modbus Net ID.", 200},
        {"net ID -5", "19!getnetid", "-5", "Fail to get Modbus Net ID.", "Fail to get Modbus Net ID.", 200},
        {"version refused", "19!getfwver", "-1", "Fail to get MCU firmware version.",
         "Fail to get MCU firmware version. Please update the MCU FW to v3.00 or later.", 300},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        rig.connection.Disconnect();
        rig.prompter.records.clear();
        rig.sink.statuses.clear();
        const QString kept = replies[row.command];
        replies[row.command] = row.reply;
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(connectNow());
        EXPECT_GE(clock.elapsed(), row.minMs);
        replies[row.command] = kept;
        // The failure text reaches the status line once, after its box.
        EXPECT_EQ(rig.sink.statuses, (QStringList{"Connecting with Ondrix-40....", row.status}));
        EXPECT_EQ(messages(), QStringList{row.box});
        EXPECT_EQ(rig.prompter.records[0].title, "Error");
        EXPECT_FALSE(rig.modbusSocket.isConnected());
        EXPECT_FALSE(rig.commandSocket.isConnected());
        EXPECT_TRUE(rig.sink.logs.isEmpty());
        EXPECT_EQ(rig.connection.phase(), LinkPhase::Offline);
    }
}

// The version reply comes last and decides: 200 is enough, whatever the name.
TEST_F(ControllerConnectionTest, FirmwareTwoHundredConnectsWhateverTheName)
{
    replies["19!getfwver"] = "200";
    replies["19!controller"] = "Other-1";
    EXPECT_TRUE(connectNow());
    EXPECT_EQ(rig.station.ConfigReal.Controller, "Other-1");
    EXPECT_EQ(rig.station.ConfigReal.ControllerSupported, kTrue);
}

// Each reply comes in two TCP segments ("Ond" + "rix-77", "3" + "00"): the
// pieces are one reply, not two.
TEST_F(ControllerConnectionTest, RepliesInPiecesAreJoined)
{
    rig.commandSocket.onSend = [this](const QByteArray &text) {
        commands << QString::fromLatin1(text);
        const QByteArray reply = replies.value(QString::fromLatin1(text)).toLatin1();
        const qsizetype half = std::max<qsizetype>(1, reply.size() / 2);
        QTimer::singleShot(0, &rig.commandSocket,
                           [this, r = reply.left(half)] { rig.commandSocket.deliver(r); });
        QTimer::singleShot(1, &rig.commandSocket,
                           [this, r = reply.mid(half)] { rig.commandSocket.deliver(r); });
    };
    replies["19!getnetid"] = "12";
    ASSERT_TRUE(connectNow());
    EXPECT_EQ(rig.station.ConfigReal.Controller, "Ondrix-77");
    EXPECT_EQ(rig.station.ConfigReal.NetID, 12);
    EXPECT_EQ(rig.station.ConfigReal.ControllerFWVersion, 300);
}

TEST_F(ControllerConnectionTest, AVersionThatIsNoNumberShowsTheConversionFailure)
{
    replies["19!getfwver"] = "v3";
    EXPECT_FALSE(connectNow());
    const QStringList texts = messages();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[0].contains("v3"));
    EXPECT_EQ(texts[1], "Fail to get MCU firmware version. Please update the MCU FW to v3.00 or later.");
}

// Nobody listens: after 3.5 s the connect gives up and the command channel
// is never tried.
TEST_F(ControllerConnectionTest, NoListenerGivesUpAfterThreeAndAHalfSeconds)
{
    rig.modbusSocket.acceptConnections = false;
    QElapsedTimer clock;
    clock.start();
    const double cpuBefore = cpuSeconds();
    EXPECT_FALSE(connectNow());
    EXPECT_GE(clock.elapsed(), 3500);
    EXPECT_LT(clock.elapsed(), 5000);
    // The wait does not spin.
    EXPECT_LT(cpuSeconds() - cpuBefore, 0.25 * double(clock.elapsed()) / 1000);
    EXPECT_EQ(rig.commandSocket.connectAttempts, 0);
    EXPECT_TRUE(commands.isEmpty());
    EXPECT_EQ(messages(), QStringList{"Fail to connect with Ondrix-40"});
    EXPECT_EQ(rig.sink.statuses.last(), "Fail to connect with Ondrix-40");
}

// A Modbus socket error while the connect waits ends the connect at once:
// its own text in the one box, the connect's failure text in the status
// line, and no Disconnect, since no connection existed.
TEST_F(ControllerConnectionTest, ASocketErrorDuringTheConnectWaitEndsItAtOnceWithOneBox)
{
    const struct {
        const char *name;
        QString silentCommand; // empty: the Modbus socket never connects
    } rows[] = {
        {"socket wait", ""},
        {"name wait", "19!controller"},
        {"version wait", "19!getfwver"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        rig.prompter.records.clear();
        rig.modbusSocket.acceptConnections = !row.silentCommand.isEmpty();
        const QString kept = replies.take(row.silentCommand);
        commands.clear();
        QSignalSpy finished(&rig.connection, &ControllerConnection::connectFinished);
        QSignalSpy disconnected(&rig.connection, &ControllerConnection::disconnected);
        const int attempts = rig.modbusSocket.connectAttempts;
        ASSERT_TRUE(rig.connection.Connect("127.0.0.1"));
        if (row.silentCommand.isEmpty())
            ASSERT_TRUE(QTest::qWaitFor([&] { return rig.modbusSocket.connectAttempts > attempts; }, 1000));
        else
            ASSERT_TRUE(QTest::qWaitFor([&] { return commands.contains(row.silentCommand); }, 1000));
        rig.modbusSocket.fail("Connection refused");
        if (!kept.isEmpty())
            replies[row.silentCommand] = kept;
        ASSERT_EQ(finished.size(), 1); // at once, not after the step's limit
        EXPECT_FALSE(finished[0][0].toBool());
        EXPECT_EQ(disconnected.size(), 0);
        EXPECT_EQ(messages(), QStringList{"Connection refused"});
        EXPECT_EQ(rig.sink.statuses.last(), "Fail to connect with Ondrix-40");
        EXPECT_FALSE(rig.sink.statuses.contains("Disconnect with Ondrix-40"));
        EXPECT_EQ(rig.connection.phase(), LinkPhase::Offline);
        EXPECT_FALSE(rig.runner.isRunning());
        EXPECT_FALSE(rig.commandSocket.isConnected());
        if (row.silentCommand.isEmpty()) {
            EXPECT_EQ(rig.commandSocket.connectAttempts, 0);
        }
    }
}

// A Disconnect while a sequence waits for an answer ends the sequence:
// nothing more is sent, and the late answer is not stored into the reset
// model.
TEST_F(ControllerConnectionTest, ADisconnectWhileASequenceWaitsEndsItCleanly)
{
    ASSERT_TRUE(connectNow());
    Plan plan;
    plan.steps.push_back(modbusStep(readRequest(4, 0x8020, 2), 0x8020, 500));
    plan.steps.push_back(modbusStep(readRequest(4, 0x8100, 8), 0x8100, 500));
    QSignalSpy finished(&rig.runner, &StepRunner::finished);
    ASSERT_TRUE(rig.runner.start(plan));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.modbusSocket.sent.size() == 1; }, 1000));
    const QByteArray request = rig.modbusSocket.sent[0];

    rig.connection.Disconnect();
    ASSERT_EQ(finished.size(), 1);
    EXPECT_TRUE(finished[0][0].value<PlanResult>().aborted);
    QByteArray late = answer("01 04 04 012C 0064");
    late.replace(0, 2, request.left(2));
    rig.modbusSocket.deliver(late);
    QTest::qWait(50);
    EXPECT_EQ(rig.modbusSocket.sent.size(), 1);
    EXPECT_EQ(rig.station.ConfigReal.MCUVersion, 0);
    EXPECT_EQ(rig.sink.statuses.last(), "Disconnect with Ondrix-40");
    EXPECT_EQ(rig.connection.phase(), LinkPhase::Offline);
}

// A socket dropped by the controller during a wait ends the sequence too.
TEST_F(ControllerConnectionTest, ADroppedSocketDuringAWaitEndsTheSequence)
{
    ASSERT_TRUE(connectNow());
    Plan plan;
    plan.steps.push_back(modbusStep(readRequest(4, 0x8020, 2), 0x8020, 2000));
    plan.steps.push_back(modbusStep(readRequest(4, 0x8100, 8), 0x8100, 500));
    PlanResult result;
    QTimer::singleShot(50, &rig.modbusSocket, [this] { rig.modbusSocket.dropConnection(); });
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(rig.run(plan, &result));
    EXPECT_LT(clock.elapsed(), 1500);
    EXPECT_TRUE(result.aborted);
    EXPECT_EQ(rig.modbusSocket.sent.size(), 1);
    EXPECT_FALSE(rig.modbus.isBusy());
    // The supervision finds the dropped socket and disconnects.
    rig.supervisor.start();
    rig.supervisor.tick();
    EXPECT_EQ(rig.connection.phase(), LinkPhase::Offline);
    EXPECT_FALSE(rig.supervisor.isRunning());
}

TEST_F(ControllerConnectionTest, SetNetIdAcceptsOnlyConfirmedValuesFromOneTo247)
{
    ASSERT_TRUE(connectNow());
    const struct {
        QString entered;
        QString reply;
        bool ok;
        int netId;
    } rows[] = {
        {"5", "5", true, 5},   {"247", "247", true, 247}, {"0", "0", false, 5},
        {"9", "-3", false, 5}, {"248", "248", false, 5},  {"9", "-1", false, 5},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.reply.toStdString());
        rig.station.ConfigReal.NetID = 5;
        replies["19!setnetid " + row.entered] = row.reply;
        QSignalSpy done(&rig.connection, &ControllerConnection::setNetIdFinished);
        QElapsedTimer clock;
        clock.start();
        ASSERT_TRUE(rig.connection.SetNetID(row.entered));
        ASSERT_TRUE(QTest::qWaitFor([&] { return done.size() == 1; }, 1000));
        EXPECT_EQ(done[0][0].toBool(), row.ok);
        EXPECT_EQ(done[0][1].toString(), QString::number(row.netId));
        EXPECT_EQ(rig.station.ConfigReal.NetID, row.netId);
        EXPECT_EQ(commands.last(), "19!setnetid " + row.entered);
        const QString suffix = row.ok ? " Set Modbus Net ID OK!!" : " Set Modbus Net ID error!!";
        EXPECT_TRUE(rig.sink.statuses.last().endsWith(suffix));
        EXPECT_EQ(rig.sink.logs.last(), rig.sink.statuses.last());
        if (!row.ok) {
            EXPECT_GE(clock.elapsed(), 190);
        }
        rig.command.setTag("-1");
    }
    rig.connection.Disconnect();
    EXPECT_FALSE(rig.connection.SetNetID("5"));
}

TEST(NetIdRules, SetNetIdSendsTheNumericValue)
{
    const struct {
        QString text;
        QString argument;
    } rows[] = {
        {"", "0"}, {"0", "0"}, {"1", "1"}, {"247", "247"}, {"248", "248"}, {"012", "12"}, {"-4", "-4"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(setNetIdArgument(row.text), row.argument) << row.text.toStdString();
}

} // namespace

namespace
{

// The command socket closes while the connect waits for a reply: the
// connect ends at once with the failure of the step that waited.
TEST_F(ControllerConnectionTest, ACommandSocketClosedUnderAWaitFailsThatStep)
{
    const struct {
        QString command;
        QString status;
        int waitMs; // the step's limit, which it does not wait out
    } rows[] = {
        {"19!controller", "Fail to get controller name.", ControllerConnection::kNameWaitMs},
        {"19!getfwver", "Fail to get MCU firmware version.", ControllerConnection::kFwVersionWaitMs},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.command.toStdString());
        rig.prompter.records.clear();
        rig.commandSocket.onSend = [&](const QByteArray &text) {
            if (text == row.command.toLatin1()) {
                QTimer::singleShot(0, &rig.commandSocket, [this] { rig.commandSocket.dropConnection(); });
                return;
            }
            QTimer::singleShot(
                0, &rig.commandSocket,
                [this, r = replies[QString::fromLatin1(text)].toLatin1()] { rig.commandSocket.deliver(r); });
        };
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(connectNow());
        EXPECT_LT(clock.elapsed(), row.waitMs);
        EXPECT_EQ(rig.sink.statuses.last(), row.status);
        EXPECT_EQ(rig.prompter.records.size(), 1);
        EXPECT_FALSE(rig.modbusSocket.isConnected());
        EXPECT_EQ(rig.connection.phase(), LinkPhase::Offline);
    }
}

} // namespace

namespace
{

// A command channel on a fake socket with a trace; a delivered text is one
// TCP segment.
struct ChannelRig {
    Station station;
    ScriptedPrompter prompter;
    FakeLinkSocket socket;
    RecordingTrafficTrace trace;
    CommandChannel channel{socket, station, prompter};

    ChannelRig()
    {
        channel.setTrace(&trace);
        socket.setConnected(true);
    }
    // Waits until the channel has taken a reply (its quiet gap has passed).
    bool waitForReply(int boundMs = 1000)
    {
        QSignalSpy taken(&channel, &CommandChannel::replyTaken);
        return taken.wait(boundMs);
    }
    QStringList notes() const
    {
        QStringList out;
        for (const TraceRecord &r : trace.records)
            if (!r.note.isEmpty())
                out << r.note;
        return out;
    }
};

// The command channel's reply handler: what each awaited command stores,
// and which replies leave the Tag so that the waiting side times out.
TEST(CommandChannelReplies, StoreByTagAndLeaveRefusedRepliesToTheTimeOut)
{
    const struct {
        const char *tag;
        QByteArray reply;
        const char *tagAfter;
        QString controller;
        int supported;
        int netId;
        int version;
        QString box;
    } rows[] = {
        {"Controller", "Ondrix-77", "-1", "Ondrix-77", kTrue, 9, 250, ""},
        {"Controller", "Ondrix-77 ", "-1", "Ondrix-77 ", kFalse, 9, 250, ""},
        {"Controller", "-1", "Controller", "old", kTrue, 9, 250, ""},
        {"GetNetID", "12", "-1", "old", kTrue, 12, 250, ""},
        {"GetNetID", "247", "-1", "old", kTrue, 247, 250, ""},
        {"GetNetID", "-1", "GetNetID", "old", kTrue, 9, 250, ""},
        // A unit identifier outside 1..247 is refused as by "Set".
        {"GetNetID", "0", "GetNetID", "old", kTrue, 9, 250, ""},
        {"GetNetID", "-5", "GetNetID", "old", kTrue, 9, 250, ""},
        {"GetNetID", "248", "GetNetID", "old", kTrue, 9, 250, ""},
        {"GetNetID", "300", "GetNetID", "old", kTrue, 9, 250, ""},
        {"GetNetID", "net", "GetNetID", "old", kTrue, 9, 250, "Reply is not a number: \"net\""},
        // Control characters of the controller reach no text raw.
        {"GetNetID", QByteArray("\x1b[2J\0x\x9b", 7), "GetNetID", "old", kTrue, 9, 250,
         "Reply is not a number: \"\\x1B[2J\\x00x\\x9B\""},
        {"GetFWVer", "199", "-1", "old", kFalse, 9, 199, ""},
        {"GetFWVer", "200", "-1", "old", kTrue, 9, 200, ""},
        {"GetFWVer", "40000", "GetFWVer", "old", kTrue, 9, 250, "Overflow"},
        {"SetNetID", "247", "-1", "old", kTrue, 247, 250, ""},
        {"SetNetID", "248", "SetNetID", "old", kTrue, 9, 250, ""},
        {"SetNetID", "0", "SetNetID", "old", kTrue, 9, 250, ""},
        {"SetNetID", "-1", "SetNetID", "old", kTrue, 9, 250, ""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.tag) + " <- " + row.reply.toStdString());
        ChannelRig rig;
        NodeConfig &real = rig.station.ConfigReal;
        real.Controller = "old";
        real.ControllerSupported = kTrue;
        real.NetID = 9;
        real.ControllerFWVersion = 250;
        rig.socket.setTag(row.tag);
        rig.socket.deliver(row.reply);
        ASSERT_TRUE(rig.waitForReply());
        EXPECT_EQ(rig.socket.Tag(), row.tagAfter);
        EXPECT_EQ(real.Controller, row.controller);
        EXPECT_EQ(real.ControllerSupported, row.supported);
        EXPECT_EQ(real.NetID, row.netId);
        EXPECT_EQ(real.ControllerFWVersion, row.version);
        EXPECT_EQ(rig.prompter.messageTexts(), row.box.isEmpty() ? QStringList{} : QStringList{row.box});
        if (!row.box.isEmpty()) {
            EXPECT_EQ(rig.prompter.records[0].title, "Error");
        }
    }
}

// A reply that TCP delivers in pieces is one reply: the pieces are joined
// until the channel has been quiet for the reply gap.
TEST(CommandChannelReplies, AReplyInPiecesIsJoined)
{
    ChannelRig rig;
    rig.socket.setTag("Controller");
    rig.socket.deliver("Ond");
    rig.socket.deliver("rix-");
    QTimer::singleShot(2, &rig.socket, [&] { rig.socket.deliver("77"); });
    ASSERT_TRUE(rig.waitForReply());
    EXPECT_EQ(rig.station.ConfigReal.Controller, "Ondrix-77");
    EXPECT_EQ(rig.station.ConfigReal.ControllerSupported, kTrue);
    EXPECT_EQ(rig.socket.Tag(), "-1");
}

// What arrives while no command waits is read and traced, and is not taken
// for the next reply.
TEST(CommandChannelReplies, ATextArrivingWhileIdleIsDiscardedAndTraced)
{
    ChannelRig rig;
    rig.socket.setTag("-1");
    rig.socket.deliver("MCU log: partner live\r\n");
    EXPECT_TRUE(rig.station.ConfigReal.Controller.isEmpty());
    ASSERT_EQ(rig.trace.records.size(), 1);
    EXPECT_EQ(rig.trace.records[0].bytes, "MCU log: partner live\r\n");
    EXPECT_EQ(rig.trace.records[0].note, "no command waits, discarded");
    EXPECT_TRUE(rig.socket.receive().isEmpty());

    ASSERT_TRUE(rig.channel.sendCommand("Controller", "19!controller"));
    rig.socket.deliver("Ondrix-77");
    ASSERT_TRUE(rig.waitForReply());
    EXPECT_EQ(rig.station.ConfigReal.Controller, "Ondrix-77");
    EXPECT_EQ(rig.socket.Tag(), "-1");
}

// A reply longer than any reply of the protocol is refused (the waiting side
// times out) and only its first bytes are kept while it arrives.
TEST(CommandChannelReplies, AReplyLongerThanAnyReplyIsRefused)
{
    ChannelRig rig;
    rig.socket.setTag("Controller");
    rig.socket.deliver(QByteArray(CommandChannel::kMaxReplyBytes - 4, 'A'));
    for (int i = 0; i < 100; ++i)
        rig.socket.deliver(QByteArray(10000, 'B'));
    ASSERT_TRUE(rig.waitForReply());
    EXPECT_EQ(rig.socket.Tag(), "Controller");
    EXPECT_TRUE(rig.station.ConfigReal.Controller.isEmpty());
    EXPECT_TRUE(rig.notes().contains(QStringLiteral("reply of 1000060 bytes refused: longer than any reply")))
        << rig.notes().join('|').toStdString();

    // A reply of the longest length the protocol allows is taken.
    rig.socket.deliver(QByteArray(CommandChannel::kMaxReplyBytes, 'C'));
    ASSERT_TRUE(rig.waitForReply());
    EXPECT_EQ(rig.station.ConfigReal.Controller, QString(CommandChannel::kMaxReplyBytes, 'C'));
    EXPECT_EQ(rig.socket.Tag(), "-1");
}

// The waiting side's limit takes a reply that began in time at once.
TEST(CommandChannelReplies, AReplyCutByTheWaitLimitIsTakenAsItStands)
{
    ChannelRig rig;
    rig.channel.setReplyGapMs(60000);
    rig.socket.setTag("GetFWVer");
    rig.socket.deliver("30");
    EXPECT_TRUE(rig.channel.replyPending());
    rig.channel.takeReplyNow();
    EXPECT_FALSE(rig.channel.replyPending());
    EXPECT_EQ(rig.station.ConfigReal.ControllerFWVersion, 30);
    EXPECT_EQ(rig.socket.Tag(), "-1");
}

} // namespace
