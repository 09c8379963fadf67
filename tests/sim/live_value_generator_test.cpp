// The simulator's live inputs, read the way the tool shows them: its own
// conversion of the raw value with the channel's range code and scaling.
#include "model/catalog.h"
#include "model/conversions.h"
#include "model/range_codes.h"
#include "model/range_table.h"
#include "sim/live_value_generator.h"
#include "sim/station_builder.h"
#include "sim/station_simulator.h"

#include <QDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace ondrix;

namespace
{

bool isThermocoupleOrRtd(int16_t code)
{
    return (code >= 14 && code <= 22) || (code >= 132 && code <= 134);
}

struct ShownRange {
    double low = 0;
    double high = 0;
};

// The engineering range a channel's value must stay in: the scaling interval
// for thermocouple and RTD channels, the nominal range for the others, and
// for the codes without limits the "+/- N" of their range text. None for the
// codes whose value the tool does not show.
std::optional<ShownRange> shownRange(int16_t code, int16_t scaleLow, int16_t scaleHigh)
{
    const RangeLimits limits = GetRealAndRangeAndManuVal(code);
    if (isThermocoupleOrRtd(code))
        return ShownRange{
            ConvManuValToRealVal(scaleLow, limits.fullHigh, limits.fullLow, limits.rawHigh, limits.rawLow),
            ConvManuValToRealVal(scaleHigh, limits.fullHigh, limits.fullLow, limits.rawHigh, limits.rawLow)};
    if (ConverBitDec2Value(5000, code, 0, 0) == QStringLiteral("0"))
        return std::nullopt;
    if (limits.nominalHigh > limits.nominalLow)
        return ShownRange{limits.nominalLow, limits.nominalHigh};
    const QString text = RangeText(code);
    if (!text.startsWith(QStringLiteral("+/- ")))
        return std::nullopt;
    const double half = text.mid(4).section(QLatin1Char(' '), 0, 0).toDouble();
    return ShownRange{-half, half};
}

struct ChannelTrack {
    int slot = 0;
    int channel = 0;
    int16_t code = 0;
    ShownRange range;
    double lowest = 1e9;
    double highest = -1e9;
    double largestStep = 0;
    std::optional<double> last;
};

void PrintTo(const ChannelTrack &t, std::ostream *os)
{
    *os << "slot " << t.slot << " channel " << t.channel << " code " << t.code;
}

// Every AI channel of the station for a minute, every quarter second.
std::vector<ChannelTrack> watchInputs(SimulatedStation &station, int *shownChannels, int *thermalChannels)
{
    std::vector<ChannelTrack> tracks;
    const NodeConfig &n = station.node;
    for (int s = 0; s < kUsedSlots; ++s) {
        if (moduleGroup(n.Module[s]) != ModuleGroup::AI)
            continue;
        for (int c = 0; c < modelChannelCount(n.Module[s]); ++c) {
            const int16_t code = n.RangeCode[s][c];
            const auto range = shownRange(code, n.UserDefLRange[s][c], n.UserDefHRange[s][c]);
            if (!range)
                continue;
            ++*shownChannels;
            if (isThermocoupleOrRtd(code))
                ++*thermalChannels;
            ChannelTrack track;
            track.slot = s;
            track.channel = c;
            track.code = code;
            track.range = *range;
            tracks.push_back(track);
        }
    }
    for (int step = 0; step < 240; ++step) {
        advanceLiveValues(station, 250);
        for (ChannelTrack &t : tracks) {
            const auto s = static_cast<size_t>(t.slot);
            const auto c = static_cast<size_t>(t.channel);
            const QString text = ConverBitDec2Value(station.live.AiLiveRaw[16 * s + c], t.code,
                                                    n.UserDefLRange[s][c], n.UserDefHRange[s][c]);
            bool ok = false;
            const double value = text.toDouble(&ok);
            EXPECT_TRUE(ok) << text.toStdString();
            t.lowest = std::min(t.lowest, value);
            t.highest = std::max(t.highest, value);
            if (t.last)
                t.largestStep = std::max(t.largestStep, std::fabs(value - *t.last));
            t.last = value;
        }
    }
    return tracks;
}

class DemoStationInputs : public ::testing::TestWithParam<const char *>
{
protected:
    NodeConfig node() const
    {
        if (QString::fromLatin1(GetParam()) == QStringLiteral("built-in"))
            return demoStationNode();
        NodeConfig loaded;
        QString error;
        EXPECT_TRUE(loadStationFile(QDir(QStringLiteral(ONDRIX_SOURCE_DIR "/examples")).filePath(GetParam()),
                                    &loaded, &error))
            << error.toStdString();
        return loaded;
    }
};

// Each input moves smoothly over a good part of its range and never leaves
// it: no value at or beyond the ends, none of the over-range texts.
TEST_P(DemoStationInputs, MoveSmoothlyInsideTheirRanges)
{
    SimulatedStation station = buildSimulatedStation(node());
    int shown = 0;
    int thermal = 0;
    const std::vector<ChannelTrack> tracks = watchInputs(station, &shown, &thermal);
    EXPECT_GE(shown, 8);
    EXPECT_GE(thermal, 8) << "the demo shows thermocouple or RTD channels";
    for (const ChannelTrack &t : tracks) {
        SCOPED_TRACE(::testing::PrintToString(t));
        const double span = t.range.high - t.range.low;
        ASSERT_GT(span, 0);
        EXPECT_GT(t.lowest, t.range.low + 0.05 * span);
        EXPECT_LT(t.highest, t.range.high - 0.05 * span);
        EXPECT_GT(t.highest - t.lowest, 0.3 * span) << "moves";
        EXPECT_LT(t.largestStep, 0.05 * span) << "smoothly";
    }
}

INSTANTIATE_TEST_SUITE_P(Stations, DemoStationInputs, ::testing::Values("built-in", "demo_station.ini"));

// A pinned input stays where the fault option puts it, at or beyond the
// ends of its range; the others go on moving.
TEST(PinnedInputs, HoldTheirValueAlsoWhenStatic)
{
    StationSimulator simulator(demoStationNode());
    simulator.setStatic(true);
    const NodeConfig &n = simulator.station().node;
    auto shown = [&](int slot, int channel) {
        const auto s = static_cast<size_t>(slot);
        const auto c = static_cast<size_t>(channel);
        return ConverBitDec2Value(simulator.station().live.AiLiveRaw[16 * s + c], n.RangeCode[s][c],
                                  n.UserDefLRange[s][c], n.UserDefHRange[s][c]);
    };
    SimulatorFaults faults;
    faults.pinnedInputs = {{16 * 7, 10001}, {16 * 7 + 1, 10000}, {16 * 2 + 1, 0}, {16 * 2 + 2, -1}};
    simulator.setFaults(faults);
    EXPECT_EQ(shown(7, 0), QStringLiteral("9999.9"));
    EXPECT_EQ(shown(7, 1), QStringLiteral("1372.000"));
    EXPECT_EQ(shown(2, 1), QStringLiteral("4.000"));
    EXPECT_EQ(shown(2, 2), QStringLiteral("3.998"));

    const int16_t free = simulator.station().live.AiLiveRaw[16 * 2];
    simulator.advanceLiveValues(3000);
    EXPECT_NE(simulator.station().live.AiLiveRaw[16 * 2], free);
    EXPECT_EQ(shown(7, 0), QStringLiteral("9999.9"));
    EXPECT_EQ(shown(2, 1), QStringLiteral("4.000"));
}

} // namespace
