/*
 * Moves the simulated station's inputs forward on one accumulated clock, so the same sequence of
 * steps always gives the same values. advanceLiveValues adds the step to station.liveClockMs. It
 * then looks up each used slot's module identifier to choose digital, analog or pulse behaviour,
 * and writes that slot's part of the DI, AI or PI live arrays. Last, it reapplies the pinned
 * analog values through holdPinnedInputs. Slots whose identifiers are not recognised keep their
 * values.
 */
#include "sim/live_value_generator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace ondrix
{

namespace
{

constexpr qint64 kToggleStepMs = 500;

// The wave of channel c takes kBasePeriodMs + c * kPeriodStepMs for one turn,
// so neighbouring channels drift apart like separate measurements.
constexpr double kBasePeriodMs = 24000.0;
constexpr double kPeriodStepMs = 3000.0;
// With the range 0..10000 the wave centres on 5000 and swings 3500 either way, so before noise it
// stays within 1500..8500.
constexpr double kMiddle = (kInputRangeLow + kInputRangeHigh) / 2.0;
// 15 % to 85 % of the range: a plant far from its limits.
constexpr double kAmplitude = 0.35 * (kInputRangeHigh - kInputRangeLow);
// The noise changes ten times a second by at most 0.4 % of the range.
constexpr double kNoise = 0.004 * (kInputRangeHigh - kInputRangeLow);
constexpr qint64 kNoiseStepMs = 100;

enum class InputKind { None, Digital, Analog, Pulse };

struct InputModule {
    InputKind kind = InputKind::None;
    size_t channels = 0;
};

// The controller knows its modules by the identifier they report.
InputModule inputModule(uint16_t identifier)
{
    // Unknown identifiers give kind None with no channels, and advanceLiveValues leaves such slots
    // untouched.
    switch (identifier) {
    case 0x0001:
        return {InputKind::Digital, 32};
    case 0x0020:
    case 0x0030:
    case 0x0031:
    case 0x0040:
    case 0x0048:
    case 0x004A:
        return {InputKind::Analog, 8};
    case 0x0049:
        return {InputKind::Analog, 16};
    case 0x00A0:
        return {InputKind::Pulse, 8};
    default:
        return {};
    }
}

// A repeatable value in -1..1 for one channel at one noise step.
double noiseAt(qint64 step, size_t address)
{
    // The same step and channel address always give the same value, so the noise changes only when
    // the clock crosses into a new 100 ms step.
    uint64_t x = static_cast<uint64_t>(step) * 0x9E3779B97F4A7C15ull ^ (address + 1) * 0xC2B2AE3D27D4EB4Full;
    x ^= x >> 31;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 29;
    // x % 20001 lies in 0..20000, which maps onto -1.0..1.0 in steps of 0.0001.
    return static_cast<double>(x % 20001) / 10000.0 - 1.0;
}

int16_t analogInput(qint64 now, size_t slot, size_t channel)
{
    // Example: slot 0, channel 0 at now = 6000 has period 24000, phase 0.25 and sine 1, giving
    // 8500 plus at most 40 of noise; 16 * slot + channel is the AI array's per-slot stride.
    const size_t address = 16 * slot + channel;
    const double period = kBasePeriodMs + kPeriodStepMs * static_cast<double>(channel);
    // The offset of (3 * slot + channel) / 8 of a turn starts each channel at a different point of
    // its wave.
    const double phase = static_cast<double>(now) / period + static_cast<double>(slot * 3 + channel) / 8.0;
    const double value = kMiddle + kAmplitude * std::sin(2.0 * std::numbers::pi * phase) +
                         kNoise * noiseAt(now / kNoiseStepMs, address);
    return static_cast<int16_t>(std::lround(value));
}

} // namespace

void holdPinnedInputs(SimulatedStation &station, const SimulatorFaults &faults)
{
    // Only AI raw values can be pinned; keys outside the AI array are skipped.
    for (auto it = faults.pinnedInputs.cbegin(); it != faults.pinnedInputs.cend(); ++it)
        if (it.key() >= 0 && it.key() < static_cast<int>(station.live.AiLiveRaw.size()))
            station.live.AiLiveRaw[static_cast<size_t>(it.key())] = it.value();
}

void advanceLiveValues(SimulatedStation &station, int elapsedMs, const SimulatorFaults &faults)
{
    // A non-positive step changes nothing, and pinned values are not reapplied either.
    if (elapsedMs <= 0)
        return;
    station.liveClockMs += elapsedMs;
    const qint64 now = station.liveClockMs;
    LiveValues &live = station.live;
    for (size_t s = 0; s < kUsedSlots; ++s) {
        const InputModule module = inputModule(station.moduleId[s]);
        switch (module.kind) {
        case InputKind::Digital:
            for (size_t c = 0; c < module.channels; ++c) {
                // Example: channel 9 of slot 2 toggles every 1000 ms with offset 9 / 8 + 2 = 3; at
                // now = 2500 that gives 2 + 3 = 5, which is odd, so the channel reads true.
                const qint64 period = kToggleStepMs * static_cast<qint64>(c % 8 + 1);
                live.DiLiveState[32 * s + c] =
                    ((now / period + static_cast<qint64>(c / 8 + s)) % 2) ? kTrue : kFalse;
            }
            break;
        case InputKind::Analog:
            for (size_t c = 0; c < module.channels; ++c)
                live.AiLiveRaw[16 * s + c] = analogInput(now, s, c);
            break;
        case InputKind::Pulse:
            for (size_t c = 0; c < module.channels; ++c) {
                // Channel c counts 10 * (c + 1) per second, but the integer division drops each
                // call's remainder: a 50 ms step adds nothing to channel 0 and a 100 ms step adds
                // one.
                const qint64 step = 10 * static_cast<qint64>(c + 1) * elapsedMs / 1000;
                auto &counter = live.PiLiveValue[16 * s + c];
                // The sum is taken as unsigned, so the counter wraps past the int32 maximum
                // instead of overflowing a signed value.
                counter = static_cast<int32_t>(static_cast<uint32_t>(counter) + static_cast<uint32_t>(step));
            }
            break;
        case InputKind::None:
            break;
        }
    }
    // Runs last, so pinned AI values override what the analog case just wrote.
    holdPinnedInputs(station, faults);
}

} // namespace ondrix
