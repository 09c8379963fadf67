/*
 * Checks the read lists returned by uploadNodeReads and uploadSlotReads: for each read, its start
 * register, register count, status text and whether it is logged. withModule builds a slot
 * configuration by placing one model in one slot, deriving channel counts as phase 1 does and
 * returning a copy of the config. The cases cover the node blocks, slots that read nothing, DO,
 * analog and pulse modules, and the reads gated by MCUVersion. A sweep over every named model ID
 * also pins kMostSlotReads as an exact upper bound.
 */
#include "transfer/upload_reads.h"

#include "model/catalog.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ondrix
{
namespace
{

// Holds the expected values for one UploadRead, compared field by field in expectReads.
struct ReadRow {
    uint16_t start;
    uint16_t count;
    const char *text;
    bool log;
};

// The size is asserted first, so the indexed loop never runs past actual. SCOPED_TRACE tags each
// mismatch with its row index.
void expectReads(const std::vector<UploadRead> &actual, const std::vector<ReadRow> &expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(actual[i].start, expected[i].start);
        EXPECT_EQ(actual[i].count, expected[i].count);
        EXPECT_EQ(actual[i].statusText, QString::fromUtf8(expected[i].text));
        EXPECT_EQ(actual[i].log, expected[i].log);
    }
}

// A configuration with one module in the slot, as phase 1 leaves it.
NodeConfig withModule(int slot, const char *model, int16_t mcuVersion = 300)
{
    Station station;
    NodeConfig &cfg = station.ConfigReal;
    cfg.MCUVersion = mcuVersion;
    cfg.Module[slot] = QString::fromLatin1(model);
    cfg.ModuleExist[slot] = cfg.Module[slot].isEmpty() ? kFalse : kTrue;
    // Channel counts are derived for node 0 before ConfigReal is copied out of the local station.
    SetChannelCounts(station, 0);
    return cfg;
}

TEST(UploadNodeReads, NineBlocksInOrderAndChannelCountsAfterThePredefinedIds)
{
    const auto reads = uploadNodeReads();
    expectReads(reads, {
                           {0x8020, 2, "Read MCU & CAN Library version OK!", true},
                           {0x8000, 2, "Read MCU name OK!", true},
                           {0x8010, 2, "Read PWM name OK!", true},
                           {0x8100, 8, "Read real ID of all IOM OK!", true},
                           {0x8110, 8, "Read predefined ID of all IOM OK!", true},
                           {0x8130, 8, "Read all IOM firmware version OK!", true},
                           {0x8120, 8, "Read all IOM NMT status OK!", true},
                           {0x8140, 8, "Read all IOM redundancy status OK!", true},
                           {0x8150, 8, "Read all IOM terminal line drop off detected function OK!", true},
                       });
    // Only the fifth read, the predefined IDs at 0x8110, sets deriveChannelCounts.
    for (size_t i = 0; i < reads.size(); ++i)
        EXPECT_EQ(reads[i].deriveChannelCounts, i == 4) << i;
}

TEST(UploadSlotReads, SlotsThatReadNothing)
{
    struct Case {
        const char *name;
        NodeConfig cfg;
        int slot;
    };
    // The name stays but the flag is cleared, so the flag and not the name decides whether a slot
    // reads anything.
    NodeConfig absentButNamed = withModule(1, "Q-5121");
    absentButNamed.ModuleExist[1] = kFalse; // a slot whose earlier read failed
    NodeConfig unknownModel = withModule(2, "Q-9999");
    // None of these yields a read: an empty slot, a DI module (Q-5120), an unknown model, a
    // cleared flag, and slot index 8 even though slot 0 holds a module.
    const Case cases[] = {
        {"empty slot", withModule(0, ""), 0},           {"DI module", withModule(3, "Q-5120"), 3},
        {"model outside every class", unknownModel, 2}, {"module flag cleared", absentButNamed, 1},
        {"slot index 8", withModule(0, "Q-5121"), 8},
    };
    for (const auto &c : cases)
        EXPECT_TRUE(uploadSlotReads(c.cfg, c.slot).empty()) << c.name;
}

TEST(UploadSlotReads, DiModuleStillGetsItsChannelCount)
{
    // The DI module reads nothing during upload, yet SetChannelCounts still gives it 32 channels.
    EXPECT_EQ(withModule(3, "Q-5120").DIChannel[3], 32);
}

TEST(UploadSlotReads, DigitalOutputBlocksAreOffsetBySlot)
{
    // Slot 5 appears as the lowest hex digit of each block: 0x8205, 0x8215, 0x8225.
    expectReads(uploadSlotReads(withModule(5, "Q-5121"), 5),
                {
                    {0x8205, 2, "Read IOM 5 DO power on value OK!", true},
                    {0x8215, 2, "Read IOM 5 DO safe on value OK!", true},
                    {0x8225, 1, "Read IOM 5 DO fault mode OK!", true},
                });
}

// These are the six reads every analog module in slot 3 starts with. Only the high alarm limit
// stays out of the log, and the alarm mode read is a single register.
const std::vector<ReadRow> kAnalogCommon3 = {
    {0x8403, 8, "Read IOM 3 Range Code OK!", true},
    {0x8413, 8, "Read IOM 3 low scaling limit OK!", true},
    {0x8423, 8, "Read IOM 3 high scaling limit OK!", true},
    {0x8433, 8, "Read IOM 3 low alarm limit OK!", true},
    {0x8443, 8, "Read IOM 3 high alarm limit OK!", false},
    {0x8453, 1, "Read IOM 3 alarm enable/disable mode OK!", true},
};

// Appends the model-specific reads after the six common ones.
std::vector<ReadRow> analogThen(std::vector<ReadRow> tail)
{
    std::vector<ReadRow> rows = kAnalogCommon3;
    rows.insert(rows.end(), tail.begin(), tail.end());
    return rows;
}

TEST(UploadSlotReads, AnalogModulesByModelAndMcuVersion)
{
    const ReadRow cjc = {0x8703, 2, "Read IOM 3 CJC setting OK!", true};
    const ReadRow filter = {0x8463, 2, "Read IOM 3 AI filter mode OK!", true};
    const ReadRow thermoBreak = {0x8713, 2, "Read IOM 3 CH breakline/redundancy function OK!", true};
    const std::vector<ReadRow> aoTail = {
        {0x8303, 8, "Read IOM 3 AO power on value OK!", true},
        {0x8313, 8, "Read IOM 3 AO safe value OK!", true},
        {0x8323, 8, "Read IOM 3 AO fault mode OK!", true},
        {0x8713, 2, "Read IOM 3 CH breakline function OK!", true},
    };
    struct Case {
        const char *model;
        int16_t mcuVersion;
        std::vector<ReadRow> expected;
    };
    // The Q-5350 gains the filter read at MCU 301 but not at 300, while the Q-5420AU gets its AO
    // tail even at MCU 200. Block 0x8713 carries the breakline/redundancy text on input modules
    // and the plain breakline text on AO modules.
    const Case cases[] = {
        {"Q-5330A", 301, analogThen({})},
        {"Q-5330AH", 301, analogThen({})},
        {"Q-5310", 301, analogThen({thermoBreak})},
        {"Q-5340", 301, analogThen({cjc, thermoBreak})},
        {"Q-5350", 300, analogThen({cjc, thermoBreak})},
        {"Q-5350", 301, analogThen({cjc, filter, thermoBreak})},
        {"Q-5420A", 301, analogThen(aoTail)},
        {"Q-5420AU", 200, analogThen(aoTail)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.model) + " MCU " + std::to_string(c.mcuVersion));
        expectReads(uploadSlotReads(withModule(3, c.model, c.mcuVersion), 3), c.expected);
    }
}

TEST(UploadSlotReads, SixteenChannelAnalogInputReadsSixteenRegisters)
{
    const auto reads = uploadSlotReads(withModule(0, "Q-5330A2"), 0);
    ASSERT_EQ(reads.size(), 6u);
    // The five per-channel reads double to 16 registers, while the alarm mode stays at one
    // register.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(reads[i].count, 16) << i;
    EXPECT_EQ(reads[5].count, 1);
}

TEST(UploadSlotReads, PulseModules)
{
    // A PI module reads its range code (8 registers, not logged) and then one 6-register block
    // with all its settings.
    expectReads(uploadSlotReads(withModule(6, "Q-5610"), 6),
                {
                    {0x8406, 8, "Read IOM 6 PI Range Code OK!", false},
                    {0x8606, 6, "Read IOM 6 PI all configuration OK!", true},
                });
    const std::vector<ReadRow> po = {
        {0x8407, 16, "Read IOM 7 PO Range Code OK!", true},
        {0x8507, 16, "Read IOM 7 PO Output Referemnce Time OK!", true},
        {0x8517, 16, "Read IOM 7 PO Offset Time OK!", true},
        {0x8527, 16, "Read IOM 7 PO Cyclic Steps OK!", true},
        {0x8537, 16, "Read IOM 7 PO Duty Steps OK!", true},
        {0x8547, 16, "Read IOM 7 PO fault mode OK!", true},
    };
    // PO at MCU 200 reads six blocks of 16 registers. At 201 the PWM counter block 0x8557 is
    // added, making seven.
    expectReads(uploadSlotReads(withModule(7, "Q-5121T", 200), 7), po);
    auto withCounter = po;
    withCounter.push_back({0x8557, 16, "Read IOM 7 PO PWM Counter OK!", true});
    expectReads(uploadSlotReads(withModule(7, "Q-5121T", 201), 7), withCounter);
}

// The Upload's first progress counts on this bound for every slot.
TEST(UploadSlotReads, NoModuleNeedsMoreThanTheMostSlotReads)
{
    int most = 0;
    // Sweeps all 16-bit IDs, keeps those GetModelName names, and tries each in every slot with MCU
    // 32767, the largest int16_t, so every version-gated read is included. The largest count found
    // must equal kMostSlotReads exactly.
    for (int32_t id = 0; id <= 0xFFFF; ++id) {
        const QString model = GetModelName(id);
        if (model.isEmpty())
            continue;
        for (int slot = 0; slot < kUsedSlots; ++slot) {
            SCOPED_TRACE(model.toStdString());
            const int reads = int(uploadSlotReads(withModule(slot, qPrintable(model), 32767), slot).size());
            EXPECT_LE(reads, kMostSlotReads);
            most = std::max(most, reads);
        }
    }
    EXPECT_EQ(most, kMostSlotReads) << "the bound is tight";
}

TEST(UploadTexts, SlotErrorHasNoBlankBeforeTheNumber)
{
    // The error text runs IOM and the number together, unlike status texts such as "Read IOM 2".
    EXPECT_EQ(uploadSlotErrorText(2), QStringLiteral("Read IOM2 configuration Error!!!"));
}

} // namespace
} // namespace ondrix
