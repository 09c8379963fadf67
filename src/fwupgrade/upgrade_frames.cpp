/*
 * Builds the Modbus TCP requests the upgrade tool sends and reads values back out of their
 * answers. frame() gives every request the same MBAP header. All 16-bit values on the wire go high
 * byte first, except the firmware bytes packed into block registers.
 */
#include "fwupgrade/upgrade_frames.h"

namespace ondrix::fw
{

namespace
{

void appendU16(QByteArray &out, uint16_t value)
{
    out.append(char(value >> 8));
    out.append(char(value & 0xFF));
}

uint16_t u16At(const QByteArray &bytes, int offset)
{
    return uint16_t((uint8_t(bytes[offset]) << 8) | uint8_t(bytes[offset + 1]));
}

QByteArray frame(const QByteArray &pdu)
{
    QByteArray out;
    appendU16(out, kTransactionId);
    // The length field counts the unit byte plus the PDU. A read request's 5-byte PDU gives 6,
    // which makes a 12-byte frame.
    appendU16(out, 0);
    appendU16(out, uint16_t(pdu.size() + 1));
    out.append(char(kUnitId));
    out.append(pdu);
    return out;
}

} // namespace

QByteArray readInputRegistersRequest(uint16_t address, uint16_t quantity)
{
    QByteArray pdu;
    pdu.append(char(4));
    appendU16(pdu, address);
    appendU16(pdu, quantity);
    return frame(pdu);
}

QByteArray writeRegistersRequest(uint16_t address, const QList<uint16_t> &registers)
{
    QByteArray pdu;
    pdu.append(char(16));
    appendU16(pdu, address);
    appendU16(pdu, uint16_t(registers.size()));
    pdu.append(char(registers.size() * 2));
    for (uint16_t value : registers)
        appendU16(pdu, value);
    return frame(pdu);
}

bool isExceptionAnswer(const QByteArray &request, const QByteArray &answer)
{
    if (answer.size() < 8 || request.size() < 8)
        return true;
    // Bytes 6 and 7 are the unit identifier and the function code that follow the 6-byte header.
    return answer[6] != request[6] || answer[7] != request[7];
}

std::optional<QList<uint16_t>> trailingRegisters(const QByteArray &answer, int count)
{
    const int minimum = kMbapHeaderSize + 3 + 2 * count; // unit, function, byte count
    if (count < 0 || answer.size() < minimum)
        return std::nullopt;
    QList<uint16_t> values;
    for (int i = 0; i < count; ++i)
        values.append(u16At(answer, int(answer.size()) - 2 * (count - i)));
    return values;
}

QList<uint16_t> firmwareBlockRegisters(int slot, const QByteArray &bytes)
{
    QList<uint16_t> regs{0x8000, uint16_t(slot), uint16_t(bytes.size())};
    for (qsizetype k = 0; k < bytes.size(); k += 2) {
        const uint16_t low = uint8_t(bytes[k]);
        // An odd last byte gets a zero high half, so bytes 12 34 56 give 0x3412 and then 0x0056.
        const uint16_t high = k + 1 < bytes.size() ? uint8_t(bytes[k + 1]) : 0;
        regs.append(uint16_t(high << 8 | low));
    }
    return regs;
}

std::optional<int> announcedFrameSize(const QByteArray &buffer)
{
    if (buffer.size() < kMbapHeaderSize)
        return std::nullopt;
    return kMbapHeaderSize + u16At(buffer, 4);
}

} // namespace ondrix::fw
