// Upload against the simulated controller over loopback: the real sockets,
// dispatcher and step runner, with the controller's faults injected.
#include "model/config_page.h"
#include "model/record_operations.h"
#include "transfer/transfer_rig.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ondrix
{
namespace
{

using test::exampleStation;
using test::ProgressTrail;
using test::TransferRig;

bool contains(const std::vector<int> &addresses, int address)
{
    return std::find(addresses.begin(), addresses.end(), address) != addresses.end();
}

// Runs the Upload to its end; false when it did not finish in time.
bool runUpload(TransferRig &rig)
{
    QSignalSpy finished(&rig.upload, &UploadSequence::finished);
    if (!rig.upload.ReadStationConfiguration(0))
        return false;
    return !finished.isEmpty() || finished.wait(20000);
}

const std::vector<int> kNodeBlocks = {0x8020, 0x8000, 0x8010, 0x8100, 0x8110, 0x8130, 0x8120, 0x8140, 0x8150};

TEST(UploadIntegration, ReadsEveryBlockOfTheStationAndSkipsEmptyAndDigitalInputSlots)
{
    TransferRig rig(exampleStation("demo_station.ini"));
    rig.sim.station().moduleId[2] = 0; // the Q-5310 is pulled out
    ASSERT_TRUE(rig.connect());
    ASSERT_TRUE(runUpload(rig));

    std::vector<int> expected = kNodeBlocks;
    auto slot = [&](std::initializer_list<int> bases, int s) {
        for (int base : bases)
            expected.push_back(base + s);
    };
    slot({0x8400, 0x8410, 0x8420, 0x8430, 0x8440, 0x8450}, 0);                 // Q-5330A2
    slot({0x8400, 0x8410, 0x8420, 0x8430, 0x8440, 0x8450, 0x8700, 0x8710}, 1); // Q-5350 at 300
    slot({0x8400, 0x8410, 0x8420, 0x8430, 0x8440, 0x8450, 0x8300, 0x8310, 0x8320, 0x8710}, 3); // Q-5420AU
    slot({0x8200, 0x8210, 0x8220}, 5);                                                         // Q-5121
    slot({0x8400, 0x8600}, 6);                                                                 // Q-5610
    slot({0x8400, 0x8500, 0x8510, 0x8520, 0x8530, 0x8540, 0x8550}, 7); // Q-5121T at 300
    EXPECT_EQ(rig.servedAddresses(4), expected);
    EXPECT_TRUE(rig.upload.result().ok());

    const NodeConfig &real = rig.station.ConfigReal;
    const NodeConfig &served = rig.sim.station().node;
    EXPECT_EQ(real.ModuleExist[2], kFalse);
    EXPECT_TRUE(real.Module[2].isEmpty());
    EXPECT_EQ(real.ModuleExist[4], kTrue);
    EXPECT_EQ(real.Module[4], QStringLiteral("Q-5120"));
    EXPECT_EQ(real.DIChannel[4], 32);
    EXPECT_EQ(real.AIChannel[0], 16);
    for (int c = 0; c < 16; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(real.RangeCode[0][c], served.RangeCode[0][c]);
        EXPECT_EQ(real.HighAlarmVal[0][c], served.HighAlarmVal[0][c]);
    }
    EXPECT_EQ(real.CJCValue[1], served.CJCValue[1]);
    EXPECT_EQ(real.AlarmMode[3], served.AlarmMode[3]);
    EXPECT_EQ(real.SafeValue[3][2], served.SafeValue[3][2]);
    EXPECT_EQ(real.DO_SafeValue_Low[5], served.DO_SafeValue_Low[5]);
    EXPECT_EQ(real.Pi_EdgeTrig[6], served.Pi_EdgeTrig[6]);
    EXPECT_EQ(real.PWMCount[7][3], served.PWMCount[7][3]);
    ASSERT_FALSE(rig.sink.logs.isEmpty());
    EXPECT_EQ(rig.sink.logs.last(), QStringLiteral("Upload data from Ondrix-40 finished."));
    // The high alarm limit is shown but not logged, the rest is.
    EXPECT_TRUE(rig.sink.statuses.contains(QStringLiteral("Read IOM 0 high alarm limit OK!")));
    EXPECT_FALSE(rig.sink.logs.contains(QStringLiteral("Read IOM 0 high alarm limit OK!")));
    EXPECT_TRUE(rig.sink.logs.contains(QStringLiteral("Read IOM 0 low alarm limit OK!")));
    EXPECT_TRUE(rig.prompter.records.isEmpty());
}

TEST(UploadIntegration, RequestFramesOnTheWire)
{
    TransferRig rig(exampleStation("small_station.ini"));
    rig.sim.setNetId(0x2A);
    ASSERT_TRUE(rig.connect());
    ASSERT_TRUE(runUpload(rig));
    const std::vector<QByteArray> frames = rig.sentFrames(4);
    ASSERT_GE(frames.size(), 10u);
    // Bytes 0 and 1 carry the link's transaction identifier, which lets it
    // tell a late answer from the answer of the request in flight.
    EXPECT_EQ(frames[0].mid(2).toHex(' ').toUpper(), QByteArray("00 00 00 06 2A 04 80 20 00 02"));
    EXPECT_EQ(frames[9].mid(2).toHex(' ').toUpper(), QByteArray("00 00 00 06 2A 04 84 00 00 08"));
}

// Progress counts every read of the Upload, also when a slot fails and its
// remaining reads are skipped; it starts from the most a station can need.
TEST(UploadIntegration, ProgressCountsEveryRead)
{
    for (const bool slotFails : {false, true}) {
        SCOPED_TRACE(slotFails ? "slot 2 fails" : "healthy");
        TransferRig rig(exampleStation("demo_station.ini"));
        if (slotFails) {
            SimulatorFaults faults;
            faults.errorAddress = 0x8412;
            rig.sim.setFaults(faults);
        }
        ProgressTrail progress(rig.upload);
        ASSERT_TRUE(rig.connect());
        rig.served.clear();
        ASSERT_TRUE(runUpload(rig));
        EXPECT_EQ(rig.upload.result().failedSlots, slotFails ? QList<int>{2} : QList<int>{});
        ASSERT_FALSE(progress.steps.empty());
        EXPECT_EQ(progress.steps.front(), std::make_pair(0, 9 + kUsedSlots * kMostSlotReads));
        test::expectSteadyProgress(progress.steps, int(rig.servedAddresses(4).size()));
    }
}

struct VersionCase {
    int mcuVersion;
    bool filterRead;     // Q-5350 in slot 1
    bool pwmCounterRead; // Q-5121T in slot 7
};

TEST(UploadIntegration, FilterModeFromVersion301AndPwmCounterFrom201)
{
    const VersionCase cases[] = {
        {200, false, false}, {201, false, true}, {300, false, true}, {301, true, true}};
    for (const VersionCase &c : cases) {
        SCOPED_TRACE(c.mcuVersion);
        TransferRig rig(exampleStation("demo_station.ini"));
        rig.sim.station().node.MCUVersion = static_cast<int16_t>(c.mcuVersion);
        ASSERT_TRUE(rig.connect());
        ASSERT_TRUE(runUpload(rig));
        EXPECT_EQ(rig.station.ConfigReal.MCUVersion, c.mcuVersion);
        const std::vector<int> served = rig.servedAddresses(4);
        EXPECT_EQ(contains(served, 0x8461), c.filterRead);
        EXPECT_EQ(contains(served, 0x8557), c.pwmCounterRead);
        EXPECT_EQ(rig.sink.logs.contains(QStringLiteral("Read IOM 1 AI filter mode OK!")), c.filterRead);
        EXPECT_EQ(rig.sink.logs.contains(QStringLiteral("Read IOM 7 PO PWM Counter OK!")), c.pwmCounterRead);
        if (c.filterRead) {
            EXPECT_EQ(rig.station.ConfigReal.AIDigitalFilterMode[1],
                      rig.sim.station().node.AIDigitalFilterMode[1]);
        }
        EXPECT_TRUE(rig.upload.result().ok());
    }
}

struct SlotFaultCase {
    const char *name;
    bool errorAnswer;
    const char *box;
};

// A slot whose read fails is dropped alone: the later slots are read and the
// finished line is written. An error answer does not end the wait early.
TEST(UploadIntegration, FailedSlotIsClearedAloneAfterItsFullWait)
{
    const SlotFaultCase cases[] = {{"no answer", false, "Response Timeout"},
                                   {"error answer", true, "Receive Error Messages"}};
    for (const SlotFaultCase &c : cases) {
        SCOPED_TRACE(c.name);
        TransferRig rig(exampleStation("demo_station.ini"));
        SimulatorFaults faults;
        (c.errorAnswer ? faults.errorAddress : faults.silentAddress) = 0x8412; // slot 2's low scaling limits
        rig.sim.setFaults(faults);
        QObject::connect(&rig.sim, &StationSimulator::modbusRequestHandled, [&rig](quint8, quint16 address) {
            if (address == 0x8412)
                rig.prompter.clock.start();
        });
        ASSERT_TRUE(rig.connect());
        ASSERT_TRUE(runUpload(rig));

        const NodeConfig &real = rig.station.ConfigReal;
        for (int s = 0; s < kUsedSlots; ++s)
            EXPECT_EQ(real.ModuleExist[s], s == 2 ? kFalse : kTrue) << "slot " << s;
        EXPECT_EQ(rig.upload.result().failedSlots, QList<int>{2});
        EXPECT_TRUE(rig.upload.result().nodeBlocksRead);

        const std::vector<int> served = rig.servedAddresses(4);
        EXPECT_FALSE(contains(served, 0x8422)); // the rest of slot 2 is skipped
        EXPECT_TRUE(contains(served, 0x8403));
        EXPECT_TRUE(contains(served, 0x8547));

        EXPECT_TRUE(rig.sink.logs.contains(QStringLiteral("Read IOM 2 Range Code OK!")));
        EXPECT_TRUE(rig.sink.logs.contains(QStringLiteral("Read IOM2 configuration Error!!!")));
        EXPECT_EQ(rig.sink.logs.last(), QStringLiteral("Upload data from Ondrix-40 finished."));
        ASSERT_EQ(rig.prompter.records.size(), 1);
        EXPECT_EQ(rig.prompter.records[0].title, QStringLiteral("Message"));
        EXPECT_EQ(rig.prompter.records[0].text, QLatin1String(c.box));
        EXPECT_EQ(rig.prompter.records[0].icon, PromptIcon::Critical);
        // The error answer is in within a few milliseconds; the box comes only
        // when the step's wait has run out. Measured from the controller's
        // receipt, a little after the send, hence the small margin.
        ASSERT_EQ(rig.prompter.shownAtMs.size(), 1u);
        EXPECT_GE(rig.prompter.shownAtMs[0], 490);
    }
}

// A block answered with fewer registers than its read asked for fails the
// slot as an error answer does: nothing of the block is stored, the slot's
// other reads are skipped, the short answer is named, and the slot is left
// as if it held no module, so that no page offers it and no Download writes
// it, even when it is marked.
TEST(UploadIntegration, AShortAnswerFailsItsSlotAndNothingOfItIsStoredOrWritten)
{
    TransferRig rig(exampleStation("demo_station.ini"));
    SimulatorFaults faults;
    faults.shortAddress = 0x8440; // slot 0's high alarms, 16 channels
    rig.sim.setFaults(faults);
    ASSERT_TRUE(rig.connect());
    for (int c = 0; c < 16; ++c)
        rig.station.ConfigReal.HighAlarmVal[0][c] = 1234;
    ASSERT_TRUE(runUpload(rig));

    const UploadResult &result = rig.upload.result();
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.failedSlots, QList<int>{0});
    const NodeConfig &real = rig.station.ConfigReal;
    EXPECT_EQ(real.ModuleExist[0], kFalse);
    EXPECT_EQ(real.DownloadPending[0], kFalse);
    // A click on the slot opens no page, although the module still runs.
    EXPECT_FALSE(slotHasConfigPage(real, 0));
    EXPECT_TRUE(slotHasConfigPage(real, 1));
    for (int c = 0; c < 16; ++c)
        EXPECT_EQ(real.HighAlarmVal[0][c], 1234) << "channel " << c;
    const std::vector<int> served = rig.servedAddresses(4);
    EXPECT_FALSE(contains(served, 0x8450)) << "slot 0 went on after its short answer";
    EXPECT_TRUE(contains(served, 0x8451)) << "slot 1 was not read";
    EXPECT_EQ(real.ModuleExist[1], kTrue);

    const QString shortText = QStringLiteral("Read IOM 0 short answer: 2 of 16 registers (0x8440)");
    const qsizetype at = rig.sink.statuses.indexOf(QStringLiteral("Read IOM0 configuration Error!!!"));
    ASSERT_GE(at, 0) << rig.sink.statuses.join('\n').toStdString();
    ASSERT_LT(at + 1, rig.sink.statuses.size());
    EXPECT_EQ(rig.sink.statuses[at + 1], shortText);
    EXPECT_TRUE(rig.sink.logs.contains(shortText));
    EXPECT_EQ(rig.prompter.messageTexts(), QStringList{shortText});

    // The copy the editor works on has no module there; marked all the same,
    // the slot is not written.
    SetConfig_RealToSetting(rig.station, 0);
    EXPECT_EQ(rig.station.ConfigSetting.ModuleExist[0], kFalse);
    rig.station.ConfigSetting.DownloadPending[0] = kTrue;
    rig.station.ConfigSetting.DownloadPending[1] = kTrue;
    QSignalSpy downloaded(&rig.download, &DownloadSequence::finished);
    ASSERT_TRUE(rig.download.WriteStationConfiguration(0));
    ASSERT_TRUE(!downloaded.isEmpty() || downloaded.wait(20000));
    EXPECT_EQ(rig.download.result().writtenSlots, QList<int>{1});
    for (const std::vector<uint16_t> &command : rig.commandsSent())
        EXPECT_NE(command.at(1), 0) << "command " << command.at(0) << " written to slot 0";
}

TEST(UploadIntegration, NodeBlockFailureClearsEverySlotAndWritesNoFinishedLine)
{
    TransferRig rig(exampleStation("demo_station.ini"));
    SimulatorFaults faults;
    faults.silentAddress = 0x8120; // NMT states
    rig.sim.setFaults(faults);
    ASSERT_TRUE(rig.connect());
    ASSERT_TRUE(runUpload(rig));

    const NodeConfig &real = rig.station.ConfigReal;
    for (int s = 0; s < kUsedSlots; ++s)
        EXPECT_EQ(real.ModuleExist[s], kFalse) << "slot " << s;
    // Blocks read before the failure stay.
    EXPECT_EQ(real.Module[0], QStringLiteral("Q-5330A2"));
    EXPECT_EQ(real.MCUVersion, 300);
    const std::vector<int> served = rig.servedAddresses(4);
    EXPECT_EQ(served.back(), 0x8120);
    EXPECT_FALSE(rig.upload.result().nodeBlocksRead);
    EXPECT_EQ(rig.sink.logs.last(), QStringLiteral("Read Initial configuration Error!!!"));
    EXPECT_FALSE(rig.sink.logs.contains(QStringLiteral("Upload data from Ondrix-40 finished.")));
    EXPECT_EQ(rig.prompter.messageTexts(), QStringList{QStringLiteral("Response Timeout")});
}

TEST(UploadIntegration, FailedUploadStillRunsTheFollowUp)
{
    TransferRig rig(exampleStation("demo_station.ini"));
    SimulatorFaults faults;
    faults.errorAddress = 0x8000; // MCU names
    rig.sim.setFaults(faults);
    ASSERT_TRUE(rig.connect());
    rig.station.ConfigSetting.Module[0] = QStringLiteral("Q-5121"); // stale setting, replaced by the copy

    QStringList hooks;
    UploadCommand command(rig.upload, rig.station, rig.timers,
                          {[&] { hooks << "picture"; }, [&] { hooks << "tables"; },
                           [&] {
                               // The copy to the setting comes before the window's own steps.
                               hooks << (rig.station.ConfigSetting.Module[0] ==
                                                 rig.station.ConfigReal.Module[0]
                                             ? "window after copy"
                                             : "window before copy");
                           }});
    QSignalSpy finished(&command, &UploadCommand::finished);
    ASSERT_TRUE(command.run());
    ASSERT_TRUE(finished.wait(20000));

    EXPECT_FALSE(rig.upload.result().ok());
    EXPECT_EQ(hooks, (QStringList{"picture", "tables", "window after copy"}));
    EXPECT_EQ(rig.timers.calls,
              (QStringList{"stopMonitor", "stopSupervision", "startMonitor", "startSupervision"}));
    for (int s = 0; s < kUsedSlots; ++s)
        EXPECT_EQ(rig.station.ConfigSetting.ModuleExist[s], kFalse);
    EXPECT_EQ(rig.station.ConfigSetting.Module[0], rig.station.ConfigReal.Module[0]);
    EXPECT_EQ(rig.prompter.messageTexts(), QStringList{QStringLiteral("Receive Error Messages")});
}

TEST(UploadIntegration, DisconnectDuringUploadEndsItWithoutSendingOrStoring)
{
    TransferRig rig(exampleStation("demo_station.ini"));
    SimulatorFaults faults;
    faults.delayMs = 50; // the answer is still on its way when the Disconnect comes
    rig.sim.setFaults(faults);
    ASSERT_TRUE(rig.connect());

    QStringList hooks;
    UploadCommand command(
        rig.upload, rig.station, rig.timers,
        {[&] { hooks << "picture"; }, [&] { hooks << "tables"; }, [&] { hooks << "window"; }});
    qsizetype sentAtDisconnect = -1;
    QObject::connect(&rig.link, &ModbusLink::tagChanged, [&](const QString &tag) {
        if (tag == QString::number(0x8403) && sentAtDisconnect < 0) {
            // From the event loop, as a click would come.
            QMetaObject::invokeMethod(
                &rig.connection,
                [&] {
                    sentAtDisconnect = rig.sentFrames(4).size();
                    rig.connection.Disconnect();
                },
                Qt::QueuedConnection);
        }
    });
    QSignalSpy finished(&command, &UploadCommand::finished);
    ASSERT_TRUE(command.run());
    ASSERT_TRUE(finished.wait(20000));

    EXPECT_TRUE(rig.upload.result().aborted);
    EXPECT_TRUE(hooks.isEmpty());
    // Held for the Upload; the Disconnect leaves them off.
    EXPECT_EQ(rig.timers.calls, (QStringList{"stopMonitor", "stopSupervision"}));
    ASSERT_GT(sentAtDisconnect, 0);

    // Give a late answer every chance to arrive: none may be stored.
    QSignalSpy served(&rig.sim, &StationSimulator::modbusRequestHandled);
    served.wait(300);
    EXPECT_EQ(static_cast<qsizetype>(rig.sentFrames(4).size()), sentAtDisconnect);
    EXPECT_FALSE(rig.link.isConnected());
    const NodeConfig &real = rig.station.ConfigReal;
    for (int s = 0; s < kUsedSlots; ++s) {
        EXPECT_EQ(real.ModuleExist[s], kFalse);
        EXPECT_TRUE(real.Module[s].isEmpty());
    }
    Station defaults;
    SetConfigRealToDefault(defaults, 0);
    ASSERT_NE(rig.sim.station().node.RangeCode[3][0], defaults.ConfigReal.RangeCode[3][0]);
    EXPECT_EQ(real.RangeCode[3][0], defaults.ConfigReal.RangeCode[3][0]);
    EXPECT_FALSE(rig.sink.logs.contains(QStringLiteral("Upload data from Ondrix-40 finished.")));
}

struct AnswerCase {
    const char *name;
    SimulatorFaults faults;
    bool ok;
    QStringList boxes;
};

// Answers that come late (within the step's limit) or in small pieces are
// still taken; answers from another unit are error answers.
TEST(UploadIntegration, HowAnswersArriveDoesNotMatterOnlyWhoAnswers)
{
    SimulatorFaults late;
    late.delayMs = 60;
    SimulatorFaults pieces;
    pieces.splitBytes = 3;
    SimulatorFaults otherUnit;
    otherUnit.wrongUnit = true;
    const AnswerCase cases[] = {
        {"late", late, true, {}},
        {"in pieces", pieces, true, {}},
        {"from another unit", otherUnit, false, {"Receive Error Messages"}},
    };
    for (const AnswerCase &c : cases) {
        SCOPED_TRACE(c.name);
        TransferRig rig(exampleStation("small_station.ini"));
        ASSERT_TRUE(rig.connect());
        rig.sim.setFaults(c.faults);
        ASSERT_TRUE(runUpload(rig));
        EXPECT_EQ(rig.upload.result().ok(), c.ok);
        EXPECT_EQ(rig.prompter.messageTexts(), c.boxes);
        EXPECT_EQ(rig.station.ConfigReal.ModuleExist[3], c.ok ? kTrue : kFalse);
        if (c.ok) {
            EXPECT_EQ(rig.station.ConfigReal.Module[3], QStringLiteral("Q-5420A"));
            EXPECT_EQ(rig.station.ConfigReal.SafeValue[3][1], rig.sim.station().node.SafeValue[3][1]);
        }
    }
}

TEST(UploadIntegration, NotConnectedReportsAndReadsNothing)
{
    TransferRig rig(exampleStation("demo_station.ini"));
    ASSERT_TRUE(runUpload(rig));
    EXPECT_FALSE(rig.upload.result().started);
    EXPECT_TRUE(rig.served.empty());
    EXPECT_EQ(rig.sink.logs, QStringList{QStringLiteral("Fail to connect with Ondrix-40")});
    ASSERT_EQ(rig.prompter.records.size(), 1);
    EXPECT_EQ(rig.prompter.records[0].title, QStringLiteral("Error"));
    EXPECT_EQ(rig.prompter.records[0].text, QStringLiteral("Fail to connect with Ondrix-40"));
}

} // namespace
} // namespace ondrix
