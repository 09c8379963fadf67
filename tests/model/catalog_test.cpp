/*
 * Tests for the module catalog. Each known model id must map to its name and back, and give the
 * right group, channel count and slot caption. Names are matched on their exact text, and unknown
 * ids or names give nothing. The tests also check the thermocouple/RTD subset and the rule for a
 * mismatch between a predefined and an inserted module. SetChannelCounts must write each slot's
 * count into the class of its model in ConfigReal only, and only for node 0. The kModelRows table
 * is the single reference the first four tests check against.
 */
#include "model/catalog.h"

#include <gtest/gtest.h>

namespace ondrix
{
namespace
{

// One expected catalog entry. The caption is the class's two letters split by a newline. The
// controller and power entries have no group, no channels and an empty caption.
struct ModelRow {
    int32_t id;
    const char *name;
    ModuleGroup group;
    int16_t channels;
    const char *caption;
};

const ModelRow kModelRows[] = {
    {0x0001, "Q-5120", ModuleGroup::DI, 32, "D\nI"},   {0x0010, "Q-5121", ModuleGroup::DO, 32, "D\nO"},
    {0x0011, "Q-5121T", ModuleGroup::PO, 16, "P\nO"},  {0x0020, "Q-5310", ModuleGroup::AI, 8, "A\nI"},
    {0x0030, "Q-5340", ModuleGroup::AI, 8, "A\nI"},    {0x0031, "Q-5350", ModuleGroup::AI, 8, "A\nI"},
    {0x0040, "Q-5330U", ModuleGroup::AI, 8, "A\nI"},   {0x0048, "Q-5330A", ModuleGroup::AI, 8, "A\nI"},
    {0x0049, "Q-5330A2", ModuleGroup::AI, 16, "A\nI"}, {0x004A, "Q-5330AH", ModuleGroup::AI, 8, "A\nI"},
    {0x0080, "Q-5420U", ModuleGroup::AO, 8, "A\nO"},   {0x0081, "Q-5420U2", ModuleGroup::AO, 8, "A\nO"},
    {0x0082, "Q-5420A", ModuleGroup::AO, 8, "A\nO"},   {0x0083, "Q-5420AU", ModuleGroup::AO, 8, "A\nO"},
    {0x0084, "Q-5420AH", ModuleGroup::AO, 8, "A\nO"},  {0x00A0, "Q-5610", ModuleGroup::PI, 8, "P\nI"},
    {0x1001, "QCU-XTCP", ModuleGroup::None, 0, ""},    {0x6001, "QPW-R7720", ModuleGroup::None, 0, ""},
};

TEST(Catalog, EveryKnownIdGivesItsModelGroupChannelsAndCaption)
{
    for (const ModelRow &row : kModelRows) {
        SCOPED_TRACE(row.name);
        const QString name = GetModelName(row.id);
        EXPECT_EQ(name, QString::fromLatin1(row.name));
        EXPECT_EQ(modelId(name), std::optional<int32_t>(row.id));
        EXPECT_EQ(moduleGroup(name), row.group);
        EXPECT_EQ(modelChannelCount(name), row.channels);
        EXPECT_EQ(slotClassCaption(name), QString::fromLatin1(row.caption));
    }
}

// The ids sit next to known ones, including negative values, and none of them may find a name.
TEST(Catalog, UnknownIdsAndNamesGiveNothing)
{
    // 0x10001 and 0x10010 would hit DI and DO if the ID were cut to 16 bits.
    for (int32_t id : {0, 2, 0x21, 0x85, 0xA1, 0x1000, 0x6000, 0x10001, 0x10010, -1, -65535}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(GetModelName(id).isEmpty());
    }
    // Every comparison is on the exact text.
    for (const char *name : {"", "q-5120", "Q-5120 ", "Q-533", "Q-5330A3", "Q-5420"}) {
        SCOPED_TRACE(name);
        const QString model = QString::fromLatin1(name);
        EXPECT_EQ(moduleGroup(model), ModuleGroup::None);
        EXPECT_EQ(modelId(model), std::nullopt);
        EXPECT_EQ(modelChannelCount(model), 0);
        EXPECT_TRUE(slotClassCaption(model).isEmpty());
        EXPECT_FALSE(isThermoRtdModel(model));
    }
}

TEST(Catalog, ThermocoupleRtdSubsetOfAnalogInputs)
{
    // Exactly three models, all in the AI group, count as thermocouple/RTD.
    for (const ModelRow &row : kModelRows) {
        const QString name = QString::fromLatin1(row.name);
        const bool expected = name == "Q-5310" || name == "Q-5340" || name == "Q-5350";
        EXPECT_EQ(isThermoRtdModel(name), expected) << row.name;
    }
}

TEST(Catalog, OnlyTheQ5330A2IsASixteenChannelAnalogModule)
{
    // Q-5121T also has 16 channels, but it is PO, so it is skipped. Among AI and AO models only
    // Q-5330A2 has 16.
    for (const ModelRow &row : kModelRows) {
        if (row.group != ModuleGroup::AI && row.group != ModuleGroup::AO)
            continue;
        EXPECT_EQ(row.channels == 16, QString::fromLatin1(row.name) == "Q-5330A2") << row.name;
    }
}

// A mismatch needs two names that are both non-empty and that differ.
TEST(Catalog, PredefinedModuleMismatchNeedsTwoDifferentNames)
{
    struct Case {
        const char *predefined;
        const char *inserted;
        bool mismatch;
    };
    const Case cases[] = {
        {"Q-5330A", "Q-5330A2", true},
        {"Q-5120", "Q-5121", true},
        {"Q-5330A", "Q-5330A", false},
        {"", "Q-5330A", false}, // nothing predefined
        {"Q-5330A", "", false}, // unknown or no module inserted
        {"", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.predefined) + " / " + c.inserted);
        EXPECT_EQ(
            predefinedModuleMismatch(QString::fromLatin1(c.predefined), QString::fromLatin1(c.inserted)),
            c.mismatch);
    }
}

// Fills ConfigReal with eight models, including the unknown Q-9999, and marks every entry as
// present. All counts are seeded with 5, so the test can tell written values from untouched ones.
class ChannelCountsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        NodeConfig &real = station.ConfigReal;
        const char *models[] = {"Q-5120",   "Q-5121", "Q-5121T", "Q-5330A2",
                                "Q-5420AU", "Q-5610", "Q-9999",  "Q-5350"};
        // Entries past kUsedSlots keep no name but still get the seeded counts; entry 8 is later
        // checked as the spare.
        for (int slot = 0; slot < kSlotEntries; ++slot) {
            if (slot < kUsedSlots)
                real.Module[slot] = QString::fromLatin1(models[slot]);
            real.ModuleExist[slot] = kTrue;
            // Stale counts from an earlier station must not survive.
            real.DIChannel[slot] = 5;
            real.DOChannel[slot] = 5;
            real.AIChannel[slot] = 5;
            real.AOChannel[slot] = 5;
            real.PIChannel[slot] = 5;
            real.POChannel[slot] = 5;
        }
        real.ModuleExist[7] = kFalse; // a named but absent module counts nothing
    }

    Station station;
};

TEST_F(ChannelCountsTest, SetsTheCountOfTheModelsClassOnly)
{
    ASSERT_TRUE(SetChannelCounts(station, 0));
    const NodeConfig &real = station.ConfigReal;
    struct Expected {
        int16_t di, dout, ai, ao, pi, po;
    };
    // Each used slot gets its model's count in that model's class and zero in every other class.
    // Q-5121T counts 16 as PO. Q-9999 and the absent slot 7 get zero everywhere, which replaces
    // the seeded 5s.
    const Expected expected[kUsedSlots] = {
        {32, 0, 0, 0, 0, 0}, {0, 32, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 16}, {0, 0, 16, 0, 0, 0},
        {0, 0, 0, 8, 0, 0},  {0, 0, 0, 0, 8, 0},  {0, 0, 0, 0, 0, 0},  {0, 0, 0, 0, 0, 0},
    };
    for (int slot = 0; slot < kUsedSlots; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(real.DIChannel[slot], expected[slot].di);
        EXPECT_EQ(real.DOChannel[slot], expected[slot].dout);
        EXPECT_EQ(real.AIChannel[slot], expected[slot].ai);
        EXPECT_EQ(real.AOChannel[slot], expected[slot].ao);
        EXPECT_EQ(real.PIChannel[slot], expected[slot].pi);
        EXPECT_EQ(real.POChannel[slot], expected[slot].po);
    }
    // The spare entry and the Setting copy are not touched.
    EXPECT_EQ(real.DIChannel[8], 5);
    // The Setting copy keeps the 0 it started with.
    EXPECT_EQ(station.ConfigSetting.DIChannel[0], 0);
}

TEST_F(ChannelCountsTest, RefusesAnyNodeButZero)
{
    // Nodes 1 and -1 are refused, and no count changes from its seeded 5.
    for (int16_t node : {int16_t{1}, int16_t{-1}}) {
        EXPECT_FALSE(SetChannelCounts(station, node));
        EXPECT_EQ(station.ConfigReal.DIChannel[0], 5);
    }
}

} // namespace
} // namespace ondrix
