#pragma once

#include "model/station.h"

#include <QString>

#include <vector>

namespace ondrix::test
{

// The station files of examples/, built in code. The files are the settings
// writer's output for these stations, so they are exactly in the tool's format.
struct ExampleStation {
    const char *fileName;
    Station station;
};
std::vector<ExampleStation> exampleStations();

// Puts a module into a slot of ConfigReal as a file load would: both model
// names, present and pending, and the channel count of its class.
void placeModule(NodeConfig &config, int slot, const QString &model);

// A station whose every field that the settings file carries holds a
// distinctive value, extremes of each width included; everything else is at
// its reset value. Slots hold, in order: Q-5330A2, Q-5350, Q-5310, Q-5420AU,
// Q-5120, Q-5121, Q-5610, Q-5121T.
Station roundTripStation();

} // namespace ondrix::test
