#pragma once

#include <QByteArray>

namespace ondrix
{

// Joins what TCP delivers into whole Modbus/TCP requests by the MBAP length.
// A header that cannot start a request (protocol identifier not 0, length
// below 2 or above the largest request the controller takes) makes the
// stream unusable: the assembler reports it and keeps nothing.
class ModbusRequestAssembler
{
public:
    // Bytes after the length field of the largest request: unit, function,
    // address, quantity, byte count and 261 registers (a HART frame of 512
    // bytes behind its five header registers).
    static constexpr int kMaxLength = 7 + 2 * 261;

    enum class Result { NeedMore, Request, Malformed };

    void append(const QByteArray &bytes);
    // Takes the next whole request off the buffer into *request.
    Result next(QByteArray *request);
    int pendingBytes() const { return static_cast<int>(m_buffer.size() - m_start); }
    void clear();

private:
    QByteArray m_buffer;
    qsizetype m_start = 0; // bytes before it are taken
};

} // namespace ondrix
