#pragma once

#include "sim/simulated_station.h"

namespace ondrix
{

// Moves the live inputs of the station on by elapsedMs: DI channels toggle,
// each at its own pace; AI channels follow slow waves inside the nominal
// range of their range codes; PI counters count, faster on higher channels.
// Outputs (DO, AO, PO) change only by writes.
void advanceLiveValues(SimulatedStation &station, int elapsedMs);

} // namespace ondrix
