/*
 * Builds Modbus requests and their Modbus/TCP frames. The helper constructors fill a
 * ModbusRequest; buildModbusFrame writes it with a given transaction identifier and unit, every
 * 16-bit field high byte first. parseMbapHeader reads the header fields back from a received
 * frame, and hexBytes renders bytes for display.
 */
#include "link/modbus_request.h"

#include <QStringList>

namespace ondrix
{

ModbusRequest readRequest(uint8_t function, uint16_t address, uint16_t count)
{
    return {function, address, count, {}};
}

ModbusRequest writeCoilRequest(uint16_t address, uint8_t value)
{
    // The coil value goes in the high byte, so value 0xFF gives word 0xFF00.
    return {5, address, uint16_t(value << 8), {}};
}

ModbusRequest writeRegisterRequest(uint16_t address, uint16_t value)
{
    return {6, address, value, {}};
}

ModbusRequest writeRegistersRequest(uint16_t address, std::vector<uint16_t> values)
{
    return {16, address, uint16_t(values.size()), std::move(values)};
}

// The frame is written in place into room made once: the MBAP header, the
// unit and function, the address, then the count or value, and for a write
// of registers the byte count and the values.
QByteArray buildModbusFrame(const ModbusRequest &request, uint16_t transactionId, uint8_t unitId)
{
    const bool registers = request.function == 16;
    // The count covers unit, function and address (4 bytes), plus 2 for the word, or for function
    // 16 the count, byte count and values (3 + 2 per value). For example, 3 registers give 13
    // bytes and a 19-byte frame; the MBAP length field carries this same count.
    const qsizetype pduBytes = registers ? 7 + 2 * qsizetype(request.values.size()) : 6;
    QByteArray frame(6 + pduBytes, Qt::Uninitialized);
    char *at = frame.data();
    const auto put = [&at](uint16_t word) {
        *at++ = char(word >> 8);
        *at++ = char(word & 0xFF);
    };
    put(transactionId);
    // Protocol identifier, always 0.
    put(0);
    put(uint16_t(pduBytes));
    *at++ = char(unitId);
    *at++ = char(request.function);
    put(request.address);
    if (registers) {
        put(uint16_t(request.values.size()));
        *at++ = char((2 * request.values.size()) & 0xFF);
        for (uint16_t v : request.values)
            put(v);
    } else {
        put(request.word);
    }
    return frame;
}

bool parseMbapHeader(const QByteArray &frame, MbapHeader &header)
{
    // A frame shorter than 8 bytes leaves the header untouched.
    if (frame.size() < 8)
        return false;
    auto byte = [&](int i) { return uint8_t(frame[i]); };
    header.transactionId = uint16_t(byte(0) << 8 | byte(1));
    header.protocolId = uint16_t(byte(2) << 8 | byte(3));
    header.length = uint16_t(byte(4) << 8 | byte(5));
    header.unitId = byte(6);
    header.function = byte(7);
    return true;
}

QString hexBytes(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

} // namespace ondrix
