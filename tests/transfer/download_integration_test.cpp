// Download against the simulated controller over loopback: the controller
// applies what it is sent, so an Upload afterwards shows what arrived.
#include "model/record_operations.h"
#include "transfer/transfer_rig.h"

#include <gtest/gtest.h>

namespace ondrix
{
namespace
{

using test::exampleStation;
using test::ProgressTrail;
using test::TransferRig;

// NMT state words of a module as the controller reports them.
constexpr int16_t kNmtPreOperational = 16;
constexpr int16_t kNmtOperational = 32;

// The spy exists before the Upload starts, so a finish signalled during the call is not missed.
// Returns false if the Upload is refused or does not finish within 20 s. Its result is not checked
// here.
bool runUpload(TransferRig &rig)
{
    QSignalSpy finished(&rig.upload, &UploadSequence::finished);
    if (!rig.upload.ReadStationConfiguration(0))
        return false;
    return !finished.isEmpty() || finished.wait(20000);
}

// Same pattern as runUpload, for the Download.
bool runDownload(TransferRig &rig)
{
    QSignalSpy finished(&rig.download, &DownloadSequence::finished);
    if (!rig.download.WriteStationConfiguration(0))
        return false;
    return !finished.isEmpty() || finished.wait(20000);
}

// Connected and uploaded, the setting a copy of the station; reports and
// traffic of the Upload are cleared.
bool uploadedRig(TransferRig &rig)
{
    // Stops at the first failure so a test never runs on a half-prepared rig.
    if (!rig.connect() || !runUpload(rig) || !rig.upload.result().ok())
        return false;
    // Copies ConfigReal into ConfigSetting so that only the edits each test makes differ from the
    // controller.
    SetConfig_RealToSetting(rig.station, 0);
    // Clearing the reports and traffic leaves only the Download's own output to check.
    rig.sink.statuses.clear();
    rig.sink.logs.clear();
    rig.trace.records.clear();
    rig.served.clear();
    return true;
}

// Keeps the commands whose second register names the slot; the size check skips blocks too short
// to have one.
std::vector<std::vector<uint16_t>> slotCommands(const TransferRig &rig, int slot)
{
    std::vector<std::vector<uint16_t>> out;
    for (const auto &registers : rig.commandsSent())
        if (registers.size() > 1 && registers[1] == slot)
            out.push_back(registers);
    return out;
}

std::vector<int> commandNumbers(const std::vector<std::vector<uint16_t>> &commands)
{
    std::vector<int> out;
    for (const auto &registers : commands)
        out.push_back(registers.at(0));
    return out;
}

TEST(DownloadIntegration, NothingPendingSendsNothingButStopsAndRestartsTheTimers)
{
    TransferRig rig(exampleStation("demo_station.ini"));
    ASSERT_TRUE(uploadedRig(rig));
    ASSERT_TRUE(runDownload(rig));
    // Nothing reached the simulator at all.
    EXPECT_TRUE(rig.served.empty());
    EXPECT_TRUE(rig.download.result().ok());
    EXPECT_EQ(rig.sink.logs, QStringList{QStringLiteral("Download data to Ondrix-40 finished.")});
    // The timers are stopped first and restarted only after the Download, in this order.
    EXPECT_EQ(rig.timers.calls,
              (QStringList{"stopMonitor", "stopSupervision", "startMonitor", "startSupervision"}));
}

TEST(DownloadIntegration, PendingDigitalInputSlotGetsFourCommandsAndIsConfirmedOnce)
{
    TransferRig rig(exampleStation("demo_station.ini"));
    ASSERT_TRUE(uploadedRig(rig));
    NodeConfig &setting = rig.station.ConfigSetting;
    setting.RedundancyToSlot[4] = 0;
    setting.BreakLineFunc[4] = 1;
    setting.DownloadPending[4] = kTrue;
    ASSERT_TRUE(runDownload(rig));

    const std::vector<std::vector<uint16_t>> expected = {{1, 4, 1}, {16, 4, 0}, {17, 4, 1}, {1, 4, 2}};
    EXPECT_EQ(rig.commandsSent(), expected);
    EXPECT_EQ(rig.download.result().writtenSlots, QList<int>{4});
    // A confirmed slot has its pending flag cleared and its values taken into ConfigReal.
    EXPECT_EQ(setting.DownloadPending[4], kFalse);
    EXPECT_EQ(rig.station.ConfigReal.BreakLineFunc[4], 1);
    EXPECT_EQ(rig.sink.logs,
              (QStringList{"Write IOM 4 NMT to PreOp-Mode", "Write IOM 4 redundancy status",
                           "Write IOM 4 terminal line detect function OK!", "Write IOM 4 NMT to OP-Mode",
                           "Download data to Ondrix-40 finished."}));
    // The per-slot OK goes to the status line, not to the log.
    EXPECT_TRUE(rig.sink.statuses.contains(QStringLiteral("Write IOM 4 configuration OK!")));

    // Confirmed: a second Download leaves the slot alone.
    rig.trace.records.clear();
    ASSERT_TRUE(runDownload(rig));
    EXPECT_TRUE(rig.commandsSent().empty());
}

// Each class sends its own blocks; the controller applies them, so the
// next Upload brings back what was written.
TEST(DownloadIntegration, EditedValuesComeBackInTheNextUpload)
{
    TransferRig rig(exampleStation("demo_station.ini"));
    // MCU 301 makes the Q-5350 in slot 1 also receive command 82, its AI filter mode.
    rig.sim.station().node.MCUVersion = 301;
    ASSERT_TRUE(uploadedRig(rig));
    NodeConfig &setting = rig.station.ConfigSetting;
    setting.HighAlarmVal[0][15] = 12345; // Q-5330A2, channel 15
    setting.AlarmMode[0] = 0x0003;
    setting.CJCValue[1] = 250; // Q-5350
    setting.AIDigitalFilterMode[1] = 2;
    setting.CHBreakLineMode[2] = static_cast<int32_t>(0xA5C30F0Fu); // Q-5310: the top byte is not sent
    setting.RangeCode[3][1] = setting.RangeCode[3][0];              // Q-5420AU
    setting.SafeValue[3][1] = 1234;
    setting.SafeValueMode[3][1] = 1;
    setting.DO_SafeValue_Low[5] = 0x00F0; // Q-5121
    setting.PowerOnValueMode[5][0] = 1;
    setting.Pi_EdgeTrig[6] = 3;  // Q-5610
    setting.RefTime[7][2] = 500; // Q-5121T
    setting.PWMCount[7][2] = 9;
    // Slot 4 stays untouched; every other used slot is pending.
    for (int s : {0, 1, 2, 3, 5, 6, 7})
        setting.DownloadPending[s] = kTrue;
    const NodeConfig edited = setting;
    ASSERT_TRUE(runDownload(rig));
    EXPECT_EQ(rig.download.result().writtenSlots, (QList<int>{0, 1, 2, 3, 5, 6, 7}));
    // No prompts means no slot failed.
    EXPECT_TRUE(rig.prompter.records.isEmpty());
    EXPECT_EQ(commandNumbers(slotCommands(rig, 1)),
              (std::vector<int>{1, 16, 17, 64, 65, 66, 67, 80, 81, 82, 1}));
    EXPECT_EQ(commandNumbers(slotCommands(rig, 3)),
              (std::vector<int>{1, 16, 17, 64, 81, 66, 67, 48, 49, 50, 1}));
    EXPECT_EQ(commandNumbers(slotCommands(rig, 0)), (std::vector<int>{1, 16, 17, 66, 67, 1}));
    // The confirmed slots are copied into ConfigReal as they were sent.
    EXPECT_EQ(rig.station.ConfigReal.CHBreakLineMode[2], edited.CHBreakLineMode[2]);

    // Resetting ConfigReal first means the values checked next can only come from the controller.
    SetConfigRealToDefault(rig.station, 0);
    ASSERT_TRUE(runUpload(rig));
    ASSERT_TRUE(rig.upload.result().ok());
    const NodeConfig &real = rig.station.ConfigReal;
    EXPECT_EQ(real.HighAlarmVal[0][15], 12345);
    EXPECT_EQ(real.AlarmMode[0], 0x0003);
    EXPECT_EQ(real.CJCValue[1], 250);
    EXPECT_EQ(real.AIDigitalFilterMode[1], 2);
    // The top byte was not sent, so 0xA5C30F0F comes back as 0x00C30F0F, although ConfigReal held
    // the full value right after the Download.
    EXPECT_EQ(static_cast<uint32_t>(real.CHBreakLineMode[2]), 0x00C30F0Fu);
    EXPECT_EQ(real.SafeValue[3][1], 1234);
    EXPECT_EQ(real.SafeValueMode[3][1], 1);
    EXPECT_EQ(real.DO_SafeValue_Low[5], 0x00F0);
    EXPECT_EQ(real.PowerOnValueMode[5][0], 1);
    EXPECT_EQ(real.Pi_EdgeTrig[6], 3);
    EXPECT_EQ(real.RefTime[7][2], 500);
    EXPECT_EQ(real.PWMCount[7][2], 9);
}

TEST(DownloadIntegration, CommandFrameOnTheWire)
{
    TransferRig rig(exampleStation("demo_station.ini"));
    rig.sim.setNetId(0x0C);
    ASSERT_TRUE(uploadedRig(rig));
    rig.station.ConfigSetting.RangeCode[1][0] = 0x0E;
    rig.station.ConfigSetting.RangeCode[1][1] = 0x0F;
    rig.station.ConfigSetting.DownloadPending[1] = kTrue;
    ASSERT_TRUE(runDownload(rig));
    // Index 3 is slot 1's range-code command, the fourth write after commands 1, 16 and 17.
    const std::vector<QByteArray> frames = rig.sentFrames(16);
    ASSERT_GE(frames.size(), 4u);
    // Range codes of the Q-5350 (8 channels): N = 12, length 7 + 24.
    const QByteArray rangeCodes = frames[3].mid(2).toHex(' ').toUpper();
    EXPECT_TRUE(rangeCodes.startsWith("00 00 00 1F 0C 10 80 00 00 0C 18 00 40 00 01 00 00 00 08 00 0E 00 0F"))
        << rangeCodes.toStdString();
    EXPECT_EQ(frames[3].size(), 6 + 0x1F);
}

// One fault scenario: a trace name, whether the controller answers with an error or stays silent,
// and the message box text expected.
struct SlotFaultCase {
    const char *name;
    bool errorAnswer;
    const char *box;
};

// Slot 3 fails after its switch to pre-operational: it stays pending and
// pre-operational, ConfigReal keeps its old values, and slots 4 to 7 are
// still written.
TEST(DownloadIntegration, FailedSlotStaysPendingWhileLaterSlotsAreWritten)
{
    const SlotFaultCase cases[] = {{"no answer", false, "Response Timeout on slot 3"},
                                   {"error answer", true, "Receive Error Messages on slot 3"}};
    for (const SlotFaultCase &c : cases) {
        SCOPED_TRACE(c.name);
        TransferRig rig(exampleStation("demo_station.ini"));
        ASSERT_TRUE(uploadedRig(rig));
        NodeConfig &setting = rig.station.ConfigSetting;
        const int16_t oldSafeValue = rig.station.ConfigReal.SafeValue[3][0];
        setting.SafeValue[3][0] = static_cast<int16_t>(oldSafeValue + 1);
        for (int s : {3, 4, 5, 7})
            setting.DownloadPending[s] = kTrue;

        // The controller stops answering (or refuses) from slot 3's redundancy
        // command until slot 4 begins.
        QObject::connect(&rig.runner, &StepRunner::stepStarted, [&rig, &c](int index) {
            // Checks every step as it starts. Slot 3's command 16 turns the fault on. Slot 3's
            // other commands leave the fault as it is. Any other step with a slot register resets
            // the faults to default. Slot 4's first command therefore clears the fault again.
            const ModbusRequest &request = rig.runner.plan().steps[size_t(index)].request;
            if (request.values.size() < 2)
                return;
            SimulatorFaults faults;
            if (request.values[1] == 3 && request.values[0] == 16)
                (c.errorAnswer ? faults.errorAddress : faults.silentAddress) = 0x8000;
            else if (request.values[1] == 3)
                return;
            rig.sim.setFaults(faults);
        });
        ASSERT_TRUE(runDownload(rig));

        // After the redundancy command fails, slot 3 gets no further commands, not even the switch
        // back to operational.
        EXPECT_EQ(commandNumbers(slotCommands(rig, 3)), (std::vector<int>{1, 16}));
        EXPECT_EQ(rig.download.result().failedSlots, QList<int>{3});
        EXPECT_EQ(rig.download.result().writtenSlots, (QList<int>{4, 5, 7}));
        EXPECT_EQ(setting.DownloadPending[3], kTrue);
        EXPECT_EQ(rig.station.ConfigReal.SafeValue[3][0], oldSafeValue);
        // The missing closing command leaves slot 3 pre-operational on the controller while slot 4
        // is operational again.
        EXPECT_EQ(rig.sim.station().node.NMTState[3], kNmtPreOperational);
        EXPECT_EQ(rig.sim.station().node.NMTState[4], kNmtOperational);
        EXPECT_TRUE(rig.sink.logs.contains(QStringLiteral("Write IOM 3 configuration Error!!!")));
        EXPECT_EQ(rig.sink.logs.last(), QStringLiteral("Download data to Ondrix-40 finished."));
        // A single critical box titled "Message" carries the slot's fault text.
        ASSERT_EQ(rig.prompter.records.size(), 1);
        EXPECT_EQ(rig.prompter.records[0].title, QStringLiteral("Message"));
        EXPECT_EQ(rig.prompter.records[0].text, QLatin1String(c.box));
        EXPECT_EQ(rig.prompter.records[0].icon, PromptIcon::Critical);
    }
}

// Progress counts every write of the Download; the writes a failed slot
// skips are taken off what is planned.
TEST(DownloadIntegration, ProgressCountsEveryWrite)
{
    for (const bool slotFails : {false, true}) {
        SCOPED_TRACE(slotFails ? "slot 3 fails" : "healthy");
        TransferRig rig(exampleStation("demo_station.ini"));
        ASSERT_TRUE(uploadedRig(rig));
        for (int s : {3, 4, 5, 7})
            rig.station.ConfigSetting.DownloadPending[s] = kTrue;
        // Slots that are not pending add no commands, so this is the total the Download should
        // plan.
        int planned = 0;
        for (int s = 0; s < kUsedSlots; ++s)
            planned += int(downloadSlotCommands(rig.station.ConfigSetting, s).size());
        if (slotFails) {
            // Slot 3's redundancy command is refused; slot 4 is answered again.
            QObject::connect(&rig.runner, &StepRunner::stepStarted, [&rig](int index) {
                const ModbusRequest &request = rig.runner.plan().steps[size_t(index)].request;
                // Slot 3 commands other than 16 return early and leave the error in place. Every
                // other step sets a fresh SimulatorFaults: an error at 0x8000 on slot 3's command
                // 16, none otherwise.
                if (request.values.size() < 2 || (request.values[1] == 3 && request.values[0] != 16))
                    return;
                SimulatorFaults faults;
                if (request.values[1] == 3)
                    faults.errorAddress = 0x8000;
                rig.sim.setFaults(faults);
            });
        }
        ProgressTrail progress(rig.download);
        ASSERT_TRUE(runDownload(rig));
        EXPECT_EQ(rig.download.result().failedSlots, slotFails ? QList<int>{3} : QList<int>{});
        ASSERT_FALSE(progress.steps.empty());
        // The first report is 0 done out of the full planned count.
        EXPECT_EQ(progress.steps.front(), std::make_pair(0, planned));
        // Progress must advance steadily up to the number of writes actually sent, which is fewer
        // when slot 3 fails.
        test::expectSteadyProgress(progress.steps, int(rig.commandsSent().size()));
    }
}

TEST(DownloadIntegration, DisconnectDuringDownloadEndsItWithoutSendingOrStoring)
{
    TransferRig rig(exampleStation("demo_station.ini"));
    ASSERT_TRUE(uploadedRig(rig));
    SimulatorFaults faults;
    // A 50 ms delay per answer keeps the Download running while the queued Disconnect is
    // processed.
    faults.delayMs = 50;
    rig.sim.setFaults(faults);
    for (int s = 0; s < kUsedSlots; ++s)
        rig.station.ConfigSetting.DownloadPending[s] = rig.station.ConfigSetting.ModuleExist[s];

    size_t sentAtDisconnect = 0;
    // When slot 1's command 64 starts, a Disconnect is queued. Queuing runs it from the event loop
    // after the step has begun, not inside the signal. The zero check records and queues it only
    // once.
    QObject::connect(&rig.runner, &StepRunner::stepStarted, [&](int index) {
        const ModbusRequest &request = rig.runner.plan().steps[size_t(index)].request;
        if (sentAtDisconnect == 0 && request.values.size() > 1 && request.values[1] == 1 &&
            request.values[0] == 64)
            QMetaObject::invokeMethod(
                &rig.connection,
                [&] {
                    sentAtDisconnect = rig.sentFrames(16).size();
                    rig.connection.Disconnect();
                },
                Qt::QueuedConnection);
    });
    // Clears the earlier calls so only the Download's timer calls remain.
    rig.timers.calls.clear();
    ASSERT_TRUE(runDownload(rig));

    EXPECT_TRUE(rig.download.result().aborted);
    // Slot 0 was completed before slot 1 began, so it alone counts as written.
    EXPECT_EQ(rig.download.result().writtenSlots, QList<int>{0});
    ASSERT_GT(sentAtDisconnect, 0u);
    // A Disconnect leaves the timers off.
    EXPECT_EQ(rig.timers.calls, (QStringList{"stopMonitor", "stopSupervision"}));

    QSignalSpy served(&rig.sim, &StationSimulator::modbusRequestHandled);
    // Waits up to 300 ms for any late request. The frame count must stay the same as at the
    // Disconnect.
    served.wait(300);
    EXPECT_EQ(rig.sentFrames(16).size(), sentAtDisconnect);
    for (int s = 0; s < kUsedSlots; ++s) {
        // The Disconnect empties ConfigReal's modules and drops every pending flag.
        EXPECT_EQ(rig.station.ConfigReal.ModuleExist[s], kFalse);
        EXPECT_EQ(rig.station.ConfigSetting.DownloadPending[s], kFalse);
        EXPECT_TRUE(rig.station.ConfigReal.Module[s].isEmpty());
    }
    EXPECT_FALSE(rig.sink.logs.contains(QStringLiteral("Download data to Ondrix-40 finished.")));
}

// Without connect(), the Download does not start: the pending flag stays set, one error prompt is
// shown, and the timers are still stopped and restarted.
TEST(DownloadIntegration, NotConnectedReportsWritesNothingAndRestartsTheTimers)
{
    TransferRig rig(exampleStation("demo_station.ini"));
    rig.station.ConfigSetting.Module[4] = QStringLiteral("Q-5120");
    rig.station.ConfigSetting.DownloadPending[4] = kTrue;
    ASSERT_TRUE(runDownload(rig));
    EXPECT_FALSE(rig.download.result().started);
    EXPECT_TRUE(rig.served.empty());
    EXPECT_EQ(rig.station.ConfigSetting.DownloadPending[4], kTrue);
    EXPECT_EQ(rig.sink.logs, QStringList{QStringLiteral("Fail to connect with Ondrix-40")});
    EXPECT_EQ(rig.prompter.records.size(), 1);
    EXPECT_EQ(rig.prompter.records[0].title, QStringLiteral("Error"));
    EXPECT_EQ(rig.timers.calls,
              (QStringList{"stopMonitor", "stopSupervision", "startMonitor", "startSupervision"}));
}

} // namespace
} // namespace ondrix
