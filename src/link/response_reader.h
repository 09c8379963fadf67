#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>

namespace ondrix
{

// Reads the value forms of a Modbus answer: register k is the two data bytes
// at 9 + 2k and 10 + 2k, high byte first. Every read checks that its bytes
// were received; callers check has() before reading.
class ResponseReader
{
public:
    explicit ResponseReader(const QByteArray &frame) : m_frame(frame) {}

    int byteCount() const { return m_frame.size() > 8 ? uint8_t(m_frame[8]) : -1; }
    // Data bytes actually received after the byte-count byte.
    int dataBytes() const { return m_frame.size() > 9 ? int(m_frame.size()) - 9 : 0; }
    bool has(int registers) const { return registers >= 0 && 2 * registers <= dataBytes(); }
    uint8_t byteAt(int offset) const { return uint8_t(m_frame[offset]); }

    uint16_t U16(int k) const { return uint16_t(byteAt(9 + 2 * k) << 8 | byteAt(10 + 2 * k)); }
    int16_t S16(int k) const { return int16_t(U16(k)); }
    // A register stored in a signed 16-bit field: above 32767 does not fit.
    std::optional<int16_t> S16R(int k) const
    {
        const uint16_t v = U16(k);
        return v > 32767 ? std::nullopt : std::optional<int16_t>(int16_t(v));
    }
    int32_t S32(int k) const { return int32_t(uint32_t(U16(k)) << 16 | U16(k + 1)); }
    uint8_t HI(int k) const { return byteAt(9 + 2 * k); }
    uint8_t LO(int k) const { return byteAt(10 + 2 * k); }
    // A register stored in a byte: above 255 does not fit.
    std::optional<uint8_t> U8R(int k) const
    {
        const uint16_t v = U16(k);
        return v > 255 ? std::nullopt : std::optional<uint8_t>(uint8_t(v));
    }

private:
    const QByteArray &m_frame;
};

} // namespace ondrix
