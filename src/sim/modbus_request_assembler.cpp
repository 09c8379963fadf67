#include "sim/modbus_request_assembler.h"

namespace ondrix
{

ModbusRequestAssembler::Result ModbusRequestAssembler::next(QByteArray *request)
{
    constexpr int kHeader = 6;
    if (m_buffer.size() < kHeader)
        return Result::NeedMore;
    const auto byteAt = [this](int i) { return static_cast<unsigned char>(m_buffer.at(i)); };
    const int protocol = byteAt(2) << 8 | byteAt(3);
    const int length = byteAt(4) << 8 | byteAt(5);
    if (protocol != 0 || length < 2 || length > kMaxLength) {
        m_buffer.clear();
        return Result::Malformed;
    }
    if (m_buffer.size() < kHeader + length)
        return Result::NeedMore;
    *request = m_buffer.left(kHeader + length);
    m_buffer.remove(0, kHeader + length);
    return Result::Request;
}

} // namespace ondrix
