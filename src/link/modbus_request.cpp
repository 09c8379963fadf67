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

namespace
{
void appendWord(QByteArray &out, uint16_t word)
{
    out.append(char(word >> 8));
    out.append(char(word & 0xFF));
}
} // namespace

QByteArray buildModbusFrame(const ModbusRequest &request, uint16_t transactionId, uint8_t unitId)
{
    QByteArray pdu;
    pdu.append(char(unitId));
    pdu.append(char(request.function));
    appendWord(pdu, request.address);
    if (request.function == 16) {
        appendWord(pdu, uint16_t(request.values.size()));
        pdu.append(char((2 * request.values.size()) & 0xFF));
        for (uint16_t v : request.values)
            appendWord(pdu, v);
    } else {
        appendWord(pdu, request.word);
    }
    QByteArray frame;
    appendWord(frame, transactionId);
    appendWord(frame, 0);
    appendWord(frame, uint16_t(pdu.size()));
    frame.append(pdu);
    return frame;
}

bool parseMbapHeader(const QByteArray &frame, MbapHeader &header)
{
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
