#pragma once

#include <QByteArray>

#include <cstdint>
#include <vector>

namespace ondrix
{

// One Modbus/TCP request as the tool sends it. For reads `word` is the number
// of bits or registers; for function 5 it is the coil value (DOValue in the
// high byte, 0 in the low byte); for function 6 the register value. Function
// 16 carries its registers in `values`.
struct ModbusRequest {
    uint8_t function = 4;
    uint16_t address = 0;
    uint16_t word = 0;
    std::vector<uint16_t> values;

    bool operator==(const ModbusRequest &) const = default;
};

ModbusRequest readRequest(uint8_t function, uint16_t address, uint16_t count);
ModbusRequest writeCoilRequest(uint16_t address, uint8_t value);
ModbusRequest writeRegisterRequest(uint16_t address, uint16_t value);
ModbusRequest writeRegistersRequest(uint16_t address, std::vector<uint16_t> values);

// The application data unit: MBAP header (transaction id, protocol 0, length),
// unit id, function code, then the request's fields high byte first.
QByteArray buildModbusFrame(const ModbusRequest &request, uint16_t transactionId, uint8_t unitId);

// Header fields of a received frame; valid only for frames of 8 bytes or more.
struct MbapHeader {
    uint16_t transactionId = 0;
    uint16_t protocolId = 0;
    uint16_t length = 0;
    uint8_t unitId = 0;
    uint8_t function = 0;
};
bool parseMbapHeader(const QByteArray &frame, MbapHeader &header);

// Bytes as upper-case hexadecimal pairs separated by blanks ("00 06 FF").
QString hexBytes(const QByteArray &bytes);

} // namespace ondrix
