#pragma once

#include "sim/controller_register_map.h"
#include "sim/simulated_station.h"

#include <cstdint>
#include <vector>

namespace ondrix
{

// What a write to the request block (holding registers 0x0200) started.
struct RequestBlockResult {
    ModbusException exception = ModbusException::None;
    int hartSlot = -1; // a HART request went to this slot; its reply finishes later
};

// The request block: register 0 selects the request, 0x4000 a HART frame
// for a channel (register 1 slot * 256 + channel), 0x8000 a firmware block
// for a slot (register 1 the slot); register 2 is the byte count and the
// bytes follow, two per register with the first byte in the low half.
RequestBlockResult applyRequestBlock(SimulatedStation &station, const std::vector<uint16_t> &registers);

// Finishes the HART request of a slot: stores the instrument's answer, or
// error 100 for a module that cannot pass HART frames, in its reply block.
void finishHartRequest(SimulatedStation &station, int slot);

} // namespace ondrix
