#pragma once

#include "sim/simulated_station.h"

#include <cstdint>
#include <vector>

namespace ondrix
{

// Modbus exception codes the controller answers with.
enum class ModbusException : uint8_t {
    None = 0,
    IllegalFunction = 1,
    IllegalDataAddress = 2,
    IllegalDataValue = 3,
    DeviceFailure = 4,
};

struct RegisterRead {
    ModbusException exception = ModbusException::None;
    std::vector<uint16_t> values;
};

struct BitRead {
    ModbusException exception = ModbusException::None;
    std::vector<bool> bits;
};

// The controller's register map as it serves it: every read of the tool and
// the upgrade program, and the single and multiple writes of live outputs.
// Reads run from the start address for quantity registers; a read that
// touches an address the controller does not serve is refused as a whole.
class ControllerRegisterMap
{
public:
    static constexpr int kMaxReadRegisters = 256;
    static constexpr int kMaxReadBits = 256;

    explicit ControllerRegisterMap(SimulatedStation &station) : m_station(station) {}

    // Function 1 (coils, DO states) and 2 (discrete inputs, DI states).
    BitRead readBits(bool coils, int address, int quantity) const;
    // Function 3 (holding registers) and 4 (input registers).
    RegisterRead readRegisters(bool holding, int address, int quantity) const;
    // Function 5: value 0xFF00 on, 0x0000 off.
    ModbusException writeCoil(int address, uint16_t value);
    // Function 6 and the live part of function 16 (AO and PO registers).
    ModbusException writeHoldingRegisters(int address, const std::vector<uint16_t> &values);

private:
    bool inputRegister(int address, uint16_t *value) const;
    bool holdingRegister(int address, uint16_t *value) const;
    bool nodeBlockRegister(int address, uint16_t *value) const;
    RegisterRead readSlotBlock(int address, int quantity) const;

    SimulatedStation &m_station;
};

} // namespace ondrix
