#include "sim/live_value_generator.h"

#include "model/catalog.h"
#include "model/range_table.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ondrix
{

namespace
{

constexpr double kWavePeriodMs = 20000.0;
constexpr qint64 kToggleStepMs = 500;

int16_t waveRaw(int16_t rangeCode, double phase)
{
    const double w = 0.5 + 0.5 * std::sin(2.0 * std::numbers::pi * phase); // 0..1
    const RangeLimits limits = GetRealAndRangeAndManuVal(rangeCode);
    double raw = 0;
    if (limits.fullHigh > limits.fullLow) {
        const double engineering =
            limits.nominalLow + (limits.nominalHigh - limits.nominalLow) * (0.1 + 0.8 * w);
        raw = limits.rawLow + (engineering - limits.fullLow) / (limits.fullHigh - limits.fullLow) *
                                  (limits.rawHigh - limits.rawLow);
    } else {
        raw = limits.rawLow + (limits.rawHigh - limits.rawLow) * (0.2 + 0.6 * w);
    }
    return static_cast<int16_t>(std::clamp(std::lround(raw), -32768L, 32767L));
}

} // namespace

void advanceLiveValues(SimulatedStation &station, int elapsedMs)
{
    if (elapsedMs <= 0)
        return;
    station.liveClockMs += elapsedMs;
    const qint64 now = station.liveClockMs;
    const NodeConfig &n = station.node;
    LiveValues &live = station.live;
    for (size_t s = 0; s < kUsedSlots; ++s) {
        if (!station.slotPresent(static_cast<int>(s)))
            continue;
        switch (moduleGroup(n.Module[s])) {
        case ModuleGroup::DI:
            for (size_t c = 0; c < 32; ++c) {
                const qint64 period = kToggleStepMs * static_cast<qint64>(c % 8 + 1);
                live.DiLiveState[32 * s + c] =
                    ((now / period + static_cast<qint64>(c / 8 + s)) % 2) ? kTrue : kFalse;
            }
            break;
        case ModuleGroup::AI: {
            const auto channels = static_cast<size_t>(modelChannelCount(n.Module[s]));
            for (size_t c = 0; c < channels && c < kUsedChannels; ++c) {
                const double phase = static_cast<double>(now) / kWavePeriodMs + static_cast<double>(c) / 8.0;
                live.AiLiveRaw[16 * s + c] = waveRaw(n.RangeCode[s][c], phase);
            }
            break;
        }
        case ModuleGroup::PI: {
            const auto channels = static_cast<size_t>(modelChannelCount(n.Module[s]));
            for (size_t c = 0; c < channels && c < kUsedChannels; ++c) {
                const qint64 step = 10 * static_cast<qint64>(c + 1) * elapsedMs / 1000;
                auto &counter = live.PiLiveValue[16 * s + c];
                counter = static_cast<int32_t>(static_cast<uint32_t>(counter) + static_cast<uint32_t>(step));
            }
            break;
        }
        default:
            break;
        }
    }
}

} // namespace ondrix
