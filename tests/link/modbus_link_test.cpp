/*
 * Checks a Modbus link run over fake sockets inside a LinkRig. It covers request frames,
 * transaction identifiers, how arriving bytes are joined into answers and matched to the request
 * in flight, the outcome a waiting sender reads, and what the Tag shows. It also covers the shared
 * traffic trace and how the poller and supervisor hold back while another sender's request is in
 * flight. Answers are queued with QTimer::singleShot on the socket, so they arrive through the
 * event loop after send() has returned, as from a real connection.
 */
#include "link/output_writes.h"
#include "link_rig.h"
#include "response_frames.h"
#include "support/fake_link_socket.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

using namespace ondrix;
using namespace ondrix::test;

namespace
{

// Reads the first two bytes of a frame as a big-endian transaction identifier; bytes 12 34 give
// 0x1234.
uint16_t transactionOf(const QByteArray &frame)
{
    return uint16_t(uint8_t(frame[0]) << 8 | uint8_t(frame[1]));
}

// Each test gets a fresh rig, so identifiers, Tags, sent frames and prompts start empty.
class ModbusLinkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both fake sockets start connected; the no-connection test shows that output writes send
        // nothing once the Modbus socket is down.
        rig.modbusSocket.setConnected(true);
        rig.commandSocket.setConnected(true);
        // Both links write to one trace, so records keep the order in which frames went out and
        // came in across the two channels.
        rig.modbus.setTrace(&trace);
        rig.command.setTrace(&trace);
    }

    // The controller answers each request with `answerOf(request)` after
    // `delayMs`, echoing the transaction identifier unless `zeroIds`.
    void answerWith(std::function<QByteArray(const QByteArray &)> answerOf, int delayMs = 0)
    {
        // Replaces any earlier onSend, so each call decides the reply to every later request.
        rig.modbusSocket.onSend = [this, answerOf, delayMs](const QByteArray &request) {
            QByteArray reply = answerOf(request);
            // An empty reply leaves the request unanswered; the "no answer" row relies on this to
            // reach NoResponse.
            if (reply.isEmpty())
                return;
            // zeroIds is read when each request goes out, not when answerWith is called, so
            // setting it before or after gives the same result.
            if (!zeroIds) {
                reply[0] = request[0];
                reply[1] = request[1];
            }
            // Even a delay of 0 delivers from the event loop, after send() has returned and the
            // wait has begun.
            QTimer::singleShot(delayMs, &rig.modbusSocket,
                               [this, reply] { rig.modbusSocket.deliver(reply); });
        };
    }

    LinkRig<FakeLinkSocket> rig;
    RecordingTrafficTrace trace;
    bool zeroIds = false;
};

// How a wait reads the Tag: a decimal number, with blanks around it, and
// anything else (empty, not a number, too large) as 0.
TEST(TagNumber, ReadsTheTagAsTheWaitsDo)
{
    // Rows cover a sign, leading zeros, blanks and int32 limits; "2147483648" is one past
    // INT32_MAX and reads as 0.
    const struct {
        const char *tag;
        int32_t value;
    } rows[] = {
        {"0", 0},           {"-1", -1},     {"32768", 32768},          {"0012", 12},
        {" 7 ", 7},         {"+5", 5},      {"1234567890", 1234567890}, {"", 0},
        {"-", 0},           {"12a", 0},     {"2147483648", 0},          {"-0", 0},
        {"999999999", 999999999},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(tagNumber(QString::fromLatin1(row.tag)), row.value);
    }
    // 0 and -1 are the values an ended wait leaves; 33024, any other number, reads as NoResponse.
    EXPECT_EQ(outcomeFromTag(" 0"), WaitOutcome::Stored);
    EXPECT_EQ(outcomeFromTag("-1"), WaitOutcome::ErrorResponse);
    EXPECT_EQ(outcomeFromTag("33024"), WaitOutcome::NoResponse);
}

TEST_F(ModbusLinkTest, RequestFramesByteForByte)
{
    // NetID 5 becomes the unit byte 05 of each frame.
    rig.station.ConfigReal.NetID = 5;
    const struct {
        const char *name;
        ModbusRequest request;
        // The bytes after the identifier: protocol identifier 0000, a length that counts the unit
        // byte and the rest, then unit, function and data. The command block's 000D is 1+1+2+2+1+6
        // = 13.
        const char *afterTransaction;
    } rows[] = {
        {"MCU name read", readRequest(4, 0x8000, 2), "0000 0006 05 04 8000 0002"},
        {"DI read", readRequest(2, 0, 256), "0000 0006 05 02 0000 0100"},
        {"command block", writeRegistersRequest(0x8000, {0x0001, 0x0003, 0x0002}),
         "0000 000D 05 10 8000 0003 06 0001 0003 0002"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        rig.modbusSocket.sent.clear();
        ASSERT_TRUE(rig.modbus.send(row.request, 1, 100));
        ASSERT_EQ(rig.modbusSocket.sent.size(), 1);
        // mid(2) skips the identifier, because it changes with every send.
        EXPECT_EQ(rig.modbusSocket.sent[0].mid(2), hex(row.afterTransaction));
        // Clears the request in flight so that each row's send starts from the same idle state.
        rig.modbus.reset();
    }
}

// Single output writes: the frame after its transaction identifier, and no
// kind in the Tag.
TEST_F(ModbusLinkTest, OutputWriteFramesByteForByte)
{
    const struct {
        const char *name;
        std::function<void(LinkRig<FakeLinkSocket> &)> write;
        const char *afterTransaction;
    } rows[] = {
        {"AO address 17 to raw 0x1234",
         [](auto &r) { ModbusSetAOValue(r.modbus, r.prompter, 17, 4.66f, 50); }, "0000 0006 01 06 0011 1234"},
        {"DO address 34 on", [](auto &r) { ModbusSetDOValue(r.modbus, 34, 255); },
         "0000 0006 01 05 0022 FF00"},
        {"DO address 34 off", [](auto &r) { ModbusSetDOValue(r.modbus, 34, 0); },
         "0000 0006 01 05 0022 0000"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        rig.modbusSocket.sent.clear();
        // A kind set beforehand must still be in the Tag after the write, showing that writes put
        // no kind there.
        rig.modbusSocket.setTag("33024");
        row.write(rig);
        ASSERT_EQ(rig.modbusSocket.sent.size(), 1);
        // Writes also carry a non-zero identifier, so their echoes can be matched.
        EXPECT_NE(transactionOf(rig.modbusSocket.sent[0]), 0);
        EXPECT_EQ(rig.modbusSocket.sent[0].mid(2), hex(row.afterTransaction));
        EXPECT_EQ(rig.modbus.tag(), "33024");
    }
    EXPECT_TRUE(rig.prompter.records.isEmpty());
}

TEST_F(ModbusLinkTest, OutputWritesSendNothingWhenNotConnectedOrNotConvertible)
{
    // NaN cannot be turned into a raw value, so the user sees an "Overflow" error.
    ModbusSetAOValue(rig.modbus, rig.prompter, 17, std::numeric_limits<float>::quiet_NaN(), 50);
    ASSERT_EQ(rig.prompter.records.size(), 1);
    EXPECT_EQ(rig.prompter.records[0].title, "Error");
    EXPECT_EQ(rig.prompter.records[0].text, "Overflow");

    // With the Modbus socket down, neither write sends a frame, and no second prompt appears: the
    // count stays at 1.
    rig.modbusSocket.setConnected(false);
    ModbusSetAOValue(rig.modbus, rig.prompter, 17, 4.66f, 50);
    ModbusSetDOValue(rig.modbus, 34, 255);
    EXPECT_TRUE(rig.modbusSocket.sent.isEmpty());
    EXPECT_EQ(rig.prompter.records.size(), 1);
}

TEST_F(ModbusLinkTest, TransactionIdentifiersVaryAndAreNeverZero)
{
    // Three sends in a row must use three different identifiers, none of them 0.
    for (int k = 0; k < 3; ++k)
        rig.modbus.send(readRequest(4, 0x8000, 2), 0x8000, 10);
    ASSERT_EQ(rig.modbusSocket.sent.size(), 3);
    QSet<uint16_t> ids;
    for (const QByteArray &f : rig.modbusSocket.sent) {
        EXPECT_NE(transactionOf(f), 0);
        ids.insert(transactionOf(f));
    }
    EXPECT_EQ(ids.size(), 3);

    // After 0xFFFF the identifiers start again at 1.
    for (int k = 0; k < 0x10000 && rig.modbus.nextTransactionId() != 0xFFFF; ++k)
        rig.modbus.send(readRequest(4, 0x8000, 2), 0x8000, 10);
    ASSERT_EQ(rig.modbus.nextTransactionId(), 0xFFFF);
    // 0xFFFF is still used; the counter then skips 0 and moves to 1.
    rig.modbus.send(readRequest(4, 0x8000, 2), 0x8000, 10);
    EXPECT_EQ(transactionOf(rig.modbusSocket.sent.last()), 0xFFFF);
    EXPECT_EQ(rig.modbus.nextTransactionId(), 1);
}

TEST_F(ModbusLinkTest, AnAnswerInOneBytePiecesIsJoinedAndStored)
{
    // Each byte of the answer is delivered k ms after the request, so the link must buffer pieces
    // until the frame is whole.
    rig.modbusSocket.onSend = [this](const QByteArray &request) {
        QByteArray reply = answer("01 04 04 1001 0000");
        reply[0] = request[0];
        reply[1] = request[1];
        for (int k = 0; k < reply.size(); ++k)
            QTimer::singleShot(k, &rig.modbusSocket,
                               [this, b = reply.mid(k, 1)] { rig.modbusSocket.deliver(b); });
    };
    EXPECT_EQ(rig.request(readRequest(4, 0x8000, 2), 0x8000), WaitOutcome::Stored);
    EXPECT_EQ(rig.station.ConfigReal.MCU[0], "QCU-XTCP");
}

TEST_F(ModbusLinkTest, BytesBeyondOneAnswerAreKeptForTheNextRequest)
{
    // The first answer arrives together with the first half of the second.
    QByteArray second;
    // The reply depends on whether this is the first or the second request sent.
    rig.modbusSocket.onSend = [&](const QByteArray &request) {
        const uint16_t tid = transactionOf(request);
        if (rig.modbusSocket.sent.size() == 1) {
            // The second answer is built with tid + 1, the identifier the next request is expected
            // to carry.
            second = answer("01 04 10 0020 0020 0020 0020 0020 0020 0020 0020", tid + 1);
            const QByteArray first = answer("01 04 04 012C 0064", tid);
            // The first delivery joins the whole first answer with the first 10 bytes of the
            // second. The rest comes only after the second request goes out.
            QTimer::singleShot(0, &rig.modbusSocket,
                               [&, first] { rig.modbusSocket.deliver(first + second.left(10)); });
        } else {
            QTimer::singleShot(0, &rig.modbusSocket, [&] { rig.modbusSocket.deliver(second.mid(10)); });
        }
    };
    EXPECT_EQ(rig.request(readRequest(4, 0x8020, 2), 0x8020), WaitOutcome::Stored);
    // 0x012C from the first answer is 300.
    EXPECT_EQ(rig.station.ConfigReal.MCUVersion, 300);
    EXPECT_EQ(rig.request(readRequest(4, 0x8120, 8), 0x8120), WaitOutcome::Stored);
    // The eighth register of the joined second answer, 0x0020, is 32.
    EXPECT_EQ(rig.station.ConfigReal.NMTState[7], 32);
}

// A request given up after its limit may still be answered; that answer is
// never stored as the answer of the next request of the same shape, whether
// the controller echoes transaction identifiers or answers all with 0.
TEST_F(ModbusLinkTest, ALateAnswerIsNeverTakenForTheNextRequest)
{
    for (const bool zero : {false, true}) {
        SCOPED_TRACE(zero ? "identifier 0" : "echoed identifier");
        zeroIds = zero;
        rig.station.ConfigReal.MCUVersion = 0;
        int asked = 0;
        // The first answer comes 150 ms late; the second at once.
        rig.modbusSocket.onSend = [&](const QByteArray &request) {
            ++asked;
            // The late answer holds 7FFF values. If it were taken for the second request,
            // MCUVersion would not be 300.
            QByteArray reply = asked == 1 ? answer("01 04 04 7FFF 7FFF") : answer("01 04 04 012C 0064");
            if (!zeroIds) {
                reply[0] = request[0];
                reply[1] = request[1];
            }
            // The first answer comes at 150 ms, after its 100 ms limit, while the second request
            // is already waiting. The second answer comes at 250 ms, inside its 500 ms limit.
            QTimer::singleShot(asked == 1 ? 150 : 250, &rig.modbusSocket,
                               [this, reply] { rig.modbusSocket.deliver(reply); });
        };
        EXPECT_EQ(rig.request(readRequest(4, 0x8020, 2), 0x8020, 100), WaitOutcome::NoResponse);
        EXPECT_EQ(rig.request(readRequest(4, 0x8020, 2), 0x8020, 500), WaitOutcome::Stored);
        EXPECT_EQ(rig.station.ConfigReal.MCUVersion, 300);
        // Resets the link before the pass that runs with identifiers of 0.
        rig.modbus.reset();
    }
}

TEST_F(ModbusLinkTest, AControllerThatAnswersWithIdentifierZeroIsServed)
{
    zeroIds = true;
    // With zeroIds set, the reply keeps the identifier answer() gave it, yet the request in flight
    // still takes it.
    answerWith([](const QByteArray &) { return answer("01 04 04 1001 0000"); });
    EXPECT_EQ(rig.request(readRequest(4, 0x8000, 2), 0x8000), WaitOutcome::Stored);
    EXPECT_EQ(rig.station.ConfigReal.MCU[0], "QCU-XTCP");
}

// An error answer does not end the wait: the sender learns of it when its
// limit has passed.
TEST_F(ModbusLinkTest, ErrorAndWrongUnitAnswersReportAnErrorAfterTheFullLimit)
{
    // An exception answer (function 0x84) and an answer from unit 2 instead of unit 1 are both
    // refused.
    const struct {
        const char *name;
        QByteArray reply;
    } rows[] = {
        {"exception", answer("01 84 02")},
        {"unit 2", answer("02 04 04 1001 0000")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        answerWith([&](const QByteArray &) { return row.reply; });
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(rig.request(readRequest(4, 0x8000, 2), 0x8000, 200), WaitOutcome::ErrorResponse);
        // 190 rather than 200 leaves room for timer slack against the 200 ms limit.
        EXPECT_GE(clock.elapsed(), 190);
        EXPECT_EQ(rig.modbus.tag(), "-1");
        // Neither refused answer stores anything.
        EXPECT_EQ(rig.station.ConfigReal.MCU[0], "");
    }
}

TEST_F(ModbusLinkTest, AWrongByteCountLeavesTheKindAndTimesOut)
{
    // A read of 256 inputs needs 32 data bytes; this answer gives 31.
    answerWith([](const QByteArray &) { return bitAnswer(1, 2, QByteArray(31, '\xFF')); });
    EXPECT_EQ(rig.request(readRequest(2, 0, 256), RequestKind::Live16, 150), WaitOutcome::NoResponse);
    // The refused frame leaves the kind "1" in the Tag, and the wait times out at 150 ms.
    EXPECT_EQ(rig.modbus.tag(), "1");
    EXPECT_EQ(rig.tables.liveValues().DiLiveState[0], 0);
}

TEST_F(ModbusLinkTest, AnAnswerWithNoRequestInFlightIsDropped)
{
    rig.modbusSocket.setTag("0");
    // Both answers arrive while nothing is waiting. Neither changes the Tag or any table, but each
    // is still traced.
    rig.modbusSocket.deliver(answer("01 04 04 1001 0000", 1));
    rig.modbusSocket.deliver(registerAnswer(1, 3, std::vector<uint16_t>(128, 7), 2));
    EXPECT_EQ(rig.modbus.tag(), "0");
    EXPECT_EQ(rig.station.ConfigReal.MCU[0], "");
    EXPECT_EQ(rig.tables.liveValues().AoLiveRaw[0], 0);
    ASSERT_EQ(trace.records.size(), 2);
    EXPECT_EQ(trace.records[0].note, "no request in flight, dropped");
}

// The echo of an output write arriving while another request waits does
// not touch the kind of that request.
TEST_F(ModbusLinkTest, TheEchoOfAWriteLeavesTheKindOfTheRequestInFlight)
{
    // The write goes out first; the read with kind 0x8000 is then sent and held by the last
    // argument, true.
    ModbusSetDOValue(rig.modbus, 34, 255);
    const QByteArray write = rig.modbusSocket.sent.last();
    ASSERT_TRUE(rig.modbus.send(readRequest(4, 0x8000, 2), 0x8000, 500, true));
    rig.modbusSocket.deliver(write); // the controller echoes the write
    // 32768 is 0x8000, the kind of the held read; the echo leaves it in place.
    EXPECT_EQ(rig.modbus.tag(), "32768");
    QByteArray reply = answer("01 04 04 1001 0000");
    // Gives the answer the identifier of the held read, so it is taken and stored.
    reply.replace(0, 2, rig.modbusSocket.sent.last().left(2));
    rig.modbusSocket.deliver(reply);
    EXPECT_EQ(rig.modbus.tag(), "0");
    // Releases the hold taken by send(..., true).
    rig.modbus.release();

    // With no request in flight the echo turns the Tag into "-1".
    ModbusSetDOValue(rig.modbus, 34, 0);
    rig.modbusSocket.deliver(rig.modbusSocket.sent.last());
    EXPECT_EQ(rig.modbus.tag(), "-1");
}

// Every request ends once, with the outcome its waiting sender reads and
// the frame taken as its answer.
TEST_F(ModbusLinkTest, EveryRequestEndsOnceWithItsOutcome)
{
    // Rows cover storing, both kinds of refusal, a short block and silence.
    const struct {
        const char *name;
        QByteArray reply; // empty: no answer
        WaitOutcome outcome;
    } rows[] = {
        {"stored", answer("01 04 04 1001 0000"), WaitOutcome::Stored},
        {"exception", answer("01 84 02"), WaitOutcome::ErrorResponse},
        {"wrong unit", answer("02 04 04 1001 0000"), WaitOutcome::ErrorResponse},
        // A configuration block of fewer registers than asked is refused at once.
        {"short of its block", answer("01 04 02 1001"), WaitOutcome::ErrorResponse},
        {"no answer", {}, WaitOutcome::NoResponse},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        answerWith([&](const QByteArray &) { return row.reply; });
        // A new spy in each row counts only the end of that row's request.
        QSignalSpy ended(&rig.modbus, &ModbusLink::requestEnded);
        // The identifier the next send will use, read before the request is made.
        const uint16_t tid = rig.modbus.nextTransactionId();
        EXPECT_EQ(rig.request(readRequest(4, 0x8000, 2), 0x8000, 100), row.outcome);
        ASSERT_EQ(ended.size(), 1);
        const auto end = ended[0][0].value<RequestEnd>();
        EXPECT_EQ(end.tid, tid);
        EXPECT_EQ(end.request, readRequest(4, 0x8000, 2));
        EXPECT_EQ(end.kind, std::optional<int32_t>(0x8000));
        EXPECT_EQ(end.outcome, row.outcome);
        // mid(2) skips the identifiers that answerWith overwrote. For "no answer", both sides are
        // empty.
        EXPECT_EQ(end.answer.mid(2), row.reply.mid(2));
    }
}

// A write ends with the echo that carries its own transaction identifier;
// an echo of the same write with another identifier is not its echo.
TEST_F(ModbusLinkTest, AWriteEndsOnlyWithTheEchoOfItsOwnTransaction)
{
    QSignalSpy ended(&rig.modbus, &ModbusLink::requestEnded);
    const uint16_t tid = rig.modbus.nextTransactionId();
    ModbusSetDOValue(rig.modbus, 34, 255);
    QByteArray echo = rig.modbusSocket.sent.last();
    QByteArray other = echo;
    // The same bytes under the next identifier are not this write's echo.
    other[1] = char(other[1] + 1);
    rig.modbusSocket.deliver(other);
    EXPECT_TRUE(ended.isEmpty());
    // Record 0 is the sent write; record 1 is the dropped frame.
    ASSERT_EQ(trace.records.size(), 2);
    EXPECT_EQ(trace.records[1].note, "no request in flight, dropped");

    rig.modbusSocket.deliver(echo);
    ASSERT_EQ(ended.size(), 1);
    const auto end = ended[0][0].value<RequestEnd>();
    EXPECT_EQ(end.tid, tid);
    // Writes carry no kind, and the whole echo, identifier included, is taken as their answer.
    EXPECT_FALSE(end.kind.has_value());
    EXPECT_EQ(end.outcome, WaitOutcome::Stored);
    EXPECT_EQ(end.answer, echo);

    // A refused write ends with its exception answer.
    ModbusSetAOValue(rig.modbus, rig.prompter, 17, 4.66f, 50);
    // 0x86 is the exception form of function 06, the register write the AO write sends.
    QByteArray refused = answer("01 86 04");
    refused.replace(0, 2, rig.modbusSocket.sent.last().left(2));
    rig.modbusSocket.deliver(refused);
    ASSERT_EQ(ended.size(), 2);
    EXPECT_EQ(ended[1][0].value<RequestEnd>().outcome, WaitOutcome::ErrorResponse);
}

TEST_F(ModbusLinkTest, ABusyLinkKeepsTimersFromSending)
{
    // One DI module, so the DI table has rows and a tick at state 0 would send a read.
    rig.station.ConfigReal.ModuleExist[0] = kTrue;
    rig.station.ConfigReal.Module[0] = "Q-5121";
    rig.station.ConfigReal.DIChannel[0] = 32;
    rig.station.ConfigReal.MCUVersion = 300;
    rig.tables.BuildMappingTables(rig.station, 0);
    // A held request keeps the link busy until release().
    ASSERT_TRUE(rig.modbus.send(readRequest(4, 0x8000, 2), 0x8000, 500, true));
    ASSERT_TRUE(rig.modbus.isBusy());
    const auto sentBefore = rig.modbusSocket.sent.size();

    rig.poller.setPollState(0);
    rig.poller.tick(); // DI read
    // The poll state still advances even though no frame went out.
    EXPECT_EQ(rig.poller.PollState(), 1);
    rig.poller.setPollState(6);
    rig.poller.tick(); // status reads
    // The status reads finish asynchronously, so the test waits for state 7.
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.poller.PollState() == 7; }, 1000));
    // With the command Tag already "Controller", the supervisor sends no name query, so only the
    // Modbus side is tested.
    rig.commandSocket.setTag("Controller"); // no name query either
    rig.supervisor.tick();

    EXPECT_EQ(rig.modbusSocket.sent.size(), sentBefore);
    EXPECT_EQ(rig.modbus.tag(), "32768");
    rig.modbus.release();
    EXPECT_FALSE(rig.modbus.isBusy());
    rig.poller.setPollState(0);
    rig.poller.tick();
    EXPECT_EQ(rig.modbusSocket.sent.size(), sentBefore + 1);
    // Once released, the same tick sends its DI read and puts kind "1" in the Tag.
    EXPECT_EQ(rig.modbus.tag(), "1");
}

TEST_F(ModbusLinkTest, TheTraceRecordsEveryFrameBothWaysOnBothChannels)
{
    answerWith([](const QByteArray &) { return answer("01 04 04 1001 0000"); });
    // The command socket answers each command through the event loop.
    rig.commandSocket.onSend = [this](const QByteArray &) {
        QTimer::singleShot(0, &rig.commandSocket, [this] { rig.commandSocket.deliver("Ondrix-77"); });
    };
    EXPECT_EQ(rig.request(readRequest(4, 0x8000, 2), 0x8000), WaitOutcome::Stored);
    rig.command.sendCommand(CommandTag::Controller, "19!controller");
    // The command Tag becomes "-1" once the answer to the name query has arrived.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.command.tag() == "-1"; }, 1000));

    ASSERT_EQ(trace.records.size(), 4);
    EXPECT_EQ(trace.records[0].direction, TraceDirection::Sent);
    EXPECT_EQ(trace.records[0].channel, TraceChannel::Modbus);
    EXPECT_EQ(trace.records[0].bytes, rig.modbusSocket.sent[0]);
    EXPECT_EQ(trace.records[1].direction, TraceDirection::Received);
    // The identifier was overwritten by answerWith, so only the bytes after it are compared.
    EXPECT_EQ(trace.records[1].bytes.mid(2), answer("01 04 04 1001 0000").mid(2));
    EXPECT_EQ(trace.records[2].channel, TraceChannel::Command);
    EXPECT_EQ(trace.records[2].bytes, "19!controller");
    EXPECT_EQ(trace.records[3].direction, TraceDirection::Received);
    EXPECT_EQ(trace.records[3].bytes, "Ondrix-77");
    const QString line = formatTraceLine(trace.records[2]);
    // The formatted line ends with " > ", then 10000, then the record's bytes in hex.
    EXPECT_TRUE(line.endsWith(" > 10000 31 39 21 63 6F 6E 74 72 6F 6C 6C 65 72")) << line.toStdString();
}

// A stream that can no longer be framed is closed, reported and ends in a
// Disconnect.
TEST_F(ModbusLinkTest, AnUnframeableStreamClosesTheLink)
{
    // Counts streamBroken emissions for the single frame the link cannot frame.
    QSignalSpy broken(&rig.modbus, &ModbusLink::streamBroken);
    rig.station.ConfigReal.MCUVersion = 300;
    // This frame arrives with nothing sent; the link must close instead of waiting for more bytes.
    rig.modbusSocket.deliver(hex("0000 0001 0004 01 04 02 0000"));
    ASSERT_EQ(broken.size(), 1);
    EXPECT_FALSE(rig.modbusSocket.isConnected());
    // Both sockets close, not only the Modbus one.
    EXPECT_FALSE(rig.commandSocket.isConnected());
    ASSERT_FALSE(rig.prompter.records.isEmpty());
    EXPECT_EQ(rig.prompter.records[0].title, "Error");
    EXPECT_TRUE(rig.connection.linkWasLost());
    EXPECT_EQ(rig.station.ConfigReal.MCUVersion, 300) << "a lost link keeps the station";
}

} // namespace

namespace
{

// A sequence step that finds an unwaited poll read in flight waits for it
// instead of overwriting its kind: it sends when the read is answered, or
// when the read's own limit has passed; a step whose limit passes first
// reports a timeout.
TEST_F(ModbusLinkTest, AStepWaitsForAPollReadInFlightBeforeSending)
{
    const struct {
        const char *name;
        // -1 makes onSend return without answering the poll read.
        int pollAnswerMs; // -1: the poll read is never answered
        int stepLimitMs;
        WaitOutcome outcome;
        int minMs;
    } rows[] = {
        {"answered poll read", 100, 500, WaitOutcome::Stored, 90},
        {"unanswered poll read", -1, MonitorPoller::kLiveReadLimitMs + 500, WaitOutcome::Stored,
         MonitorPoller::kLiveReadLimitMs},
        {"unanswered poll read, shorter step limit", -1, 300, WaitOutcome::NoResponse, 300},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // reset() and clear() keep each row from seeing the last row's request or frames.
        rig.modbus.reset();
        rig.modbusSocket.sent.clear();
        rig.modbusSocket.onSend = [&](const QByteArray &request) {
            // Byte 7 is the function code; 2 marks the poll's DI read.
            const bool poll = uint8_t(request[7]) == 2;
            if (poll && row.pollAnswerMs < 0)
                return;
            QByteArray reply = poll ? bitAnswer(1, 2, QByteArray(32, '\0')) : answer("01 04 04 1001 0000");
            reply.replace(0, 2, request.left(2));
            QTimer::singleShot(poll ? row.pollAnswerMs : 0, &rig.modbusSocket,
                               [this, reply] { rig.modbusSocket.deliver(reply); });
        };
        // The poll read is sent unwaited, with its own limit, and is left in flight for the step
        // to find.
        ASSERT_TRUE(rig.modbus.send(*MonitorPoller::liveRequest(0), RequestKind::Live16,
                                    MonitorPoller::kLiveReadLimitMs));
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(rig.request(readRequest(4, 0x8000, 2), 0x8000, row.stepLimitMs), row.outcome);
        // minMs is the earliest time the step can have ended: after the poll answer at 100 ms (90
        // leaves room for slack), after the poll read's limit, or after the step's own 300 ms
        // limit.
        EXPECT_GE(clock.elapsed(), row.minMs);
        // The read of the step went out only after the poll read.
        EXPECT_EQ(rig.modbusSocket.sent.size(), row.outcome == WaitOutcome::Stored ? 2 : 1);
    }
}

} // namespace
