/*
 * Tests the record operations on a Station's two NodeConfig copies, Real and Setting: the two
 * resets, the whole copy from Real to Setting, the one-slot copy from Setting back to Real, and
 * the rejection of bad node or slot numbers. A fixture seeds the two copies from different bases
 * and keeps a snapshot. Each check then compares a field with the empty record, with the source
 * copy or with that snapshot. The field lists and the node and channel predicates come from the
 * shared record-fields helpers, and expectSame walks each listed field over a slot and channel
 * range.
 */
#include "model/record_operations.h"

#include "record_fields.h"

#include <gtest/gtest.h>

namespace ondrix
{
namespace
{

using testing::FieldRef;

constexpr int kRealBase = 1000;
constexpr int kSettingBase = 11101; // differs from kRealBase in every width, mode bytes included

// An index range that picks which slot or channel entries of a field are compared.
struct Range {
    int first;
    int last; // inclusive
};

// Node-level fields are compared in a single pass at slot index 0.
constexpr Range kNodeOnly{0, 0};
constexpr Range kAllSlots{0, kSlotEntries - 1};
constexpr Range kDataChannels{0, kUsedChannels - 1};
// The one channel entry just past the used ones; operations are expected to leave it as it was.
constexpr Range kSpareChannel{kUsedChannels, kUsedChannels};
// The same single pass at index 0, for fields that have no channel index.
constexpr Range kNoChannel{0, 0};

// Expects field entries of `actual` to equal those of `expected`.
void expectSame(const std::vector<FieldRef> &fields, const NodeConfig &actual, const NodeConfig &expected,
                Range slotRange, Range channels, const char *what)
{
    // Every field is checked at every slot and channel pair in the ranges. A failure names the
    // field, slot and channel, so one broken entry can be found among many.
    for (const FieldRef &field : fields) {
        for (int s = slotRange.first; s <= slotRange.last; ++s) {
            for (int ch = channels.first; ch <= channels.last; ++ch) {
                EXPECT_TRUE(field.same(actual, expected, s, ch))
                    << what << ": " << field.name << " slot " << s << " channel " << ch;
            }
        }
    }
}

// Compares every known field over its full extent, which is all slots and, for channel fields, all
// kChannelEntries channels including the spare one. This proves that a whole record was left
// untouched.
void expectWholeRecordSame(const NodeConfig &actual, const NodeConfig &expected, const char *what)
{
    for (const FieldRef &field : testing::allFields()) {
        const Range slotRange = testing::isNodeField(field) ? kNodeOnly : kAllSlots;
        const Range channels = testing::isChannelField(field) ? Range{0, kChannelEntries - 1} : kNoChannel;
        expectSame({field}, actual, expected, slotRange, channels, what);
    }
}

// The slot fields a reset clears, plus the break-line function field, which a reset keeps but both
// copy operations carry over.
std::vector<FieldRef> slotConfigurationFields()
{
    std::vector<FieldRef> fields = testing::slotResetFields();
    fields.push_back(testing::breakLineFuncField());
    return fields;
}

// All per-channel fields the copies carry: the ones a reset zeroes and the high-limit ones a reset
// sets to a default.
std::vector<FieldRef> channelConfigurationFields()
{
    return testing::joined(testing::channelZeroedFields(), testing::channelHighLimitFields());
}

class RecordOperationsTest : public ::testing::Test
{
protected:
    // The two copies get different seed bases, so a copied entry can be told apart from one that
    // was left alone. CurrentSlot is set to 5 only to check that no operation touches it. The
    // snapshot is taken last, after all seeding, and looping tests restore station from it before
    // each case.
    void SetUp() override
    {
        testing::fillDistinct(station.ConfigReal, kRealBase);
        testing::fillDistinct(station.ConfigSetting, kSettingBase);
        station.CurrentSlot = 5;
        before = station;
    }

    Station station;
    Station before;
    // A value-initialised record, the reference for every entry a reset must clear.
    const NodeConfig empty{};
};

TEST_F(RecordOperationsTest, ResetClearsTheConfigurationAndKeepsLiveAndSpareEntries)
{
    // Each case pairs a reset with the copy it changes, the copy it must not touch, and the value
    // it gives the two high-limit fields: 10000 for Real and 0 for Setting.
    struct Case {
        const char *name;
        bool (*reset)(Station &, int16_t);
        NodeConfig Station::*target;
        NodeConfig Station::*other;
        int16_t highLimitDefault;
    };
    const Case cases[] = {
        {"Real", SetConfigRealToDefault, &Station::ConfigReal, &Station::ConfigSetting, 10000},
        {"Setting", SetConfigSettingToDefault, &Station::ConfigSetting, &Station::ConfigReal, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case reset one of the copies, so the snapshot is restored before each run.
        station = before;
        ASSERT_TRUE(c.reset(station, 0));
        const NodeConfig &reset = station.*c.target;
        const NodeConfig &old = before.*c.target;

        expectSame(testing::nodeConfigurationFields(), reset, empty, kNodeOnly, kNoChannel, "cleared");
        expectSame(testing::slotResetFields(), reset, empty, kAllSlots, kNoChannel, "cleared");
        expectSame(testing::channelZeroedFields(), reset, empty, kAllSlots, kDataChannels, "cleared");
        // Only the used channels take the default; the spare channel is checked below to keep its
        // old value.
        for (int s = 0; s < kSlotEntries; ++s) {
            for (int ch = 0; ch < kUsedChannels; ++ch) {
                EXPECT_EQ(reset.UserDefHRange[s][ch], c.highLimitDefault) << s << "/" << ch;
                EXPECT_EQ(reset.HighAlarmVal[s][ch], c.highLimitDefault) << s << "/" << ch;
            }
        }

        // A reset leaves the node kept fields, the break-line function, the live slot fields and
        // the spare channel entry as they were.
        expectSame(testing::nodeKeptFields(), reset, old, kNodeOnly, kNoChannel, "kept");
        expectSame({testing::breakLineFuncField()}, reset, old, kAllSlots, kNoChannel, "kept");
        expectSame(testing::slotLiveFields(), reset, old, kAllSlots, kNoChannel, "kept");
        expectSame(channelConfigurationFields(), reset, old, kAllSlots, kSpareChannel, "kept");

        expectWholeRecordSame(station.*c.other, before.*c.other, "other copy");
        EXPECT_EQ(station.CurrentSlot, 5);
    }
}

TEST_F(RecordOperationsTest, RealToSettingCopiesNodeAndSlotsZeroToSeven)
{
    // After the copy, Setting matches Real for the node configuration, the DIP switch value and
    // the used slots 0..kUsedSlots-1 over the data channels.
    ASSERT_TRUE(SetConfig_RealToSetting(station, 0));
    const NodeConfig &setting = station.ConfigSetting;
    const NodeConfig &real = station.ConfigReal;
    const NodeConfig &old = before.ConfigSetting;
    const Range usedSlots{0, kUsedSlots - 1};
    const Range spareSlot{kUsedSlots, kUsedSlots};

    expectSame(testing::nodeConfigurationFields(), setting, real, kNodeOnly, kNoChannel, "copied");
    EXPECT_EQ(setting.DipSwVal, real.DipSwVal);
    expectSame(slotConfigurationFields(), setting, real, usedSlots, kNoChannel, "copied");
    expectSame(channelConfigurationFields(), setting, real, usedSlots, kDataChannels, "copied");

    // IPAddress and index 2 of MCU and Power keep Setting's old values; only that index is
    // checked.
    EXPECT_EQ(setting.IPAddress, old.IPAddress);
    EXPECT_EQ(setting.MCU[2], old.MCU[2]);
    EXPECT_EQ(setting.Power[2], old.Power[2]);
    // The spare slot, the spare channel of every slot and the live slot fields all stay as Setting
    // had them.
    expectSame(slotConfigurationFields(), setting, old, spareSlot, kNoChannel, "slot 8 left");
    expectSame(channelConfigurationFields(), setting, old, spareSlot, kDataChannels, "slot 8 left");
    expectSame(channelConfigurationFields(), setting, old, kAllSlots, kSpareChannel, "channel 16 left");
    expectSame(testing::slotLiveFields(), setting, old, kAllSlots, kNoChannel, "live left");

    expectWholeRecordSame(real, before.ConfigReal, "Real copy");

    // The copy's texts do not follow later edits of the source.
    station.ConfigReal.Module[0] = QStringLiteral("Q-5120");
    station.ConfigReal.Controller.append(QLatin1Char('x'));
    // setting still refers to station.ConfigSetting, so these lines check the stored Setting texts
    // against Real's texts from before the edit.
    EXPECT_EQ(setting.Module[0], before.ConfigReal.Module[0]);
    EXPECT_EQ(setting.Controller, before.ConfigReal.Controller);
}

TEST_F(RecordOperationsTest, SettingToRealCopiesOneSlotOnly)
{
    // Covers the first slot, a middle one and slot 7, the last slot the operation accepts; the
    // invalid-input test rejects slot 8.
    for (int16_t slot : {int16_t{0}, int16_t{3}, int16_t{7}}) {
        SCOPED_TRACE(slot);
        station = before;
        ASSERT_TRUE(SetConfig_SettingToReal_OneSlot(station, 0, slot));
        const NodeConfig &real = station.ConfigReal;
        const NodeConfig &old = before.ConfigReal;
        const Range thisSlot{slot, slot};

        // The operation leaves station.ConfigSetting unchanged, as checked at the end, so
        // comparing with it is the same as comparing with the seeded Setting values.
        expectSame(slotConfigurationFields(), real, station.ConfigSetting, thisSlot, kNoChannel, "copied");
        expectSame(channelConfigurationFields(), real, station.ConfigSetting, thisSlot, kDataChannels,
                   "copied");
        expectSame(channelConfigurationFields(), real, old, thisSlot, kSpareChannel, "channel 16 left");
        expectSame(testing::slotLiveFields(), real, old, thisSlot, kNoChannel, "live left");
        expectSame(testing::joined(testing::nodeConfigurationFields(), testing::nodeKeptFields()), real, old,
                   kNodeOnly, kNoChannel, "node left");
        // Every other slot, over all kChannelEntries channels, must match Real's snapshot.
        for (int other = 0; other < kSlotEntries; ++other) {
            if (other == slot)
                continue;
            const Range otherSlot{other, other};
            expectSame(slotConfigurationFields(), real, old, otherSlot, kNoChannel, "other slot");
            expectSame(channelConfigurationFields(), real, old, otherSlot, {0, kChannelEntries - 1},
                       "other slot");
        }
        expectWholeRecordSame(station.ConfigSetting, before.ConfigSetting, "Setting copy");
    }
}

TEST_F(RecordOperationsTest, InvalidNodeOrSlotChangesNothing)
{
    struct Case {
        const char *name;
        // std::function lets each case bind its own node and slot arguments behind one signature.
        std::function<bool(Station &)> operation;
    };
    const Case cases[] = {
        {"Real reset node 1", [](Station &s) { return SetConfigRealToDefault(s, 1); }},
        {"Setting reset node -1", [](Station &s) { return SetConfigSettingToDefault(s, -1); }},
        {"copy node 1", [](Station &s) { return SetConfig_RealToSetting(s, 1); }},
        {"slot copy node 1", [](Station &s) { return SetConfig_SettingToReal_OneSlot(s, 1, 0); }},
        {"slot -1", [](Station &s) { return SetConfig_SettingToReal_OneSlot(s, 0, -1); }},
        {"slot 8", [](Station &s) { return SetConfig_SettingToReal_OneSlot(s, 0, 8); }},
        {"slot 9", [](Station &s) { return SetConfig_SettingToReal_OneSlot(s, 0, 9); }},
        {"slot 32767", [](Station &s) { return SetConfig_SettingToReal_OneSlot(s, 0, 32767); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        station = before;
        // A rejected call returns false and must leave both copies exactly as seeded.
        EXPECT_FALSE(c.operation(station));
        expectWholeRecordSame(station.ConfigReal, before.ConfigReal, "Real copy");
        expectWholeRecordSame(station.ConfigSetting, before.ConfigSetting, "Setting copy");
    }
}

// The life of a station: a file load resets Real and copies it; an edit and a
// Download of one slot bring the Real copy in line with the Setting copy.
TEST(RecordLifecycle, LoadEditDownloadDisconnect)
{
    Station station;
    // Starting from a default Station, the reset gives Real its defaults. Slot 2 then gets a
    // module name, its presence and pending flags and a range code before Real is copied to
    // Setting.
    ASSERT_TRUE(SetConfigRealToDefault(station, 0));
    station.ConfigReal.Module[2] = QStringLiteral("Q-5330A");
    station.ConfigReal.ModuleExist[2] = kTrue;
    station.ConfigReal.DownloadPending[2] = kTrue;
    station.ConfigReal.RangeCode[2][0] = 7;
    ASSERT_TRUE(SetConfig_RealToSetting(station, 0));
    // 10000 is Real's high-limit default, carried into Setting by the copy.
    EXPECT_EQ(station.ConfigSetting.UserDefHRange[2][0], 10000);
    EXPECT_EQ(station.ConfigSetting.UserDefHRange[8][0], 0); // the spare slot is never copied

    // Editing Setting and then copying slot 2 back brings Real's entries for that slot in line.
    station.ConfigSetting.RangeCode[2][0] = 12;
    station.ConfigSetting.HighAlarmVal[2][0] = 9000;
    ASSERT_TRUE(SetConfig_SettingToReal_OneSlot(station, 0, 2));
    EXPECT_EQ(station.ConfigReal.RangeCode[2][0], 12);
    EXPECT_EQ(station.ConfigReal.HighAlarmVal[2][0], 9000);

    station.ConfigReal.IPAddress = QStringLiteral("127.0.0.1");
    // Resetting both copies clears Real's module text and restores the high-limit defaults, 10000
    // for Real and 0 for Setting. The IPAddress set before the reset survives it.
    ASSERT_TRUE(SetConfigRealToDefault(station, 0));
    ASSERT_TRUE(SetConfigSettingToDefault(station, 0));
    EXPECT_TRUE(station.ConfigReal.Module[2].isEmpty());
    EXPECT_EQ(station.ConfigReal.HighAlarmVal[2][0], 10000);
    EXPECT_EQ(station.ConfigSetting.HighAlarmVal[2][0], 0);
    EXPECT_EQ(station.ConfigReal.IPAddress, QStringLiteral("127.0.0.1"));
}

} // namespace
} // namespace ondrix
