#include "sim/modbus_request_assembler.h"

#include <cstring>

namespace ondrix
{

namespace
{
// Taken bytes are dropped from the front once there are this many of them;
// until then the buffer is only appended to.
constexpr qsizetype kCompactAt = 64 * 1024;
} // namespace

void ModbusRequestAssembler::append(const QByteArray &bytes)
{
    if (m_start == m_buffer.size()) {
        m_buffer.resize(0); // keeps its room
        m_start = 0;
    } else if (m_start >= kCompactAt) {
        m_buffer.remove(0, m_start);
        m_start = 0;
    }
    m_buffer.append(bytes.constData(), bytes.size());
}

void ModbusRequestAssembler::clear()
{
    m_buffer.clear();
    m_start = 0;
}

ModbusRequestAssembler::Result ModbusRequestAssembler::next(QByteArray *request)
{
    constexpr int kHeader = 6;
    const qsizetype available = m_buffer.size() - m_start;
    if (available < kHeader)
        return Result::NeedMore;
    const auto *bytes = reinterpret_cast<const unsigned char *>(m_buffer.constData() + m_start);
    const int protocol = bytes[2] << 8 | bytes[3];
    const int length = bytes[4] << 8 | bytes[5];
    if (protocol != 0 || length < 2 || length > kMaxLength) {
        clear();
        return Result::Malformed;
    }
    if (available < kHeader + length)
        return Result::NeedMore;
    request->resize(kHeader + length);
    std::memcpy(request->data(), bytes, size_t(kHeader + length));
    m_start += kHeader + length;
    return Result::Request;
}

} // namespace ondrix
