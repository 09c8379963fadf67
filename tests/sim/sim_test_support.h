#pragma once

#include "model/node_config.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

namespace ondrix::simtest
{

// Bytes from a hex text; blanks are skipped.
inline QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text));
}

QByteArray readRequest(uint8_t function, uint16_t address, uint16_t quantity, uint8_t unit = 1);
QByteArray singleWrite(uint8_t function, uint16_t address, uint16_t value, uint8_t unit = 1);
QByteArray writeRegisters(uint16_t address, const std::vector<uint16_t> &registers, uint8_t unit = 1);
// Command block write (function 16 to 0x8000).
QByteArray command(const std::vector<uint16_t> &registers);

// The registers of a read response (data from byte 9, high byte first).
std::vector<uint16_t> responseRegisters(const QByteArray &response);
// Exception code of an exception response, 0 for any other answer.
int exceptionCode(const QByteArray &response);

// A station with one module of most classes and distinctive values:
// 0 Q-5121 (DO), 1 Q-5420AU (AO), 2 Q-5330A (AI), 3 Q-5121T (PO),
// 4 Q-5610 (PI), 5 Q-5350 (thermocouple), 6 empty, 7 Q-5330AH (HART AI).
NodeConfig sampleNode();

} // namespace ondrix::simtest
