#pragma once

#include "link/modbus_link.h"
#include "model/prompter.h"

#include <cstdint>

namespace ondrix
{

// Single output writes. Neither sets a request kind nor waits: the value
// shows on the next visit of the polling cycle. Not connected: nothing is
// sent and nothing is reported.

// How long the echo of a write is recognised as such.
inline constexpr int kOutputWriteEchoMs = 500;

// Function 6 to AO register address AOChannel (16*slot + channel) with the
// raw value of the engineering value AOValue for the range code. A value that
// cannot be converted shows its failure in an "Error" box and sends nothing.
void ModbusSetAOValue(ModbusLink &link, Prompter &prompter, int16_t AOChannel, float AOValue,
                      int16_t iRangeCode);

// Function 5 to DO coil address DOChannel (32*slot + channel): 255 switches
// on (coil value 0xFF00), 0 off.
void ModbusSetDOValue(ModbusLink &link, int16_t DOChannel, uint8_t DOValue);

} // namespace ondrix
