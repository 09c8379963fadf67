#include "sim/hart_responder.h"

namespace ondrix
{

namespace
{

constexpr int16_t kDelimiterError = 15;
constexpr int16_t kChecksumError = 17;
constexpr uint8_t kShortRequest = 0x02;
constexpr uint8_t kLongRequest = 0x82;
constexpr uint8_t kReplyBit = 0x04; // master-to-slave 0x02 becomes slave-to-master 0x06

uint8_t at(const QByteArray &bytes, qsizetype i)
{
    return static_cast<uint8_t>(bytes.at(i));
}

uint8_t checkByte(const QByteArray &bytes)
{
    uint8_t check = 0;
    for (const char b : bytes)
        check ^= static_cast<uint8_t>(b);
    return check;
}

// Identity of the simulated instrument: expansion code 254, maker 0x26,
// device type 0x1A, 5 preambles, protocol 7, device revision 1, software 3,
// hardware 0x08, flags 0, device id 00 00 2A.
const QByteArray &identityData()
{
    static const QByteArray data = QByteArray::fromHex("fe261a05070103080000002a");
    return data;
}

// Primary variable of command 1: unit code 39 (mA), then 12.0 as an IEEE 754
// single, most significant byte first.
const QByteArray &primaryVariableData()
{
    static const QByteArray data = QByteArray::fromHex("2741400000");
    return data;
}

QByteArray commandData(uint8_t command, const QByteArray &requestData)
{
    switch (command) {
    case 0:
        return identityData();
    case 1:
        return primaryVariableData();
    default:
        return requestData;
    }
}

} // namespace

HartAnswer answerHartRequest(const QByteArray &request)
{
    qsizetype pos = 0;
    while (pos < request.size() && at(request, pos) == 0xFF)
        ++pos;
    if (pos >= request.size())
        return {kDelimiterError, {}};
    const uint8_t delimiter = at(request, pos);
    if (delimiter != kShortRequest && delimiter != kLongRequest)
        return {kDelimiterError, {}};
    const qsizetype addressLength = delimiter == kShortRequest ? 1 : 5;
    const qsizetype header = 1 + addressLength + 2; // delimiter, address, command, byte count
    if (request.size() - pos < header + 1)
        return {kDelimiterError, {}};
    const int dataLength = at(request, pos + header - 1);
    if (request.size() - pos < header + dataLength + 1)
        return {kDelimiterError, {}};
    const QByteArray frame = request.mid(pos, header + dataLength);
    if (checkByte(frame) != at(request, pos + header + dataLength))
        return {kChecksumError, {}};

    const uint8_t command = at(frame, header - 2);
    const QByteArray data = commandData(command, frame.mid(header, dataLength));
    QByteArray reply;
    reply.append(static_cast<char>(delimiter | kReplyBit));
    reply.append(frame.mid(1, addressLength));
    reply.append(static_cast<char>(command));
    reply.append(static_cast<char>(data.size() + 2));
    reply.append('\0'); // response code
    reply.append('\0'); // device status
    reply.append(data);
    reply.append(static_cast<char>(checkByte(reply)));
    return {0, reply};
}

} // namespace ondrix
