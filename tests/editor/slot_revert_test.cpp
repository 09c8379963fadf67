// "Revert slot" over a station with a duplex pair in slots 2/3.
#include "editor/slot_revert.h"
#include "model/record_operations.h"

#include <gtest/gtest.h>

namespace ondrix
{
namespace
{

// Slots 2 and 3 hold the same analog input module; `duplexReal` and
// `duplexSetting` say whether each copy makes them a pair. Slot 2's high
// alarm of channel 0 was edited (and copied to 3) where `pending` marks.
struct RevertCase {
    const char *name;
    bool duplexReal;
    bool duplexSetting;
    bool pending2;
    bool pending3;
    // The slot passed to revertSlot; `reverted` is the list it is expected to return.
    int chosen;
    std::vector<int> reverted;
};

// Both slots get the same module and a high alarm of 11250 in ConfigReal, which is then copied to
// ConfigSetting. The setting's alarm then changes to 10000 and its duplex flag to duplexSetting,
// so a reverted slot can be told apart by its values.
Station pairStation(const RevertCase &c)
{
    Station station;
    for (size_t s : {2u, 3u}) {
        station.ConfigReal.Module[s] = QStringLiteral("Q-5330A");
        station.ConfigReal.ModuleExist[s] = kTrue;
        station.ConfigReal.AIChannel[s] = 8;
        station.ConfigReal.HighAlarmVal[s][0] = 11250;
        station.ConfigReal.RedundancyToSlot[s] = c.duplexReal ? 1 : 0;
    }
    SetConfig_RealToSetting(station, 0);
    for (size_t s : {2u, 3u}) {
        station.ConfigSetting.RedundancyToSlot[s] = c.duplexSetting ? 1 : 0;
        station.ConfigSetting.HighAlarmVal[s][0] = 10000;
    }
    station.ConfigSetting.DownloadPending[2] = c.pending2 ? kTrue : kFalse;
    station.ConfigSetting.DownloadPending[3] = c.pending3 ? kTrue : kFalse;
    return station;
}

TEST(SlotRevert, EitherSlotOfAPairTakesItsMarkedPartnerAlong)
{
    // A pair counts if either ConfigReal or ConfigSetting marks it, and the partner goes along
    // only when it is pending. Slot 8 lies outside the placed pair, and nothing is reverted there.
    const RevertCase cases[] = {
        {"even slot of a pair", true, true, true, true, 2, {2, 3}},
        {"odd slot of a pair", true, true, true, true, 3, {2, 3}},
        {"pair made by the edit", false, true, true, true, 3, {2, 3}},
        {"pair undone by the edit", true, false, true, true, 3, {2, 3}},
        {"partner not marked", true, true, false, true, 3, {3}},
        {"single modules", false, false, true, true, 3, {3}},
        {"single modules, even slot", false, false, true, true, 2, {2}},
        {"outside the slots", true, true, true, true, 8, {}},
    };
    for (const RevertCase &c : cases) {
        SCOPED_TRACE(c.name);
        Station station = pairStation(c);
        EXPECT_EQ(revertSlot(station, c.chosen), c.reverted);
        for (int slot : {2, 3}) {
            const bool reverted = std::find(c.reverted.begin(), c.reverted.end(), slot) != c.reverted.end();
            const auto s = size_t(slot);
            // A reverted slot is back to ConfigReal's 11250; the other slot keeps its edited
            // 10000.
            EXPECT_EQ(station.ConfigSetting.HighAlarmVal[s][0], reverted ? 11250 : 10000) << slot;
            EXPECT_EQ(station.ConfigSetting.RedundancyToSlot[s],
                      reverted ? station.ConfigReal.RedundancyToSlot[s] : (c.duplexSetting ? 1 : 0))
                << slot;
            // DownloadPending is checked only for reverted slots; a slot left alone keeps the
            // state pairStation gave it.
            if (reverted) {
                EXPECT_EQ(station.ConfigSetting.DownloadPending[s], kFalse) << slot;
            }
        }
    }
}

TEST(SlotRevert, TheTextNamesWhatWasReverted)
{
    EXPECT_EQ(revertedSlotsText({5}), QStringLiteral("Slot 5 reverted."));
    EXPECT_EQ(revertedSlotsText({2, 3}),
              QStringLiteral("Slots 2 and 3 reverted together: they form a duplex pair."));
    // An empty list gives an empty text, so there is nothing to report.
    EXPECT_TRUE(revertedSlotsText({}).isEmpty());
}

} // namespace
} // namespace ondrix
