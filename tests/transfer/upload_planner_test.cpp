/*
 * Drives UploadPlanner::plan through PlanRig against a fixture station whose slots hold a fixed
 * mix of modules. It then checks the requests sent, the status and log lines in RecordingSink, the
 * boxes ScriptedPrompter recorded and the planner's result. The rig's answer callback decides per
 * request whether the read is stored or fails, which lets each test place a failure at one chosen
 * address. Tests that loop call SetUp again and reset sink, prompter and rig before each pass, so
 * no state carries between cases. Expected address lists are built from the node block list
 * followed by one list per present slot.
 */
#include "transfer/upload_planner.h"

#include "model/catalog.h"
#include "support/recording_sink.h"
#include "support/scripted_prompter.h"
#include "transfer/plan_rig.h"

#include <gtest/gtest.h>

namespace ondrix
{
namespace
{

// The node as phase 1 finds it: the reads are answered by a controller that
// holds this node, so the model already holds what they store.
class UploadPlanTest : public ::testing::Test
{
protected:
    // Slots 1 and 6 get empty names, so their ModuleExist is kFalse and the plan holds reads only
    // for slots 0, 2, 3, 4, 5 and 7. MCUVersion 301 turns on version-gated reads such as the
    // Q-5350 filter read and the PO counter.
    void SetUp() override
    {
        NodeConfig &real = station.ConfigReal;
        real.NetID = 1;
        real.MCUVersion = 301;
        const char *models[kUsedSlots] = {"Q-5120",  "",       "Q-5121", "Q-5350",
                                          "Q-5420A", "Q-5610", "",       "Q-5121T"};
        for (int s = 0; s < kUsedSlots; ++s) {
            real.Module[s] = QString::fromLatin1(models[s]);
            real.ModuleExist[s] = real.Module[s].isEmpty() ? kFalse : kTrue;
        }
    }

    // Node 0 is the default. AnotherNodeIsARunTimeError shows that node 1 yields a plan that sends
    // nothing.
    void run(int16_t node = 0) { rig.run(planner.plan(node)); }

    // The slots whose ModuleExist is still set.
    std::vector<int> presentSlots() const
    {
        std::vector<int> out;
        for (int s = 0; s < kUsedSlots; ++s)
            if (station.ConfigReal.ModuleExist[s] == kTrue)
                out.push_back(s);
        return out;
    }

    Station station;
    test::RecordingSink sink;
    test::ScriptedPrompter prompter;
    // Members are built in declaration order, so station exists before planner and rig take it.
    // Both work on the same station, so what the rig stores lands in the ConfigReal that
    // presentSlots and the channel checks inspect.
    UploadPlanner planner{station};
    test::PlanRig rig{station, sink, prompter};
};

// The order of the node blocks is part of what is checked: 0x8130 is read before 0x8120, matching
// uploadNodeReads.
const std::vector<int> kNodeBlocks = {0x8020, 0x8000, 0x8010, 0x8100, 0x8110, 0x8130, 0x8120, 0x8140, 0x8150};

// Joins the lists in the given order, giving one flat expected address sequence.
std::vector<int> concat(std::initializer_list<std::vector<int>> parts)
{
    std::vector<int> out;
    for (const auto &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The lowest hex digit of each slot address is the slot number, as in 0x8202 and 0x8212 for slot
// 2. Each list follows the fixture module in that slot: DO in slot 2, the Q-5350 with its CJC,
// filter and break reads in slot 3, AO in slot 4, PI in slot 5, and PO with the counter in slot 7.
const std::vector<int> kSlot2 = {0x8202, 0x8212, 0x8222};
const std::vector<int> kSlot3 = {0x8403, 0x8413, 0x8423, 0x8433, 0x8443, 0x8453, 0x8703, 0x8463, 0x8713};
const std::vector<int> kSlot4 = {0x8404, 0x8414, 0x8424, 0x8434, 0x8444,
                                 0x8454, 0x8304, 0x8314, 0x8324, 0x8714};
const std::vector<int> kSlot5 = {0x8405, 0x8605};
const std::vector<int> kSlot7 = {0x8407, 0x8507, 0x8517, 0x8527, 0x8537, 0x8547, 0x8557};

TEST_F(UploadPlanTest, FullStationReadsEveryBlockInOrderWithTheAddressAsKind)
{
    run();
    EXPECT_TRUE(rig.completed);
    EXPECT_EQ(rig.addresses(), concat({kNodeBlocks, kSlot2, kSlot3, kSlot4, kSlot5, kSlot7}));
    // Every request uses function 4 and carries its own start address as the kind.
    for (const auto &s : rig.sent) {
        EXPECT_EQ(s.request.function, 4);
        ASSERT_TRUE(s.kind.has_value());
        EXPECT_EQ(*s.kind, s.request.address);
    }
    // Index 3 is 0x8100. Index 9 is 0x8202, the first slot-2 block, and index 12 is 0x8403, the
    // first slot-3 block. The last request is 0x8557 of the PO module.
    EXPECT_EQ(rig.sent[3].request.word, 8);  // real IDs: one register per slot
    EXPECT_EQ(rig.sent[9].request.word, 2);  // DO power-on value of slot 2
    EXPECT_EQ(rig.sent[12].request.word, 8); // range codes of the Q-5350
    EXPECT_EQ(rig.sent.back().request.word, 16);

    // There is one status per sent read, plus the closing finished line.
    ASSERT_EQ(sink.statuses.size(), rig.sent.size() + 1);
    EXPECT_EQ(sink.statuses.front(), "Read MCU & CAN Library version OK!");
    EXPECT_EQ(sink.statuses.back(), "Upload data from Ondrix-40 finished.");
    EXPECT_EQ(sink.logs.back(), "Upload data from Ondrix-40 finished.");
    // Only the high alarm limit and the PI range codes stay out of the event log.
    EXPECT_EQ(sink.logs.size(), sink.statuses.size() - 3);
    // The three statuses missing from the log are the high alarm limits of slots 3 and 4 and the
    // PI range code of slot 5, which gives the difference of three.
    EXPECT_TRUE(sink.statuses.contains("Read IOM 3 high alarm limit OK!"));
    EXPECT_FALSE(sink.logs.contains("Read IOM 3 high alarm limit OK!"));
    EXPECT_FALSE(sink.logs.contains("Read IOM 5 PI Range Code OK!"));
    EXPECT_TRUE(prompter.records.isEmpty());
    EXPECT_EQ(presentSlots(), (std::vector<int>{0, 2, 3, 4, 5, 7}));
    EXPECT_EQ(station.ConfigReal.DIChannel[0], 32); // derived, though nothing of the DI slot is read
    EXPECT_TRUE(planner.result().ok());
}

TEST_F(UploadPlanTest, FailedSlotIsClearedAndTheUploadGoesOnToTheFinishedLine)
{
    struct Case {
        WaitOutcome outcome;
        const char *box;
    };
    // Both failure outcomes on the second slot-2 read must behave alike. The rest of slot 2
    // (0x8222) is skipped and slot 2 loses its flag, and one critical box names the outcome. The
    // upload still reads slots 3 to 7 and reaches the finished line.
    for (const Case &c : {Case{WaitOutcome::NoResponse, "Response Timeout"},
                          Case{WaitOutcome::ErrorResponse, "Receive Error Messages"}}) {
        SCOPED_TRACE(c.box);
        // SetUp runs again so each pass starts from the fixture models, since the previous pass
        // cleared slot 2's flag.
        SetUp();
        sink = {};
        prompter.records.clear();
        rig.reset();
        rig.answer = [&](const ModbusRequest &r) {
            return r.address == 0x8212 ? c.outcome : WaitOutcome::Stored;
        };
        run();
        EXPECT_EQ(rig.addresses(), concat({kNodeBlocks, {0x8202, 0x8212}, kSlot3, kSlot4, kSlot5, kSlot7}));
        EXPECT_EQ(presentSlots(), (std::vector<int>{0, 3, 4, 5, 7}));
        EXPECT_TRUE(sink.logs.contains("Read IOM2 configuration Error!!!"));
        EXPECT_EQ(sink.logs.back(), "Upload data from Ondrix-40 finished.");
        ASSERT_EQ(prompter.records.size(), 1);
        EXPECT_EQ(prompter.records[0].title, "Message");
        EXPECT_EQ(prompter.records[0].text, c.box);
        EXPECT_EQ(prompter.records[0].icon, PromptIcon::Critical);
        EXPECT_EQ(planner.result().failedSlots, QList<int>{2});
        EXPECT_TRUE(planner.result().nodeBlocksRead);
    }
}

TEST_F(UploadPlanTest, EveryFailingSlotIsSkippedOnItsOwn)
{
    // Failing the first block of slot 3 and the last block of slot 7 shows that a failure drops
    // only the rest of its own slot. Each failure raises its own box, so two are recorded.
    rig.answer = [](const ModbusRequest &r) {
        return r.address == 0x8403 || r.address == 0x8557 ? WaitOutcome::NoResponse : WaitOutcome::Stored;
    };
    run();
    EXPECT_EQ(rig.addresses(), concat({kNodeBlocks, kSlot2, {0x8403}, kSlot4, kSlot5, kSlot7}));
    EXPECT_EQ(planner.result().failedSlots, (QList<int>{3, 7}));
    EXPECT_EQ(presentSlots(), (std::vector<int>{0, 2, 4, 5}));
    EXPECT_EQ(prompter.records.size(), 2);
}

TEST_F(UploadPlanTest, NodeBlockFailureClearsAllSlotsAndEndsWithoutTheFinishedLine)
{
    struct Case {
        WaitOutcome outcome;
        const char *box; // empty: nothing is reported
    };
    // NotConnected raises no box and writes no error line.
    const Case outcomes[] = {{WaitOutcome::NoResponse, "Response Timeout"},
                             {WaitOutcome::ErrorResponse, "Receive Error Messages"},
                             {WaitOutcome::NotConnected, ""}};
    // Every node block is failed in turn with each of the three outcomes, 27 runs in all. Each run
    // must stop right after the failing read, clear every slot's flag and never log the finished
    // line.
    for (size_t failing = 0; failing < kNodeBlocks.size(); ++failing) {
        for (const Case &c : outcomes) {
            SCOPED_TRACE(testing::Message() << "block " << std::hex << kNodeBlocks[failing] << " " << c.box);
            SetUp();
            sink = {};
            prompter.records.clear();
            rig.reset();
            rig.answer = [&](const ModbusRequest &r) {
                return r.address == kNodeBlocks[failing] ? c.outcome : WaitOutcome::Stored;
            };
            run();
            EXPECT_FALSE(rig.completed);
            EXPECT_EQ(rig.addresses(),
                      std::vector<int>(kNodeBlocks.begin(), kNodeBlocks.begin() + failing + 1));
            EXPECT_TRUE(presentSlots().empty());
            EXPECT_FALSE(sink.logs.contains("Upload data from Ondrix-40 finished."));
            if (*c.box) {
                EXPECT_EQ(sink.statuses.back(), "Read Initial configuration Error!!!");
                EXPECT_EQ(sink.logs.back(), "Read Initial configuration Error!!!");
                ASSERT_EQ(prompter.records.size(), 1);
                EXPECT_EQ(prompter.records[0].text, c.box);
                EXPECT_EQ(prompter.records[0].title, "Message");
                EXPECT_EQ(prompter.records[0].icon, PromptIcon::Critical);
            } else {
                // With no error line, only the blocks before the failing one are logged. For
                // example, failing 0x8100 at index 3 leaves the three log lines of 0x8020, 0x8000
                // and 0x8010.
                EXPECT_EQ(sink.logs.size(), static_cast<qsizetype>(failing));
                EXPECT_TRUE(prompter.records.isEmpty());
            }
            EXPECT_FALSE(planner.result().nodeBlocksRead);
        }
    }
}

TEST_F(UploadPlanTest, ChannelCountsAreDerivedOnlyOnceThePredefinedIdsAreIn)
{
    // 0x8110 is the read that carries deriveChannelCounts. Failing it stops the run before counts
    // are derived, so AIChannel[3] stays 0. Failing the later 0x8130 still leaves 8 for the Q-5350
    // in slot 3, which shows the counts were derived once 0x8110 was stored.
    for (auto [failing, derived] : {std::pair{0x8110, false}, std::pair{0x8130, true}}) {
        SetUp();
        station.ConfigReal.AIChannel[3] = 0;
        rig.reset();
        rig.answer = [failing](const ModbusRequest &r) {
            return r.address == failing ? WaitOutcome::NoResponse : WaitOutcome::Stored;
        };
        run();
        EXPECT_EQ(station.ConfigReal.AIChannel[3], derived ? 8 : 0) << std::hex << failing;
    }
}

TEST_F(UploadPlanTest, EmptyNodeReadsOnlyTheNodeBlocks)
{
    // With no module anywhere, the plan is the nine node blocks followed directly by the finished
    // line.
    for (int s = 0; s < kUsedSlots; ++s) {
        station.ConfigReal.Module[s].clear();
        station.ConfigReal.ModuleExist[s] = kFalse;
    }
    run();
    EXPECT_EQ(rig.addresses(), kNodeBlocks);
    EXPECT_EQ(sink.logs.back(), "Upload data from Ondrix-40 finished.");
}

TEST_F(UploadPlanTest, AnotherNodeIsARunTimeError)
{
    // Node 1 ends the plan before any request is sent. It leaves one error log line and a critical
    // box with the out-of-range text, and the result is flagged criticalError.
    run(1);
    EXPECT_TRUE(rig.sent.empty());
    EXPECT_EQ(sink.logs, QStringList{"Read Initial configuration Error!!!"});
    ASSERT_EQ(prompter.records.size(), 1);
    EXPECT_EQ(prompter.records[0].text, "Critical Error: Subscript out of range");
    EXPECT_TRUE(planner.result().criticalError);
}

TEST(UploadFrames, ReadRequestBytes)
{
    // Net ID 5, slot 3 range codes of an 8-channel module.
    const QByteArray frame = buildModbusFrame(readRequest(4, 0x8403, 8), 0, 5);
    // The bytes follow the Modbus TCP layout: transaction 0, protocol 0, length 6, unit 5 (the net
    // ID), function 4, start 0x8403 as 84 03, and count 8 as 00 08.
    EXPECT_EQ(frame.toHex(' ').toUpper(), "00 00 00 00 00 06 05 04 84 03 00 08");
}

} // namespace
} // namespace ondrix
