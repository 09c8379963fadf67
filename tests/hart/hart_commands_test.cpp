// The HART commands over the controller link, with a fake socket playing the
// controller: what is sent, what is listed, and the link held by the read.
#include "hart/hart_commands.h"
#include "hart/hart_frame.h"
#include "hart/hart_reply_texts.h"
#include "link/link_rig.h"
#include "link/response_frames.h"
#include "model/catalog.h"
#include "support/fake_link_socket.h"

#include <QElapsedTimer>

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace ondrix;
using namespace ondrix::test;

namespace
{

// Ten hex byte pairs separated by spaces. Each send of it adds three lines to the send log, which
// is why two sends give 6 lines and 667 give 2001.
const QString kInitialText = QStringLiteral("FF FF FF FF FF 02 80 00 00 82");

uint16_t transactionOf(const QByteArray &frame)
{
    // Reads the Modbus TCP transaction identifier, high byte first: a frame starting 0x12 0x34
    // gives 0x1234. Each byte is cast to uint8_t first so a byte at or above 0x80 is not
    // sign-extended.
    return uint16_t(uint8_t(frame[0]) << 8 | uint8_t(frame[1]));
}

// The reply block as the controller answers it: 256 registers, the bytes
// two per register from register 5 on, the first byte in the low half.
QByteArray replyAnswer(uint16_t tid, uint16_t status, uint16_t error, const QByteArray &data)
{
    std::vector<uint16_t> regs(256, 0);
    regs[0] = status;
    regs[1] = error;
    // The third register carries the byte count, and registers 3 and 4 stay zero.
    regs[2] = uint16_t(data.size());
    for (qsizetype k = 0; k < data.size(); ++k) {
        // Worked example: data AB CD EF puts 0xCDAB into register 5 and 0x00EF into register 6, so
        // an odd count leaves the last high half zero.
        uint16_t &r = regs[size_t(5 + k / 2)];
        const auto byte = uint16_t(uint8_t(data[k]));
        r = k % 2 == 0 ? uint16_t((r & 0xFF00) | byte) : uint16_t((r & 0x00FF) | byte << 8);
    }
    // The answer carries the read's transaction id, so the link can pair it with that read rather
    // than any other.
    return registerAnswer(1, 4, regs, tid);
}

// Both fake sockets report connected. HartCommands is built over the rig's link, runner, poller,
// station and prompter, so each test drives commands and inspects what the fake Modbus socket
// recorded as sent.
class HartCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        rig.modbusSocket.setConnected(true);
        rig.commandSocket.setConnected(true);
        rig.commandSocket.setTag("-1");
    }

    QByteArray lastSent() const
    {
        // Gives an empty array when nothing has gone out, so callers comparing frames never call
        // last() on an empty list.
        return rig.modbusSocket.sent.isEmpty() ? QByteArray() : rig.modbusSocket.sent.last();
    }

    // Presses Update and waits until its read has gone out; the read frame.
    QByteArray startUpdate(int slot)
    {
        // The count is taken before update() so the wait sees only the read this call triggers;
        // the read may leave later, hence the poll of up to two seconds.
        const qsizetype before = rig.modbusSocket.sent.size();
        EXPECT_TRUE(commands.update(slot));
        EXPECT_TRUE(QTest::qWaitFor([&] { return rig.modbusSocket.sent.size() > before; }, 2000));
        return lastSent();
    }

    // A signal already emitted during the call is in the spy, and wait() would then block for the
    // whole bound; checking isEmpty first avoids that.
    bool waitFinished(QSignalSpy &spy, int boundMs = 3000) { return !spy.isEmpty() || spy.wait(boundMs); }

    LinkRig<FakeLinkSocket> rig;
    // Declared after rig, so the rig's members are constructed before commands is built from them.
    HartCommands commands{rig.modbus, rig.runner, rig.poller, rig.station, rig.prompter};
};

TEST_F(HartCommandsTest, NotConnectedSendsNothingAndSaysSo)
{
    rig.modbusSocket.setConnected(false);
    QSignalSpy updating(&commands, &HartCommands::updatingChanged);
    EXPECT_FALSE(commands.send(0, 0, kInitialText, false));
    EXPECT_FALSE(commands.update(0));
    EXPECT_TRUE(rig.modbusSocket.sent.isEmpty());
    EXPECT_TRUE(commands.sendLog().isEmpty());
    ASSERT_EQ(rig.prompter.records.size(), 2);
    for (const auto &r : rig.prompter.records) {
        EXPECT_EQ(r.title, "Message");
        EXPECT_EQ(r.text, "Not currently connected");
    }
    // Update is enabled again after its box.
    ASSERT_EQ(updating.size(), 2);
    EXPECT_FALSE(updating.at(1).at(0).toBool());
}

TEST_F(HartCommandsTest, ARefusedTextIsNamedAndNothingIsSent)
{
    // The letter O in place of a zero makes one pair unreadable, and the box must quote exactly
    // that pair.
    EXPECT_FALSE(commands.send(0, 0, QStringLiteral("FF FF 02 8O 00"), false));
    EXPECT_TRUE(rig.modbusSocket.sent.isEmpty());
    EXPECT_TRUE(commands.sendLog().isEmpty());
    ASSERT_EQ(rig.prompter.records.size(), 1);
    EXPECT_TRUE(rig.prompter.records[0].text.contains("\"8O\""))
        << rig.prompter.records[0].text.toStdString();
}

TEST_F(HartCommandsTest, SendWritesTheFrameAndLogsItAsSent)
{
    QSignalSpy added(&commands, &HartCommands::sendLinesAdded);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(commands.send(3, 2, kInitialText, false));
        const QByteArray sent = lastSent();
        // The frame as sent carries the link's own transaction identifier.
        EXPECT_NE(transactionOf(sent), 0);
        // Compared from byte 2 on against a frame built with transaction 0, so the two may differ
        // only in the transaction identifier.
        EXPECT_EQ(
            sent.mid(2),
            buildModbusFrame(
                hartSendRequest(3, 2, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0x80, 0x00, 0x00, 0x82}), 0, 1)
                .mid(2));
        const QStringList lines = added.at(round).at(0).toStringList();
        EXPECT_EQ(lines, hartSendLogLines(sent, 10));
        // mid(6) drops the two transaction bytes, which change with each send. Then come protocol
        // 0, length 0x1B = 27 (unit, function, address, count, byte count and 20 data bytes), and
        // the write header: unit 01, function 10, address 0200, 0A registers, 14 bytes.
        EXPECT_EQ(lines[0].mid(6), "00 00 00 1B  --> 01 10 02 00 00 0A 14 40 00 03 02 00 0A ");
    }
    EXPECT_EQ(commands.sendLog().size(), 6);
    // A write sets no kind: nobody waits for its echo.
    EXPECT_TRUE(rig.modbus.tag().isEmpty());
    EXPECT_TRUE(rig.prompter.records.isEmpty());

    QSignalSpy cleared(&commands, &HartCommands::sendLogCleared);
    commands.clearSendLog();
    EXPECT_TRUE(commands.sendLog().isEmpty());
    EXPECT_EQ(cleared.size(), 1);
}

TEST_F(HartCommandsTest, TheSendLogStartsAfreshAbove2000Lines)
{
    QSignalSpy cleared(&commands, &HartCommands::sendLogCleared);
    // 667 sends at three lines each make 2001 lines. Passing 2000 clears nothing yet; the next
    // send clears the log first and then leaves just its own three lines.
    for (int k = 0; k < 667; ++k)
        ASSERT_TRUE(commands.send(0, 0, kInitialText, false));
    EXPECT_EQ(commands.sendLog().size(), 2001);
    EXPECT_TRUE(cleared.isEmpty());
    ASSERT_TRUE(commands.send(0, 0, kInitialText, false));
    EXPECT_EQ(cleared.size(), 1);
    // The new frame stands whole at the top of the fresh log.
    EXPECT_EQ(commands.sendLog().size(), 3);
    EXPECT_TRUE(commands.sendLog()[0].contains(" --> "));
}

TEST_F(HartCommandsTest, UpdateListsTheReplyItRead)
{
    QSignalSpy finished(&commands, &HartCommands::updateFinished);
    QSignalSpy listed(&commands, &HartCommands::receiveLinesChanged);
    const QByteArray read = startUpdate(2);
    EXPECT_EQ(read.mid(2), buildModbusFrame(hartReplyRequest(2), 0, 1).mid(2));
    // The link's tag names the pending read: 12 for slot 2 here, 10 for slot 0 and 15 for slot 5
    // in the tests below.
    EXPECT_EQ(rig.modbus.tag(), "12");
    EXPECT_TRUE(commands.isUpdating());

    // Status 2 with eight data bytes is listed as FINISH, with each byte printed as 0x.. plus a
    // space and an empty line at the end.
    rig.modbusSocket.deliver(replyAnswer(transactionOf(read), 2, 0, QByteArray::fromHex("0680000E0000FE26")));
    ASSERT_TRUE(waitFinished(finished));
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    EXPECT_FALSE(commands.isUpdating());
    const QStringList expected{"Hart ProcessStatus: FINISH", "HART ErrorCode: 0 , No Error",
                               "HART Response Data:", "0x06 0x80 0x00 0x0E 0x00 0x00 0xFE 0x26 ", ""};
    EXPECT_EQ(commands.receiveLines(), expected);
    ASSERT_EQ(listed.size(), 1);
    EXPECT_TRUE(listed.at(0).at(1).toBool()); // data: the last line is selected
    ASSERT_TRUE(commands.lastReply());
    EXPECT_EQ(commands.lastReply()->DataLength, 8);
    EXPECT_TRUE(rig.prompter.records.isEmpty());
}

TEST_F(HartCommandsTest, TheReadHoldsTheLinkUntilItsAnswer)
{
    // A station whose tables all have rows, so the polling cycle and the
    // supervision have something to send.
    NodeConfig &real = rig.station.ConfigReal;
    const char *models[] = {"Q-5330AH", "Q-5120", "Q-5420AH", "Q-5121"};
    for (int s = 0; s < 4; ++s) {
        real.Module[size_t(s)] = QString::fromLatin1(models[s]);
        real.ModuleExist[size_t(s)] = kTrue;
    }
    real.MCUVersion = 300;
    SetChannelCounts(rig.station, 0);
    rig.tables.BuildMappingTables(rig.station, 0);
    // The name query of the supervision is left out (its answer never came).
    rig.commandSocket.setTag("Controller");

    QSignalSpy finished(&commands, &HartCommands::updateFinished);
    const QByteArray read = startUpdate(0);
    const qsizetype sentWithRead = rig.modbusSocket.sent.size();
    // Stepping the poller through states 0 to 6 and ticking the supervisor gives every periodic
    // sender a chance to send; none may do so while the read's tag holds the link.
    for (int state = 0; state <= 6; ++state) {
        rig.poller.setPollState(int16_t(state));
        rig.poller.tick();
    }
    rig.supervisor.tick();
    // The short wait lets any queued send reach the fake socket before the count is compared.
    QTest::qWait(50);
    EXPECT_EQ(rig.modbusSocket.sent.size(), sentWithRead) << "a request went out while the read waited";
    EXPECT_EQ(rig.modbus.tag(), "10");

    rig.modbusSocket.deliver(replyAnswer(transactionOf(read), 2, 0, QByteArray::fromHex("01")));
    ASSERT_TRUE(waitFinished(finished));
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    EXPECT_EQ(commands.receiveLines().value(3), "0x01 ");

    // Once answered, the link is free again for the others.
    QTest::qWait(10);
    // A supervisor tick after the answer must now get a request out, proving the hold was
    // released.
    rig.supervisor.tick();
    EXPECT_GT(rig.modbusSocket.sent.size(), sentWithRead);
}

TEST_F(HartCommandsTest, ASendDuringTheReadLeavesItsKind)
{
    QSignalSpy finished(&commands, &HartCommands::updateFinished);
    const QByteArray read = startUpdate(5);
    ASSERT_TRUE(commands.send(5, 1, kInitialText, true));
    EXPECT_EQ(rig.modbus.tag(), "15");
    // The controller answers in order: the write's echo, then the read.
    rig.modbusSocket.deliver(answer("01 10 0200 000B", transactionOf(lastSent())));
    rig.modbusSocket.deliver(replyAnswer(transactionOf(read), 1, 0, {}));
    ASSERT_TRUE(waitFinished(finished));
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    // Status 1 with no data lists only the status and error lines, without the data heading or the
    // trailing empty line.
    EXPECT_EQ(commands.receiveLines(),
              (QStringList{"Hart ProcessStatus: PROCESSING", "HART ErrorCode: 0 , No Error"}));
}

// A read that gets no reply empties the list and says why: the reply of an
// earlier read (perhaps of another slot) must not stand under this one.
TEST_F(HartCommandsTest, AnUnansweredOrRefusedReadClearsTheListAndSaysSo)
{
    QSignalSpy finished(&commands, &HartCommands::updateFinished);
    QByteArray read = startUpdate(3);
    rig.modbusSocket.deliver(replyAnswer(transactionOf(read), 2, 0, QByteArray::fromHex("AB")));
    ASSERT_TRUE(waitFinished(finished));
    ASSERT_EQ(commands.receiveLines().value(3), "0xAB ");

    const struct {
        const char *name;
        std::function<void(uint16_t tid)> answer;
        QString line;
    } rows[] = {
        {"no answer", [](uint16_t) {}, "No reply from slot 1 within 500 ms."},
        {"exception answer", [this](uint16_t tid) { rig.modbusSocket.deliver(answer("01 84 02", tid)); },
         "No reply from slot 1: the controller answered with exception 2 (illegal data address)."},
        {"answer from another unit",
         [this](uint16_t tid) {
             QByteArray other = replyAnswer(tid, 2, 0, QByteArray::fromHex("AA"));
             // Byte 6 of a Modbus TCP frame is the unit identifier; setting it to 2 makes an
             // otherwise valid block come from the wrong unit.
             other[6] = 2;
             rig.modbusSocket.deliver(other);
         },
         "No reply from slot 1: the controller's answer was not a reply block."},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // finished is shared across rows and so is cleared. listed is made anew each row so its
        // count covers only this read.
        finished.clear();
        QSignalSpy listed(&commands, &HartCommands::receiveLinesChanged);
        QElapsedTimer clock;
        clock.start();
        read = startUpdate(1);
        row.answer(transactionOf(read));
        ASSERT_TRUE(waitFinished(finished));
        EXPECT_FALSE(finished.at(0).at(0).toBool());
        // An error answer does not end the wait early.
        EXPECT_GE(clock.elapsed(), kHartReplyWaitMs - 20);
        EXPECT_EQ(commands.receiveLines(), QStringList{row.line});
        ASSERT_EQ(listed.size(), 1);
        EXPECT_FALSE(listed.at(0).at(1).toBool());
        EXPECT_FALSE(commands.lastReply());
    }
    EXPECT_TRUE(rig.prompter.records.isEmpty());
}

// The echo of a send is watched: an exception or no echo at all means that
// nothing reached the module, and a box says so; the echo itself says
// nothing.
TEST_F(HartCommandsTest, ASendTheControllerRefusesOrLeavesUnansweredIsNamed)
{
    const struct {
        const char *name;
        std::function<void(uint16_t tid)> answer;
        bool delivered;
        QString message;
    } rows[] = {
        {"echo", [this](uint16_t tid) { rig.modbusSocket.deliver(answer("01 10 0200 000A", tid)); }, true, {}},
        {"exception", [this](uint16_t tid) { rig.modbusSocket.deliver(answer("01 90 02", tid)); }, false,
         "The controller refused the HART frame with exception 2 (illegal data address): nothing was sent to "
         "the module."},
        {"no answer", [](uint16_t) {}, false,
         "The controller did not answer the HART frame within 1000 ms: it may not have reached the module."},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        rig.prompter.records.clear();
        QSignalSpy ended(&commands, &HartCommands::sendEnded);
        ASSERT_TRUE(commands.send(0, 0, kInitialText, false));
        row.answer(transactionOf(lastSent()));
        ASSERT_TRUE(!ended.isEmpty() || ended.wait(3000));
        EXPECT_EQ(ended.at(0).at(0).toBool(), row.delivered);
        if (row.delivered) {
            EXPECT_TRUE(rig.prompter.records.isEmpty());
        } else {
            ASSERT_EQ(rig.prompter.records.size(), 1);
            EXPECT_EQ(rig.prompter.records[0].text, row.message);
        }
        // A further 50 ms shows the send ends exactly once: neither a late echo nor the timeout
        // may report it again.
        QTest::qWait(50);
        EXPECT_EQ(ended.size(), 1);
    }
}

TEST_F(HartCommandsTest, OnlyTheReplyOfThisUpdateIsListed)
{
    QSignalSpy finished(&commands, &HartCommands::updateFinished);
    // Nothing answers the first read, so it ends unanswered after its full wait.
    const QByteArray first = startUpdate(3);
    ASSERT_TRUE(waitFinished(finished));
    EXPECT_FALSE(finished.at(0).at(0).toBool());

    finished.clear();
    const QByteArray second = startUpdate(3);
    // The first read's answer comes late, during the second read's wait.
    rig.modbusSocket.deliver(replyAnswer(transactionOf(first), 2, 0, QByteArray::fromHex("11")));
    // 20 ms is enough for the stray answer to be handled; it must neither end the second read nor
    // be listed.
    QTest::qWait(20);
    EXPECT_TRUE(finished.isEmpty());
    rig.modbusSocket.deliver(replyAnswer(transactionOf(second), 2, 0, QByteArray::fromHex("22")));
    ASSERT_TRUE(waitFinished(finished));
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    EXPECT_EQ(commands.receiveLines().value(3), "0x22 ");
}

TEST_F(HartCommandsTest, PollingRestartsOnlyIfItRanAndMonitoringIsStillOn)
{
    const struct {
        const char *name;
        bool monitoringBefore;
        bool switchOffDuring;
        bool disconnectDuring;
        bool pollingAfter;
    } rows[] = {
        {"was running", true, false, false, true},
        {"was stopped", false, false, false, false},
        {"switched off during the read", true, true, false, false},
        {"disconnected during the read", true, false, true, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        rig.modbusSocket.setConnected(true);
        rig.commandSocket.setConnected(true);
        // Monitoring is toggled only when it differs from the row, so each row starts from its own
        // setting whatever the previous row left.
        if (row.monitoringBefore != rig.poller.isMonitoring())
            rig.poller.toggleMonitoring();
        ASSERT_EQ(rig.poller.isPolling(), row.monitoringBefore);

        QSignalSpy finished(&commands, &HartCommands::updateFinished);
        startUpdate(4);
        EXPECT_FALSE(rig.poller.Timer1().isActive()) << "polling paused for the read";
        if (row.switchOffDuring)
            rig.poller.toggleMonitoring();
        if (row.disconnectDuring)
            rig.connection.Disconnect();
        ASSERT_TRUE(waitFinished(finished));
        EXPECT_FALSE(finished.at(0).at(0).toBool());
        EXPECT_EQ(rig.poller.Timer1().isActive(), row.pollingAfter);
        EXPECT_FALSE(commands.isUpdating());
        if (rig.poller.isMonitoring())
            rig.poller.toggleMonitoring();
    }
}

TEST_F(HartCommandsTest, UpdateWaitsForNoOtherSequence)
{
    Plan other;
    other.steps.push_back(modbusStep(readRequest(4, 0x8000, 2), 0x8000, 300));
    other.steps.back().onFailure = OnFailure::Continue;
    // While this plan runs the runner is busy, so update() must refuse at once with a box rather
    // than queue behind it.
    ASSERT_TRUE(rig.runner.start(other));
    QSignalSpy finished(&commands, &HartCommands::updateFinished);
    EXPECT_FALSE(commands.update(0));
    EXPECT_FALSE(commands.isUpdating());
    ASSERT_EQ(rig.prompter.records.size(), 1);
    EXPECT_TRUE(rig.prompter.records[0].text.contains("Press Update again"));
    // The wait confirms that no finish signal arrives later for the refused update.
    QTest::qWait(20);
    EXPECT_TRUE(finished.isEmpty());
    rig.runner.abort();
}

} // namespace
