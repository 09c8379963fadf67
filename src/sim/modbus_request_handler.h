#pragma once

#include "sim/simulated_station.h"
#include "sim/simulator_faults.h"

#include <QByteArray>

#include <cstdint>

namespace ondrix
{

struct ModbusAnswer {
    QByteArray response;  // empty when the controller stays silent
    uint8_t function = 0; // of the request
    uint16_t address = 0; // start address of the request
    int hartSlot = -1;    // a HART request went to this slot
};

// Answers one whole Modbus/TCP request (MBAP header included) from the
// controller's side: reads of every block, live output writes, the command
// block and the request block. The answer carries the request's transaction
// identifier and unit identifier; unsupported functions, addresses and
// malformed contents get exception responses.
ModbusAnswer answerModbusRequest(SimulatedStation &station, const SimulatorFaults &faults,
                                 const QByteArray &request);

} // namespace ondrix
