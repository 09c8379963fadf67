#pragma once

#include "sim/simulated_station.h"
#include "sim/simulator_faults.h"

namespace ondrix
{

// What an analog input module reports: 0 at the low end of the channel's
// range and 10000 at its high end (the nominal range of a voltage or current
// channel, the scaling interval of a thermocouple or RTD channel). Values
// beyond are over or under range.
inline constexpr int16_t kInputRangeLow = 0;
inline constexpr int16_t kInputRangeHigh = 10000;

// Moves the live inputs of the station on by elapsedMs: DI channels toggle,
// each at its own pace; AI channels follow slow sine waves around the middle
// of their range with a little noise, well inside it; PI counters count,
// faster on higher channels. Outputs (DO, AO, PO) change only by writes.
// Inputs the faults pin stay where they are pinned.
void advanceLiveValues(SimulatedStation &station, int elapsedMs, const SimulatorFaults &faults = {});

// Puts the inputs that the faults pin at their pinned values.
void holdPinnedInputs(SimulatedStation &station, const SimulatorFaults &faults);

} // namespace ondrix
