#pragma once

#include <QByteArray>

#include <cstdint>
#include <vector>

namespace ondrix::test
{

// A whole answer from its unit identifier on ("01 04 04 1001 0000"): the
// MBAP header with the given transaction identifier is put in front.
inline QByteArray answer(const char *pduHex, uint16_t transactionId = 0)
{
    const QByteArray pdu = QByteArray::fromHex(QByteArray(pduHex));
    QByteArray frame;
    frame.append(char(transactionId >> 8));
    frame.append(char(transactionId & 0xFF));
    frame.append(2, '\0');
    frame.append(char(pdu.size() >> 8));
    frame.append(char(pdu.size() & 0xFF));
    return frame + pdu;
}

// A register read answer: unit, function, byte count (low 8 bits of the true
// count, so 256 and 512 data bytes read as 0), registers high byte first.
inline QByteArray registerAnswer(uint8_t unit, uint8_t function, const std::vector<uint16_t> &registers,
                                 uint16_t transactionId = 0)
{
    QByteArray pdu;
    pdu.append(char(unit));
    pdu.append(char(function));
    pdu.append(char((2 * registers.size()) & 0xFF));
    for (const uint16_t r : registers) {
        pdu.append(char(r >> 8));
        pdu.append(char(r & 0xFF));
    }
    return answer(pdu.toHex().constData(), transactionId);
}

// A bit read answer (functions 1 and 2) with the given data bytes.
inline QByteArray bitAnswer(uint8_t unit, uint8_t function, const QByteArray &bytes,
                            uint16_t transactionId = 0)
{
    QByteArray pdu;
    pdu.append(char(unit));
    pdu.append(char(function));
    pdu.append(char(bytes.size() & 0xFF));
    pdu.append(bytes);
    return answer(pdu.toHex().constData(), transactionId);
}

} // namespace ondrix::test
