/*
 * Tests how DownloadPlanner turns the slots marked DownloadPending in the station's setting into
 * command-block writes, run through PlanRig's real step runner with per-request scripted answers.
 * Each test starts from SetUp's eight-slot layout, marks slots, may script outcomes through
 * rig.answer, runs planner.plan(0) and then checks several things: the (command, slot) pairs sent,
 * the status and log lines in the sink, the recorded message boxes, the pending flags left behind
 * and planner.result(). The planner and the rig share one station, sink and prompter, so what a
 * run copies into ConfigReal is what the next run sees.
 */
#include "transfer/download_planner.h"

#include "model/catalog.h"
#include "support/recording_sink.h"
#include "support/scripted_prompter.h"
#include "transfer/plan_rig.h"

#include <gtest/gtest.h>

namespace ondrix
{
namespace
{

class DownloadPlanTest : public ::testing::Test
{
protected:
    // Rebuilds everything in place rather than relying on construction, because the failure test
    // calls SetUp again for each of its cases inside one test body.
    void SetUp() override
    {
        station = Station{};
        NodeConfig &setting = station.ConfigSetting;
        station.ConfigReal.NetID = 1;
        setting.MCUVersion = 301;
        // Slot 1 is left empty, so the next lines give it ModuleExist kFalse in both copies.
        const char *models[kUsedSlots] = {"Q-5120",  "",       "Q-5121", "Q-5330A",
                                          "Q-5420A", "Q-5610", "Q-5310", "Q-5121T"};
        for (int s = 0; s < kUsedSlots; ++s) {
            setting.Module[s] = QString::fromLatin1(models[s]);
            setting.ModuleExist[s] = setting.Module[s].isEmpty() ? kFalse : kTrue;
            // The real copy starts identical to the setting.
            station.ConfigReal.Module[s] = setting.Module[s];
            station.ConfigReal.ModuleExist[s] = setting.ModuleExist[s];
        }
        // The swap pair lets SetChannelCounts, which takes the whole station, run once with each
        // copy in the other's place, so both copies get their channel counts.
        std::swap(station.ConfigReal, setting);
        SetChannelCounts(station, 0);
        std::swap(station.ConfigReal, setting);
        SetChannelCounts(station, 0);
        // Clears the recorders and restores rig's default answer (every request stored) and its
        // connected socket, so a repeated SetUp starts a case clean.
        sink = {};
        prompter.records.clear();
        rig.reset();
    }

    void markPending(std::initializer_list<int> slotList)
    {
        for (int s : slotList)
            station.ConfigSetting.DownloadPending[s] = kTrue;
    }

    // (command, slot) of every request sent.
    std::vector<std::pair<int, int>> commandsSent() const
    {
        std::vector<std::pair<int, int>> out;
        for (const auto &s : rig.sent)
            out.emplace_back(s.request.values.at(0), s.request.values.at(1));
        return out;
    }

    // Plans for node 0; AnotherNodeIsARunTimeError shows what any other index does.
    void run() { rig.run(planner.plan(0)); }

    Station station;
    test::RecordingSink sink;
    test::ScriptedPrompter prompter;
    // Declared after station, sink and prompter so those members are constructed before the
    // planner and rig that are built from them.
    DownloadPlanner planner{station, sink, prompter};
    test::PlanRig rig{station, sink, prompter};
};

// Expected pairs for one slot, e.g. slotCommands(4, {1, 16}) gives {(1, 4), (16, 4)}.
std::vector<std::pair<int, int>> slotCommands(int slot, std::initializer_list<int> commands)
{
    std::vector<std::pair<int, int>> out;
    for (int c : commands)
        out.emplace_back(c, slot);
    return out;
}

std::vector<std::pair<int, int>> concat(std::initializer_list<std::vector<std::pair<int, int>>> parts)
{
    std::vector<std::pair<int, int>> out;
    for (const auto &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST_F(DownloadPlanTest, NothingPendingSendsNothingButTheFinishedLine)
{
    run();
    EXPECT_TRUE(rig.sent.empty());
    EXPECT_EQ(sink.statuses, QStringList{"Download data to Ondrix-40 finished."});
    EXPECT_EQ(sink.logs, QStringList{"Download data to Ondrix-40 finished."});
    EXPECT_TRUE(planner.result().ok());
}

TEST_F(DownloadPlanTest, PendingDigitalInputSlotGetsFourRequestsAndIsConfirmed)
{
    markPending({0});
    // Non-default values here are checked below to have been copied into ConfigReal once the slot
    // is confirmed.
    station.ConfigSetting.RedundancyToSlot[0] = 1;
    station.ConfigSetting.BreakLineFunc[0] = 1;
    run();
    EXPECT_EQ(commandsSent(), slotCommands(0, {1, 16, 17, 1}));
    for (const auto &s : rig.sent) {
        EXPECT_EQ(s.request.function, 16);
        EXPECT_EQ(s.request.address, 0x8000);
        EXPECT_EQ(s.kind, std::optional<int32_t>(0x8000));
    }
    EXPECT_EQ(sink.statuses,
              (QStringList{"Write IOM 0 NMT to PreOp-Mode", "Write IOM 0 redundancy status",
                           "Write IOM 0 terminal line detect function OK!", "Write IOM 0 NMT to OP-Mode",
                           "Write IOM 0 configuration OK!", "Download data to Ondrix-40 finished."}));
    // The slot's confirmation shows in the status line only.
    EXPECT_FALSE(sink.logs.contains("Write IOM 0 configuration OK!"));
    // Six statuses minus the confirmation, which is not logged.
    EXPECT_EQ(sink.logs.size(), 5);
    EXPECT_EQ(station.ConfigSetting.DownloadPending[0], kFalse);
    EXPECT_EQ(station.ConfigReal.RedundancyToSlot[0], 1);
    EXPECT_EQ(station.ConfigReal.BreakLineFunc[0], 1);
    EXPECT_EQ(planner.result().writtenSlots, QList<int>{0});
}

TEST_F(DownloadPlanTest, ConfirmedSlotIsNotWrittenAgain)
{
    // Slot 2 holds a Q-5121, whose write takes six requests; once confirmed its pending flag is
    // cleared, so the second run has nothing to send.
    markPending({2});
    run();
    EXPECT_EQ(rig.sent.size(), 6u);
    // Both recorders are emptied so the second run is judged alone.
    rig.reset();
    sink = {};
    run();
    EXPECT_TRUE(rig.sent.empty());
    EXPECT_EQ(sink.logs, QStringList{"Download data to Ondrix-40 finished."});
}

TEST_F(DownloadPlanTest, FailureInSlotThreeLeavesItPendingWhileLaterSlotsAreWritten)
{
    struct Case {
        WaitOutcome outcome;
        const char *box; // empty: no message box
    };
    // NotConnected is the case that must raise no message box.
    const Case cases[] = {{WaitOutcome::NoResponse, "Response Timeout on slot 3"},
                          {WaitOutcome::ErrorResponse, "Receive Error Messages on slot 3"},
                          {WaitOutcome::NotConnected, ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.box);
        // Each case needs a fresh station, since the previous case cleared the pending flags of
        // slots 4 to 7.
        SetUp();
        markPending({3, 4, 5, 6, 7});
        // The setting differs from the real copy so that the check on ConfigReal below proves a
        // failed slot's values are not copied over.
        station.ConfigSetting.LowAlarmVal[3][0] = 123;
        station.ConfigReal.LowAlarmVal[3][0] = 7;
        // Only command 67 on slot 3 fails; every other request is stored.
        rig.answer = [&](const ModbusRequest &r) {
            return r.values.at(0) == 67 && r.values.at(1) == 3 ? c.outcome : WaitOutcome::Stored;
        };
        run();
        // Slot 3's list stops at 67 without its closing 1, while every later slot runs to its
        // final 1, so a slot failure ends only that slot.
        EXPECT_EQ(commandsSent(), concat({slotCommands(3, {1, 16, 17, 66, 67}),
                                          slotCommands(4, {1, 16, 17, 66, 67, 48, 49, 50, 1}),
                                          slotCommands(5, {1, 16, 17, 64, 97, 98, 99, 1}),
                                          slotCommands(6, {1, 16, 17, 64, 65, 66, 67, 81, 1}),
                                          slotCommands(7, {1, 16, 17, 64, 112, 113, 114, 115, 1})}));
        EXPECT_EQ(station.ConfigSetting.DownloadPending[3], kTrue);
        EXPECT_EQ(station.ConfigReal.LowAlarmVal[3][0], 7);
        for (int s : {4, 5, 6, 7})
            EXPECT_EQ(station.ConfigSetting.DownloadPending[s], kFalse) << s;
        EXPECT_TRUE(sink.logs.contains("Write IOM 3 configuration Error!!!"));
        EXPECT_FALSE(sink.statuses.contains("Write IOM 3 configuration OK!"));
        EXPECT_EQ(sink.logs.back(), "Download data to Ondrix-40 finished.");
        // A non-empty box text means exactly one Critical box titled "Message" is expected.
        if (*c.box) {
            ASSERT_EQ(prompter.records.size(), 1);
            EXPECT_EQ(prompter.records[0].title, "Message");
            EXPECT_EQ(prompter.records[0].text, c.box);
            EXPECT_EQ(prompter.records[0].icon, PromptIcon::Critical);
        } else {
            EXPECT_TRUE(prompter.records.isEmpty());
        }
        EXPECT_EQ(planner.result().failedSlots, QList<int>{3});
        EXPECT_EQ(planner.result().writtenSlots, (QList<int>{4, 5, 6, 7}));
    }
}

TEST_F(DownloadPlanTest, RunTimeErrorEndsTheDownloadAtThatCommand)
{
    markPending({5, 7});
    // Slot 5's sequence stops after 98, where the failure test sends 64, 97, 98, 99, 1, and slot 7
    // gets nothing. Unlike a slot failure, this run-time error ends the whole download: both slots
    // stay pending, a Critical box names the overflow and the error line is the last log.
    station.ConfigSetting.PI_Impendance[5] = 1e12;
    run();
    EXPECT_EQ(commandsSent(), slotCommands(5, {1, 16, 17, 64, 97, 98}));
    EXPECT_EQ(sink.statuses.back(), "Write IOM 5 configuration Error!!!");
    EXPECT_EQ(sink.logs.back(), "Write IOM 5 configuration Error!!!");
    ASSERT_EQ(prompter.records.size(), 1);
    EXPECT_EQ(prompter.records[0].text, "Critical Error: Overflow");
    EXPECT_EQ(prompter.records[0].icon, PromptIcon::Critical);
    EXPECT_EQ(station.ConfigSetting.DownloadPending[5], kTrue);
    EXPECT_EQ(station.ConfigSetting.DownloadPending[7], kTrue);
    EXPECT_TRUE(planner.result().criticalError);
}

TEST_F(DownloadPlanTest, SlotCommandsComeFromTheSettingWhenTheSlotsTurnComes)
{
    markPending({2, 4});
    station.ConfigSetting.AOChannel[4] = 2;
    // The edit made during slot 2's requests must be what slot 4 sends, so slot 4's commands are
    // built when its turn comes, not when the plan is made.
    rig.answer = [&](const ModbusRequest &r) {
        // An edit while slot 2 is written is what slot 4 sends.
        if (r.values.at(1) == 2)
            station.ConfigSetting.AOChannel[4] = 3;
        return WaitOutcome::Stored;
    };
    run();
    for (const auto &s : rig.sent) {
        // Command 48 is sent only for slot 4 here; it must carry 3, not the 2 set before the run.
        if (s.request.values.at(0) == 48) {
            EXPECT_EQ(s.request.values.at(3), 3);
        }
    }
}

// One expected frame: model picks the slot whose request is checked, since a command number alone
// can occur in several slots.
struct FrameCase {
    const char *name;
    const char *model;
    int command;
    const char *bytes;
};

TEST_F(DownloadPlanTest, FramesByteForByte)
{
    // Used below as the unit identifier passed to buildModbusFrame.
    station.ConfigReal.NetID = 0x0B;
    NodeConfig &setting = station.ConfigSetting;
    setting.RedundancyToSlot[2] = 1;
    setting.DO_PowerONValue_High[2] = 0xFFFF;
    setting.DO_PowerONValue_Low[2] = 0x0102;
    setting.DO_SafeValue_High[2] = 0;
    setting.DO_SafeValue_Low[2] = 0x8000;
    setting.AIChannel[3] = 2;
    // Values sit at 16-bit edges (negative, 0x7FFF, 0x8000, 0xFFFF) and the 32-bit ones have
    // distinct bytes, so each expected frame pins down how words are split and ordered.
    setting.LowAlarmVal[3][0] = -1;
    setting.HighAlarmVal[3][0] = 0x1234;
    setting.LowAlarmVal[3][1] = 0x0010;
    setting.HighAlarmVal[3][1] = 0x7FFF;
    setting.AOChannel[4] = 2;
    setting.PowerOnValue[4][0] = 0x0A0B;
    setting.PowerOnValue[4][1] = -2;
    setting.CHBreakLineMode[6] = static_cast<int32_t>(0xAB12CDEFu);
    setting.PI_FilterInterval[5] = 100000;
    setting.PowerOnValueMode[2][0] = 1;
    setting.SafeValueMode[2][0] = 2;
    setting.PowerOnValueMode[4][0] = 2;
    setting.SafeValueMode[4][0] = 1;
    setting.PowerOnValueMode[4][1] = 0;
    setting.SafeValueMode[4][1] = 3;
    setting.Pi_LPFMode[5] = 1;
    setting.Pi_EdgeTrig[5] = 0x00030002;
    // Slot 1 is empty after SetUp; it gets a Q-5350 here so the "three values" case has a module
    // to write.
    setting.Module[1] = QStringLiteral("Q-5350");
    setting.ModuleExist[1] = kTrue;
    setting.AIChannel[1] = 1;
    setting.AIDigitalFilterMode[1] = 2;
    setting.AIFilterAux[1] = 0x0100;
    setting.TransformerSetting[1] = 7;
    markPending({1, 2, 3, 4, 5, 6});
    run();
    const FrameCase cases[] = {
        {"pre-operational", "Q-5121", 1, "00 00 00 00 00 0D 0B 10 80 00 00 03 06 00 01 00 02 00 01"},
        {"redundancy", "Q-5121", 16, "00 00 00 00 00 0D 0B 10 80 00 00 03 06 00 10 00 02 00 01"},
        {"DO patterns", "Q-5121", 32,
         "00 00 00 00 00 13 0B 10 80 00 00 06 0C 00 20 00 02 FF FF 01 02 00 00 80 00"},
        {"two values per channel", "Q-5330A", 66,
         "00 00 00 00 00 17 0B 10 80 00 00 08 10 00 42 00 03 00 00 00 02 FF FF 12 34 00 10 7F FF"},
        {"one value per channel", "Q-5420A", 48,
         "00 00 00 00 00 13 0B 10 80 00 00 06 0C 00 30 00 04 00 00 00 02 0A 0B FF FE"},
        {"32-bit value", "Q-5610", 97, "00 00 00 00 00 0F 0B 10 80 00 00 04 08 00 61 00 05 00 01 86 A0"},
        {"break-line bits", "Q-5310", 81, "00 00 00 00 00 0F 0B 10 80 00 00 04 08 00 51 00 06 00 12 CD EF"},
        {"mode-byte pair", "Q-5121", 33, "00 00 00 00 00 0D 0B 10 80 00 00 03 06 00 21 00 02 01 02"},
        {"mode-byte pair per channel", "Q-5420A", 50,
         "00 00 00 00 00 13 0B 10 80 00 00 06 0C 00 32 00 04 00 00 00 02 02 01 00 03"},
        {"three values", "Q-5350", 82,
         "00 00 00 00 00 11 0B 10 80 00 00 05 0A 00 52 00 01 00 02 01 00 00 07"},
        {"mode, 0 and the low word", "Q-5610", 98,
         "00 00 00 00 00 11 0B 10 80 00 00 05 0A 00 62 00 05 00 01 00 00 00 02"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ModbusRequest *found = nullptr;
        // Takes the first request with the command whose slot holds the case's model.
        for (const auto &s : rig.sent)
            if (s.request.values.at(0) == c.command &&
                station.ConfigSetting.Module[s.request.values.at(1)] == QLatin1String(c.model)) {
                found = &s.request;
                break;
            }
        ASSERT_NE(found, nullptr);
        // With 0 as the second argument, the first two bytes of every expected frame are zero.
        const QByteArray frame = buildModbusFrame(*found, 0, static_cast<uint8_t>(station.ConfigReal.NetID));
        EXPECT_EQ(frame.toHex(' ').toUpper(), QByteArray(c.bytes));
        // Byte 5 is the length field, counting the bytes after the six-byte header; in the first
        // case it is 0x0D = 13, and 6 + 13 = 19 bytes.
        EXPECT_EQ(frame.size(), 6 + static_cast<uchar>(frame[5]));
    }
}

TEST_F(DownloadPlanTest, AnotherNodeIsARunTimeError)
{
    markPending({0});
    // Node index 1 is rejected with a run-time error before any request is sent, reported against
    // slot 0 and naming a subscript out of range.
    rig.run(planner.plan(1));
    EXPECT_TRUE(rig.sent.empty());
    EXPECT_EQ(sink.logs, QStringList{"Write IOM 0 configuration Error!!!"});
    ASSERT_EQ(prompter.records.size(), 1);
    EXPECT_EQ(prompter.records[0].text, "Critical Error: Subscript out of range");
}

} // namespace
} // namespace ondrix
