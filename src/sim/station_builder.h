#pragma once

#include "model/node_config.h"
#include "sim/simulated_station.h"

#include <QString>

namespace ondrix
{

// The controller's view of a node record: identifiers from the model names,
// status words of a healthy station where the record leaves them 0 (NMT 32
// for present modules and 1 for empty slots, MCU master, partner live),
// versions where the record has none, live outputs at their power-on values,
// and the net ID of the record or 1.
SimulatedStation buildSimulatedStation(const NodeConfig &node);

// The station served when no file is given: one module of every class,
// a HART-capable AI and a thermocouple module, in slots 0 to 7.
NodeConfig demoStationNode();

// Reads a settings file in the tool's format into a node record. Returns
// false with *error set when the file does not exist or cannot be read.
bool loadStationFile(const QString &path, NodeConfig *node, QString *error);

} // namespace ondrix
