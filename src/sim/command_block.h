#pragma once

#include "sim/controller_register_map.h"
#include "sim/simulated_station.h"

#include <cstdint>
#include <vector>

namespace ondrix
{

// The controller's command block (function 16 to 0x8000): register 0 is the
// command, register 1 the slot, the rest its parameters. Every command is
// relayed to the module of the slot, so a command for an empty slot, an
// unknown command or a register count that does not fit the command is
// refused with an exception and changes nothing.
ModbusException applyCommandBlock(SimulatedStation &station, const std::vector<uint16_t> &registers);

} // namespace ondrix
