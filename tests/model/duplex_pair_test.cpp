/*
 * Tests the duplex pairing of slots and the copy of one slot's configuration onto its partner.
 * Slots pair as 0 with 1, 2 with 3 and so on. Only the odd member of a pair is a partner slot,
 * flagged when either RedundancyToSlot entry of the pair is 1. The copy tests fill both records of
 * a Station with markers from record_fields.h, copy slot 2 onto slot 3 of node 0, and compare
 * every field against a snapshot taken before.
 */
#include "model/duplex_pair.h"

#include "record_fields.h"

#include <gtest/gtest.h>

namespace ondrix
{
namespace
{

using testing::FieldRef;

// A node or slot field is compared once for the given slot. A channel field is compared over all
// kChannelEntries entries, including the one past kUsedChannels.
bool sameEverywhere(const FieldRef &field, const NodeConfig &a, const NodeConfig &b, int slot)
{
    const int channels = testing::isChannelField(field) ? kChannelEntries : 1;
    for (int ch = 0; ch < channels; ++ch)
        if (!field.same(a, b, slot, ch))
            return false;
    return true;
}

TEST(DuplexPair, PartnerSlotsAreTheOddSlotsOfAPairEitherBitMakesDuplex)
{
    struct Case {
        int slot;
        int16_t evenBit;
        int16_t oddBit;
        bool partner;
    };
    // Slot 3's pair is slots 2 and 3, so its row sets RedundancyToSlot[2] to evenBit and [3] to
    // oddBit. Even slots never count as partners, even with both bits set.
    const Case cases[] = {
        {3, 1, 0, true},  {3, 0, 1, true},   {3, 1, 1, true}, {3, 0, 0, false}, {2, 1, 1, false},
        {0, 1, 1, false}, {1, 1, 0, true},   {7, 0, 1, true}, {3, 2, 0, false}, // only 1 means duplex
        {8, 1, 1, false}, {-1, 1, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.slot);
        NodeConfig setting;
        // Slot 0 and slots outside the table get no bits, so their rows test the slot check alone.
        if (c.slot >= 1 && c.slot < kSlotEntries) {
            setting.RedundancyToSlot[size_t(c.slot - 1)] = c.slot % 2 ? c.evenBit : c.oddBit;
            setting.RedundancyToSlot[size_t(c.slot)] = c.slot % 2 ? c.oddBit : c.evenBit;
        }
        EXPECT_EQ(IsDuplexPartnerSlot(setting, c.slot), c.partner);
    }
    // duplexPartner maps a slot to the other member of its pair, and 8 has none, so it gives -1.
    EXPECT_EQ(duplexPartner(0), 1);
    EXPECT_EQ(duplexPartner(5), 4);
    EXPECT_EQ(duplexPartner(8), -1);
}

TEST(DuplexPair, CopyTakesTheConfigurationAndLeavesVersionLiveStateAndChannel16)
{
    Station station;
    // Different bases make Real and Setting differ, so a copy read from or written to ConfigReal
    // would show.
    testing::fillDistinct(station.ConfigReal, 1000);
    testing::fillDistinct(station.ConfigSetting, 11101);
    const Station before = station;
    ASSERT_TRUE(CopySlotConfiguration(station, 0, 2, 3));
    const NodeConfig &after = station.ConfigSetting;
    const NodeConfig &old = before.ConfigSetting;

#define EXPECT_SLOT_COPIED(f) EXPECT_EQ(after.f[3], old.f[2]) << #f
    EXPECT_SLOT_COPIED(DIChannel);
    EXPECT_SLOT_COPIED(DOChannel);
    EXPECT_SLOT_COPIED(AIChannel);
    EXPECT_SLOT_COPIED(AOChannel);
    EXPECT_SLOT_COPIED(PIChannel);
    EXPECT_SLOT_COPIED(POChannel);
    EXPECT_SLOT_COPIED(ModuleExist);
    EXPECT_SLOT_COPIED(DownloadPending);
    EXPECT_SLOT_COPIED(PredefinedModule);
    EXPECT_SLOT_COPIED(Module);
    EXPECT_SLOT_COPIED(DO_PowerONValue_High);
    EXPECT_SLOT_COPIED(DO_PowerONValue_Low);
    EXPECT_SLOT_COPIED(DO_SafeValue_High);
    EXPECT_SLOT_COPIED(DO_SafeValue_Low);
    EXPECT_SLOT_COPIED(RedundancyToSlot);
    EXPECT_SLOT_COPIED(BreakLineFunc);
    EXPECT_SLOT_COPIED(CJCSetting);
    EXPECT_SLOT_COPIED(CJCValue);
    EXPECT_SLOT_COPIED(Pi_EdgeTrig);
    EXPECT_SLOT_COPIED(Pi_FreqMode);
    EXPECT_SLOT_COPIED(Pi_LPFMode);
    EXPECT_SLOT_COPIED(PI_FilterInterval);
    EXPECT_SLOT_COPIED(PI_Impendance);
    EXPECT_SLOT_COPIED(AlarmMode);
    EXPECT_SLOT_COPIED(CHBreakLineMode);
    EXPECT_SLOT_COPIED(AIDigitalFilterMode);
    EXPECT_SLOT_COPIED(AIFilterAux);
    EXPECT_SLOT_COPIED(TransformerSetting);
#undef EXPECT_SLOT_COPIED
    // Version is a per-slot field, yet it stays with the destination slot.
    EXPECT_EQ(after.Version[3], old.Version[3]) << "the firmware version is the module's own";

// Channel entries 0 to kUsedChannels - 1 come from slot 2, while entry kUsedChannels keeps slot
// 3's own value.
#define EXPECT_CHANNELS_COPIED(f)                                                                            \
    for (size_t ch = 0; ch < kUsedChannels; ++ch)                                                            \
        EXPECT_EQ(after.f[3][ch], old.f[2][ch]) << #f << " channel " << ch;                                  \
    EXPECT_EQ(after.f[3][kUsedChannels], old.f[3][kUsedChannels]) << #f << " channel 16 stays"
    EXPECT_CHANNELS_COPIED(PowerOnValue);
    EXPECT_CHANNELS_COPIED(SafeValue);
    EXPECT_CHANNELS_COPIED(RangeCode);
    EXPECT_CHANNELS_COPIED(UserDefLRange);
    EXPECT_CHANNELS_COPIED(UserDefHRange);
    EXPECT_CHANNELS_COPIED(LowAlarmVal);
    EXPECT_CHANNELS_COPIED(HighAlarmVal);
    EXPECT_CHANNELS_COPIED(PowerOnValueMode);
    EXPECT_CHANNELS_COPIED(SafeValueMode);
    EXPECT_CHANNELS_COPIED(CyclicSteps);
    EXPECT_CHANNELS_COPIED(DutySteps);
    EXPECT_CHANNELS_COPIED(OffsetTime);
    EXPECT_CHANNELS_COPIED(RefTime);
    EXPECT_CHANNELS_COPIED(PWMCount);
#undef EXPECT_CHANNELS_COPIED

    // Slot 3's live state must survive the copy unchanged.
    for (const FieldRef &field : testing::slotLiveFields())
        EXPECT_TRUE(sameEverywhere(field, after, old, 3)) << field.name << " is live state";
    // Node fields are skipped. Every other slot of ConfigSetting, and every slot of ConfigReal,
    // must match the snapshot.
    for (const FieldRef &field : testing::allFields()) {
        if (testing::isNodeField(field))
            continue;
        for (int slot : {0, 1, 2, 4, 5, 6, 7, 8})
            EXPECT_TRUE(sameEverywhere(field, after, old, slot)) << field.name << " slot " << slot;
        for (int slot = 0; slot < kSlotEntries; ++slot)
            EXPECT_TRUE(sameEverywhere(field, station.ConfigReal, before.ConfigReal, slot)) << field.name;
    }
}

TEST(DuplexPair, CopyRefusesOtherNodesAndSlots)
{
    Station station;
    testing::fillDistinct(station.ConfigSetting, 500);
    const NodeConfig before = station.ConfigSetting;
    // Node 1, destination slot 8 and source slot -1 are each refused with false, and no slot of
    // the record may change.
    EXPECT_FALSE(CopySlotConfiguration(station, 1, 2, 3));
    EXPECT_FALSE(CopySlotConfiguration(station, 0, 2, 8));
    EXPECT_FALSE(CopySlotConfiguration(station, 0, -1, 3));
    for (const FieldRef &field : testing::allFields()) {
        if (testing::isNodeField(field))
            continue;
        for (int slot = 0; slot < kSlotEntries; ++slot)
            EXPECT_TRUE(sameEverywhere(field, station.ConfigSetting, before, slot)) << field.name;
    }
}

} // namespace
} // namespace ondrix
