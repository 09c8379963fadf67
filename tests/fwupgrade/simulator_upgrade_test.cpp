/*
 * Runs whole upgrades through UpgradeSession against the simulated controller. Each test checks,
 * request by request, what goes out on the wire, what the user is shown and what the module ends
 * up holding. Requests are compared as the short lines from describeRequest. Messages, waits and
 * progress steps come from the recording messenger and feedback. The simulator's received bytes
 * are unscrambled with the test key before being compared with the file image. Faults are added
 * through SimulatorFaults, or by hooking modbusRequestHandled to change the station right after a
 * chosen request.
 */
#include "fwupgrade/simulator_fixture.h"

#include "fwupgrade/control_states.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace ondrix;
using namespace ondrix::fw;
using namespace ondrix::fw::test;

namespace
{

// The one message of every successful attempt, shown with the program's name as caption.
const QString kSuccess = QStringLiteral("Upgrade firmware success.");
const QString kProgramCaption = QStringLiteral("Ondrix-40_IO_FW_upgrade_tool");
const QString kBootloaderWait = QStringLiteral("Waiting for switching to bootloader.");
// The finish and reset waits, each as text with milliseconds, in the form the recording feedback
// stores them.
const QList<std::pair<QString, int>> kFinishWaits{
    {QStringLiteral("Waiting for finish firmware update."), 3000},
    {QStringLiteral("Waiting for reseting module."), 4000}};

// What a transfer that ended early says: the block under way, the count,
// the cause and the module's state.
QString stoppedAt(int block, int blocks, const QString &cause)
{
    // For example, stoppedAt(1, 3, ...) reads "Upgrade stopped at block 1 of 3: ...". Blocks count
    // from 1, and the cause brings its own full stop.
    return QStringLiteral("Upgrade stopped at block %1 of %2: %3 The module stays in firmware update mode.")
        .arg(block)
        .arg(blocks)
        .arg(cause);
}

// Prints a failing list one request per line in the test output.
std::string joined(const QStringList &lines)
{
    return lines.join(QLatin1Char('\n')).toStdString();
}

// Every frame carries transaction 0x0102, protocol 0, unit 1 and a length
// field that counts the bytes after it; writes carry twice their quantity
// as byte count.
void expectWellFramed(const QList<QByteArray> &frames)
{
    // An ASSERT inside a void helper only returns from the helper, so a short frame stops the
    // check of the remaining frames but not the test.
    for (const QByteArray &f : frames) {
        ASSERT_GE(f.size(), 12) << f.toHex().toStdString();
        EXPECT_EQ(u16At(f, 0), 0x0102) << f.toHex().toStdString();
        EXPECT_EQ(u16At(f, 2), 0) << f.toHex().toStdString();
        // The length field counts the unit, function and data bytes, so a 12-byte read request
        // carries 6.
        EXPECT_EQ(u16At(f, 4), f.size() - 6) << f.toHex().toStdString();
        EXPECT_EQ(uint8_t(f[6]), 1) << f.toHex().toStdString();
        if (uint8_t(f[7]) == 16) {
            // Byte 12 is the byte count of a write, and the registers start after those 13 bytes.
            EXPECT_EQ(uint8_t(f[12]), 2 * u16At(f, 10)) << f.toHex().toStdString();
            EXPECT_EQ(f.size(), 13 + 2 * u16At(f, 10)) << f.toHex().toStdString();
        }
    }
}

TEST_F(SimulatorUpgradeTest, ThreeHundredBytesGoOutAsBlocksOf128_128_44)
{
    ASSERT_TRUE(connectTo(2));
    const QByteArray image = sampleImage(300);
    ASSERT_TRUE(upgrade(firmwareFile(kSlot2Id, image)));

    ASSERT_EQ(messenger.messages.size(), 1);
    EXPECT_EQ(messenger.messages[0].first, kProgramCaption);
    EXPECT_EQ(messenger.messages[0].second, kSuccess);
    // 0x012C is 300, the image size, and each block is followed by a status read before the next
    // one goes out.
    const QStringList expected{
        "read 0242/1",                          // the file's module against the slot's
        "read 0252/1",                          // not yet in firmware update state
        "write 8000: 0001 0002 0001",           // pre-operational
        "write 8000: 0080 0002 0003",           // switch to bootloader
        "read 0252/1",                          // now in state 8
        "write 8000: 0081 0002 0000 0000 012C", // initial download of 300 bytes
        "block 128",
        "read 1600/2",
        "block 128",
        "read 1600/2",
        "block 44",
        "read 1600/2",
        "write 8000: 0080 0002 0001", // finish update
        "write 8000: 0080 0002 0002", // reset module
        "read 0252/1",                // operational again
    };
    EXPECT_EQ(requestLines(), expected) << joined(requestLines());
    expectWellFramed(sent);

    // The order of the waits is checked too: the two bootloader waits come before the finish
    // waits.
    const QList<std::pair<QString, int>> waits{
        {kBootloaderWait, 100}, {kBootloaderWait, 5000}, kFinishWaits[0], kFinishWaits[1]};
    EXPECT_EQ(feedback.waits, waits);
    // 3 = (300 + 127) / 128, one progress step per block.
    EXPECT_EQ(feedback.progressUpper, 3);
    EXPECT_EQ(
        feedback.progressText,
        QStringLiteral(
            "Start upgrading firmware...\n\n(Do not remove module or power while upgrading firmware!)"));
    EXPECT_EQ(feedback.steps, 3);
    EXPECT_EQ(feedback.closed, 1);

    // The simulator's record for slot 2 shows the announced size and a finished update. The bytes
    // it kept are still scrambled until unscramble undoes it with the test key.
    EXPECT_EQ(sim.station().firmware[2].announcedSize, 300u);
    EXPECT_TRUE(sim.station().firmware[2].finished);
    EXPECT_EQ(unscramble(sim.receivedFirmware(2), testKey()), image);
    // After success the controls are back to connected and not upgrading.
    EXPECT_EQ(session->controlStates(), controlStatesFor(ConnectionPhase::Connected, false));
}

TEST_F(SimulatorUpgradeTest, ReceivedImageUnscramblesToTheFileImageAtChunkAndBlockEdges)
{
    ASSERT_TRUE(connectTo(0));
    // The sizes sit one below, on and one above the 128-byte block edges and the 256-byte chunk
    // edges. For example, 257 gives three blocks, the last of one byte.
    for (int size : {1, 2, 127, 128, 129, 255, 256, 257, 383, 600}) {
        messenger.messages.clear();
        // Both recorders are reset so the counts refer to this size alone; the session stays
        // connected across all sizes.
        feedback = RecordingFeedback();
        const QByteArray image = sampleImage(size);
        ASSERT_TRUE(upgrade(firmwareFile(kSlot0Id, image))) << size;
        EXPECT_EQ(messenger.texts(), QStringList{kSuccess}) << size;
        EXPECT_EQ(feedback.progressUpper, (size + 127) / 128) << size;
        EXPECT_EQ(feedback.steps, (size + 127) / 128) << size;
        EXPECT_EQ(sim.station().firmware[0].announcedSize, uint32_t(size));
        EXPECT_EQ(unscramble(sim.receivedFirmware(0), testKey()), image) << size;
    }
}

TEST_F(SimulatorUpgradeTest, OneByteLastBlockHasQuantityFourAndByteInTheLowHalf)
{
    ASSERT_TRUE(connectTo(2));
    const QByteArray image = sampleImage(129);
    ASSERT_TRUE(upgrade(firmwareFile(kSlot2Id, image)));
    EXPECT_EQ(messenger.texts(), QStringList{kSuccess});

    // describeRequest tells block requests apart by their first register, 0x8000, written at
    // address 0x0200.
    QList<QByteArray> blocks;
    for (const QByteArray &f : sent)
        if (describeRequest(f).startsWith(QLatin1String("block")))
            blocks << f;
    ASSERT_EQ(blocks.size(), 2);
    const QByteArray &last = blocks[1];
    // A one-byte block still sends four registers: the third is n and the fourth holds the byte.
    EXPECT_EQ(u16At(last, 10), 4);   // quantity
    EXPECT_EQ(uint8_t(last[12]), 8); // byte count
    ASSERT_EQ(last.size(), 13 + 8);
    EXPECT_EQ(u16At(last, 17), 1); // n
    const QByteArray received = sim.receivedFirmware(2);
    ASSERT_EQ(received.size(), 129);
    // Offsets 19 and 20 are the fourth register, high byte first.
    EXPECT_EQ(uint8_t(last[19]), 0);                      // high half: padding
    // The frame carries the scrambled byte, so it is compared with what the simulator stored, not
    // with the image.
    EXPECT_EQ(uint8_t(last[20]), uint8_t(received[128])); // low half: the byte
    EXPECT_EQ(unscramble(received, testKey()), image);
}

TEST_F(SimulatorUpgradeTest, ModuleAlreadyInFirmwareUpdateStateGetsNoPreOpOrBootloaderCommand)
{
    // State 8 is the one the bootloader command leads to, so the session finds the module already
    // there.
    sim.station().node.NMTState[2] = 8; // an earlier upgrade stopped half-way
    ASSERT_TRUE(connectTo(2));
    const QByteArray image = sampleImage(200);
    ASSERT_TRUE(upgrade(firmwareFile(kSlot2Id, image)));

    EXPECT_EQ(messenger.texts(), QStringList{kSuccess});
    const QStringList lines = requestLines();
    ASSERT_GE(lines.size(), 4) << joined(lines);
    // The second state read follows the first with no command between them, and 0x00C8 is the
    // 200-byte size.
    EXPECT_EQ(lines.mid(0, 4), (QStringList{"read 0242/1", "read 0252/1", "read 0252/1",
                                            "write 8000: 0081 0002 0000 0000 00C8"}))
        << joined(lines);
    EXPECT_FALSE(lines.contains(QStringLiteral("write 8000: 0001 0002 0001")));
    EXPECT_FALSE(lines.contains(QStringLiteral("write 8000: 0080 0002 0003")));
    // Only the finish and reset waits remain, since no bootloader wait is needed.
    EXPECT_EQ(feedback.waits, kFinishWaits);
    EXPECT_EQ(unscramble(sim.receivedFirmware(2), testKey()), image);
}

// A module that does not go into bootloader mode gets no image and no
// further command; only the final state read follows. A module that simply
// keeps running its old firmware is not reported as upgraded.
TEST_F(SimulatorUpgradeTest, ModuleThatStaysOutOfBootloaderModeGetsNothingFurther)
{
    ASSERT_TRUE(connectTo(2));
    struct Case {
        int16_t stateAfterBootloader;
        QString message;
    };
    const Case cases[] = {
        {16, QStringLiteral("Failed to upgrade firmware. (Module is not in operation mode)")},
        {32, QStringLiteral("Failed to upgrade firmware. (Module is not in firmware update mode)")},
    };
    for (const Case &c : cases) {
        // Each case starts from 32, a state other than 8, so the session sends the pre-op and
        // bootloader commands first.
        sim.station().node.NMTState[2] = 32;
        sent.clear();
        names.clear();
        messenger.messages.clear();
        feedback = RecordingFeedback();
        const auto hook = QObject::connect(
            &sim, &StationSimulator::modbusRequestHandled, [this, &c](quint8 function, quint16 address) {
                // The simulator has just put slot 2 in state 8 after the bootloader command. The
                // hook overwrites that at once, so the next state read sees 16 or 32 instead.
                if (function == 16 && address == 0x8000 && sim.station().node.NMTState[2] == 8)
                    sim.station().node.NMTState[2] = c.stateAfterBootloader;
            });
        ASSERT_TRUE(upgrade(firmwareFile(kSlot2Id, sampleImage(300))));
        QObject::disconnect(hook);

        EXPECT_EQ(messenger.texts(), QStringList{c.message}) << c.stateAfterBootloader;
        const QStringList expected{
            "read 0242/1", "read 0252/1", "write 8000: 0001 0002 0001", "write 8000: 0080 0002 0003",
            "read 0252/1", "read 0252/1"};
        EXPECT_EQ(requestLines(), expected) << joined(requestLines());
        // No progress window opened and no bytes were stored, because the transfer never began.
        EXPECT_EQ(feedback.opened, 0);
        EXPECT_EQ(feedback.waits.size(), 2);
        EXPECT_TRUE(sim.receivedFirmware(2).isEmpty());
    }
}

// A failing module command stops the upgrade with the command's own text;
// nothing is sent after it.
TEST_F(SimulatorUpgradeTest, EachCommandFailureStopsWithItsOwnText)
{
    ASSERT_TRUE(connectTo(2));
    struct Case {
        int command; // 1 pre-op, 2 bootloader, 3 initial download, 4 finish, 5 reset
        bool silent; // no answer at all; otherwise an exception answer
        QString line;
        QString message;
    };
    const QString preOp = QStringLiteral("write 8000: 0001 0002 0001");
    const QString boot = QStringLiteral("write 8000: 0080 0002 0003");
    const QString init = QStringLiteral("write 8000: 0081 0002 0000 0000 00C8");
    const QString finish = QStringLiteral("write 8000: 0080 0002 0001");
    const QString reset = QStringLiteral("write 8000: 0080 0002 0002");
    const Case cases[] = {
        {1, false, preOp, "Failed to change to pre-op mode. (Exception)"},
        {1, true, preOp, "Failed to change to pre-op mode. (Timeout)"},
        {2, false, boot, "Failed to switch to bootloader mode. (Exception)"},
        {2, true, boot, "Failed to switch to bootloader mode. (Timeout)"},
        {3, false, init, "Failed to initial download. (Exception)"},
        {3, true, init, "Failed to initial download. (Timeout)"},
        {4, false, finish, "Failed to finish firmware update. (Exception)"},
        {4, true, finish, "Failed to finish firmware update. (Timeout)"},
        {5, false, reset, "Failed to reset module. (Exception)"},
        {5, true, reset, "Failed to reset module (Timeout)"},
    };
    for (const Case &c : cases) {
        const std::string name = c.message.toStdString();
        // Faults from the case before are cleared so that the commands before this case's target
        // succeed.
        sim.setFaults({});
        sim.station().node.NMTState[2] = 32;
        sent.clear();
        names.clear();
        messenger.messages.clear();
        feedback = RecordingFeedback();
        SimulatorFaults fault;
        (c.silent ? fault.silentAddress : fault.errorAddress) = 0x8000;
        int commands = 0;
        if (c.command == 1)
            sim.setFaults(fault);
        const auto hook =
            QObject::connect(&sim, &StationSimulator::modbusRequestHandled,
                             [this, &c, &commands, fault](quint8 function, quint16 address) {
                                 // Commands are counted as the simulator handles them, and the
                                 // fault goes in after command c - 1, so command c is the first to
                                 // meet it. For c = 1 this never matches (++commands is never 0),
                                 // which is why that fault is set beforehand.
                                 if (function == 16 && address == 0x8000 && ++commands == c.command - 1)
                                     sim.setFaults(fault);
                             });
        ASSERT_TRUE(upgrade(firmwareFile(kSlot2Id, sampleImage(200)))) << name;
        QObject::disconnect(hook);

        EXPECT_EQ(messenger.texts(), QStringList{c.message}) << name;
        ASSERT_FALSE(requestLines().isEmpty()) << name;
        EXPECT_EQ(requestLines().last(), c.line) << name << "\n" << joined(requestLines());
        // The transfer disables and re-enables the controls; a failure
        // before it leaves them as they were.
        EXPECT_EQ(feedback.opened, c.command >= 4 ? 1 : 0) << name;
        // Whatever opened the progress window also closed it again.
        EXPECT_EQ(feedback.closed, feedback.opened) << name;
        EXPECT_EQ(session->controlStates(), controlStatesFor(ConnectionPhase::Connected, false)) << name;
        EXPECT_EQ(session->phase(), ConnectionPhase::Connected) << name;
    }
}

TEST_F(SimulatorUpgradeTest, TransferFailuresCloseTheProgressWindowAndEnableTheControls)
{
    ASSERT_TRUE(connectTo(2));
    struct Case {
        const char *name;
        std::function<void()> arrange;
        QString message;
        QString lastLine;
    };
    // After each block write the slot's reply word is set to 1, so the status never reaches done
    // and the session keeps polling until it gives up.
    const auto slowStatus = [this] {
        // The module never reports the block done.
        QObject::connect(&sim, &StationSimulator::modbusRequestHandled, &sim, [this](quint8 f, quint16 a) {
            if (f == 16 && a == 0x0200)
                sim.station().replyBlock[2][0] = 1;
        });
    };
    // A silent block write times out, a refused status read fails at once, and a status stuck
    // below done times out after repeated reads. Each case names the last request it expects.
    const Case cases[] = {
        {"block not answered",
         [this] {
             SimulatorFaults f;
             f.silentAddress = 0x0200;
             sim.setFaults(f);
         },
         "Failed to upgrade firmware. (Timeout)", "block 128"},
        {"status read refused",
         [this] {
             SimulatorFaults f;
             f.errorAddress = 0x1600;
             sim.setFaults(f);
         },
         "Failed to read upgrade status.", "read 1600/2"},
        {"status never 2", slowStatus, "Failed to upgrade firmware. (Reading status timeout)", "read 1600/2"},
    };
    for (const Case &c : cases) {
        sim.setFaults({});
        sim.station().node.NMTState[2] = 32;
        sent.clear();
        names.clear();
        messenger.messages.clear();
        feedback = RecordingFeedback();
        c.arrange();
        // The failure is shown over the progress window, before the controls
        // come back.
        bool progressOpenAtMessage = false;
        ControlStates statesAtMessage;
        // The messenger calls this while the message is shown, capturing the window and the
        // controls at that moment.
        messenger.onMessage = [&] {
            progressOpenAtMessage = feedback.progressOpen;
            statesAtMessage = session->controlStates();
        };
        QElapsedTimer clock;
        clock.start();
        ASSERT_TRUE(upgrade(firmwareFile(kSlot2Id, sampleImage(300)))) << c.name;
        const qint64 elapsed = clock.elapsed();
        // Removing every handler with sim as receiver also drops the slowStatus hook, so it cannot
        // affect the next case.
        QObject::disconnect(&sim, &StationSimulator::modbusRequestHandled, &sim, nullptr);

        // Every case fails on the first of the three blocks of the 300-byte image.
        EXPECT_EQ(messenger.texts(), QStringList{stoppedAt(1, 3, c.message)}) << c.name;
        const QStringList lines = requestLines();
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.last(), c.lastLine) << c.name << "\n" << joined(lines);
        // Exactly one block went out; none is sent again after the failure.
        EXPECT_EQ(lines.count(QStringLiteral("block 128")), 1) << c.name;
        EXPECT_EQ(feedback.opened, 1) << c.name;
        EXPECT_EQ(feedback.closed, 1) << c.name;
        EXPECT_EQ(feedback.steps, 0) << c.name;
        EXPECT_TRUE(progressOpenAtMessage) << c.name;
        // While the message is shown the controls are still in their upgrading state; the session
        // restores them only afterwards.
        EXPECT_EQ(statesAtMessage, controlStatesFor(ConnectionPhase::Connected, true)) << c.name;
        EXPECT_EQ(session->controlStates(), controlStatesFor(ConnectionPhase::Connected, false)) << c.name;
        if (c.message.contains(QLatin1String("Reading status timeout"))) {
            // Status read again every 50 ms for a whole second before giving up.
            EXPECT_GE(elapsed, 1000) << c.name;
            EXPECT_GE(lines.count(QStringLiteral("read 1600/2")), 5) << c.name;
        }
    }
    messenger.onMessage = nullptr;
}

TEST_F(SimulatorUpgradeTest, AnswersDeliveredInPiecesAreJoinedByTheirLength)
{
    SimulatorFaults faults;
    // The simulator hands answers out in 3-byte pieces, so the session must join them by the
    // frame's length field before reading them.
    faults.splitBytes = 3;
    sim.setFaults(faults);
    ASSERT_TRUE(connectTo(2));
    const QByteArray image = sampleImage(300);
    ASSERT_TRUE(upgrade(firmwareFile(kSlot2Id, image)));
    EXPECT_EQ(messenger.texts(), QStringList{kSuccess});
    EXPECT_EQ(unscramble(sim.receivedFirmware(2), testKey()), image);
}

// Every failure of the file checks ends the attempt with its message before
// any command goes out; the connection stays open.
TEST_F(SimulatorUpgradeTest, FileChecksStopBeforeAnyCommand)
{
    ASSERT_TRUE(connectTo(2));
    const QString missing = dir.filePath(QStringLiteral("missing.fw"));
    const QString missingKey = dir.filePath(QStringLiteral("none.key"));
    struct Case {
        const char *name;
        QString path;
        QString keyPath;
        QString caption;
        QString message; // a prefix for the key file's message
    };
    QFile empty(dir.filePath(QStringLiteral("empty.fw")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    // The empty-path case is the only one shown with the caption Error.
    const Case cases[] = {
        {"another module's file", firmwareFile(kSlot0Id, sampleImage(300)), testKeyPath(), kProgramCaption,
         "Firmware file and actual module are not match."},
        {"empty file", empty.fileName(), testKeyPath(), kProgramCaption, "Failed to read firmware file."},
        {"missing file", missing, testKeyPath(), kProgramCaption,
         QStringLiteral("Can't open file %1, error = 2").arg(missing)},
        {"empty path", QString(), testKeyPath(), "Error", "The path of the file is not correct."},
        {"no key file", firmwareFile(kSlot2Id, sampleImage(300)), missingKey, kProgramCaption,
         "The firmware key file"},
    };
    for (const Case &c : cases) {
        sent.clear();
        names.clear();
        messenger.messages.clear();
        session->setKeyPath(c.keyPath);
        ASSERT_TRUE(upgrade(c.path)) << c.name;
        ASSERT_EQ(messenger.messages.size(), 1) << c.name;
        EXPECT_EQ(messenger.messages[0].first, c.caption) << c.name;
        EXPECT_TRUE(messenger.messages[0].second.startsWith(c.message))
            << c.name << ": " << messenger.messages[0].second.toStdString();
        // Only the module identifier read may go out; the loop also passes when nothing at all was
        // sent.
        for (const QString &line : requestLines())
            EXPECT_EQ(line, QStringLiteral("read 0242/1")) << c.name;
        EXPECT_EQ(session->phase(), ConnectionPhase::Connected) << c.name;
    }
    // messages is cleared each round, so this checks the last case, the missing key, whose text
    // names the expected key file.
    EXPECT_TRUE(messenger.messages[0].second.contains(QLatin1String("Ondrix-40_IO_FW_upgrade_tool.key")));
    EXPECT_TRUE(sim.receivedFirmware(2).isEmpty());
}

TEST_F(SimulatorUpgradeTest, CancelledFileDialogAsksForAFile)
{
    ASSERT_TRUE(connectTo(2));
    QSignalSpy ended(session.get(), &UpgradeSession::attemptFinished);
    session->browse(); // the recording messenger has no file to give: cancelled
    // A cancelled dialog ends the attempt at once, inside browse, so no wait is needed.
    ASSERT_EQ(ended.count(), 1);
    EXPECT_FALSE(ended.first().first().toBool());
    ASSERT_EQ(messenger.messages.size(), 1);
    EXPECT_EQ(messenger.messages[0],
              std::make_pair(QStringLiteral("Error"), QStringLiteral("Please select file.")));
    EXPECT_TRUE(sent.isEmpty());

    // The next Browse goes on normally.
    messenger.messages.clear();
    // The recording messenger hands queued files to the dialog, so with one queued, Browse goes on
    // to a full upgrade.
    messenger.files.push_back(firmwareFile(kSlot2Id, sampleImage(10)));
    session->browse();
    ASSERT_TRUE(ended.wait(10000));
    EXPECT_EQ(messenger.texts(), QStringList{kSuccess});
}

// Disconnect in the middle of the transfer (the window keeps its button
// disabled then) ends the upgrade on the spot: nothing more sent, no window
// left open, and a message that says where it stopped.
TEST_F(SimulatorUpgradeTest, DisconnectDuringTheTransferEndsItAndSaysWhere)
{
    ASSERT_TRUE(connectTo(2));
    // The disconnect is made inside the blockSent handler, so it happens right after the first
    // block.
    QObject::connect(&session->sequence(), &UpgradeSequence::blockSent, session.get(),
                     [this] { session->disconnectFromController(); });
    QSignalSpy ended(session.get(), &UpgradeSession::attemptFinished);
    QSignalSpy firstBlock(&session->sequence(), &UpgradeSequence::blockSent);
    session->upgradeFile(firmwareFile(kSlot2Id, sampleImage(600)));
    ASSERT_TRUE(firstBlock.wait(10000));

    QSignalSpy handled(&sim, &StationSimulator::modbusRequestHandled);
    // 500 ms without any handled request shows that nothing followed the disconnect.
    EXPECT_FALSE(handled.wait(500)) << "a request after the disconnect";
    ASSERT_EQ(ended.count(), 1);
    EXPECT_FALSE(ended.first().first().toBool());
    // 600 bytes make five blocks, and the stop comes at block 1.
    EXPECT_EQ(messenger.texts(), QStringList{stoppedAt(1, 5, QStringLiteral("Disconnected."))});
    EXPECT_FALSE(feedback.progressOpen);
    EXPECT_FALSE(session->isUpgrading());
    EXPECT_EQ(session->phase(), ConnectionPhase::Disconnected);
    EXPECT_EQ(session->controlStates(), controlStatesFor(ConnectionPhase::Disconnected, false));
    EXPECT_EQ(requestLines().last(), QStringLiteral("block 128"));
}

// A transfer that ends before its last block names the block it stopped at,
// whatever ended it: a block the controller leaves unanswered, or a stop
// asked for (the batch mode's SIGTERM), which lets the block under way
// finish first and sends nothing more.
TEST_F(SimulatorUpgradeTest, TransferEndedEarlySaysAtWhichBlock)
{
    ASSERT_TRUE(connectTo(2));
    struct Case {
        const char *name;
        bool stopAsked; // else the third block goes unanswered
        QString message;
    };
    const Case cases[] = {
        {"third block unanswered", false, stoppedAt(3, 8, QStringLiteral("Failed to upgrade firmware. (Timeout)"))},
        {"stop asked during the second block", true, stoppedAt(3, 8, QStringLiteral("Stop asked."))},
    };
    for (const Case &c : cases) {
        sim.setFaults({});
        // State 8 skips the pre-op and bootloader commands, and clearing received keeps the stored
        // byte count to this case.
        sim.station().node.NMTState[2] = 8;
        sim.station().firmware[2].received.clear();
        messenger.messages.clear();
        feedback = RecordingFeedback();
        // Counts the blocks sent in this case; the second one triggers the stop or the fault.
        int blocks = 0;
        const QMetaObject::Connection counting = QObject::connect(
            &session->sequence(), &UpgradeSequence::blockSent, session.get(), [&, stop = c.stopAsked] {
                if (++blocks != 2)
                    return;
                if (stop) {
                    EXPECT_TRUE(session->requestStop(QStringLiteral("Stop asked.")));
                } else {
                    SimulatorFaults f;
                    f.silentAddress = 0x0200;
                    sim.setFaults(f);
                }
            });
        // 1000 bytes make eight blocks. Both cases end at the third, after two blocks (256 bytes)
        // were stored.
        ASSERT_TRUE(upgrade(firmwareFile(kSlot2Id, sampleImage(1000)))) << c.name;
        QObject::disconnect(counting);
        EXPECT_EQ(messenger.texts(), QStringList{c.message}) << c.name;
        EXPECT_EQ(feedback.steps, 2) << c.name;
        EXPECT_EQ(feedback.closed, 1) << c.name;
        EXPECT_EQ(sim.receivedFirmware(2).size(), 256) << c.name;
        EXPECT_FALSE(session->isUpgrading()) << c.name;
        EXPECT_EQ(session->phase(), ConnectionPhase::Connected) << c.name;
    }
    // No upgrade runs: nothing to stop.
    EXPECT_FALSE(session->requestStop(QStringLiteral("Stop asked.")));
}

TEST_F(SimulatorUpgradeTest, LostConnectionDuringTheTransferFailsAndDisconnects)
{
    ASSERT_TRUE(connectTo(2));
    // The controller drops the connection right after answering the first block.
    QObject::connect(&sim, &StationSimulator::modbusRequestHandled, &sim, [this](quint8 f, quint16 a) {
        if (f == 16 && a == 0x0200) {
            SimulatorFaults faults;
            faults.dropAfter = 1;
            sim.setFaults(faults);
        }
    });
    QSignalSpy moduleText(session.get(), &UpgradeSession::moduleTextChanged);
    ASSERT_TRUE(upgrade(firmwareFile(kSlot2Id, sampleImage(600))));
    EXPECT_EQ(messenger.texts(), QStringList{stoppedAt(1, 5, QStringLiteral("Failed to read upgrade status."))});
    EXPECT_EQ(feedback.closed, 1);
    EXPECT_EQ(session->phase(), ConnectionPhase::Disconnected);
    ASSERT_FALSE(moduleText.isEmpty());
    // Losing the connection also clears the module text, so the last change carries an empty
    // string.
    EXPECT_EQ(moduleText.last().first().toString(), QString());
}

} // namespace
