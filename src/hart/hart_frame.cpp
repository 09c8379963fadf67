/*
 * Builds the Modbus requests for a HART send and for a slot's reply read, and lays out a sent
 * frame as lines of the send log.
 */
#include "hart/hart_frame.h"

#include "link/request_kind.h"

namespace ondrix
{

namespace
{

constexpr int kHeaderBytes = 6;
constexpr int kFirstLineBytes = 19;
constexpr int kContinuationBytes = 13;
constexpr int kIndentEven = 33;
constexpr int kIndentOdd = 35;

} // namespace

ModbusRequest hartSendRequest(int slot, int channel, const std::vector<uint8_t> &bytes)
{
    // For example, slot 3 and channel 1 give the register 0x0301, and the bytes 82 A5 11 add the
    // registers 0xA582 and 0x0011.
    std::vector<uint16_t> registers{kHartSendCode,
                                    static_cast<uint16_t>((slot & 0xFF) << 8 | (channel & 0xFF)),
                                    static_cast<uint16_t>(bytes.size()), 0, 0};
    for (size_t k = 0; k < bytes.size(); k += 2) {
        const uint16_t low = bytes[k];
        const uint16_t high = k + 1 < bytes.size() ? bytes[k + 1] : 0;
        registers.push_back(static_cast<uint16_t>(high << 8 | low));
    }
    return writeRegistersRequest(kHartSendAddress, std::move(registers));
}

ModbusRequest hartReplyRequest(int slot)
{
    // Each slot's block lies 0x100 registers further on; slot 2, for example, reads from 0x1600.
    return readRequest(4, static_cast<uint16_t>(kHartReplyBase + 0x100 * slot), kHartReplyRegisters);
}

int32_t hartReplyKind(int slot)
{
    return RequestKind::HartReply0 + slot;
}

QStringList hartSendLogLines(const QByteArray &frame, int hartByteCount)
{
    const QString indent(hartByteCount % 2 != 0 ? kIndentOdd : kIndentEven, QLatin1Char(' '));
    QStringList lines;
    QString line;
    for (qsizetype i = 0; i < frame.size(); ++i) {
        // A line breaks before bytes 19, 32, 45 and so on, so a 30-byte frame gives one line of 19
        // bytes and one of 11 behind the indent.
        if (i >= kFirstLineBytes && (i - kFirstLineBytes) % kContinuationBytes == 0) {
            lines << line;
            line = indent;
        }
        line += QStringLiteral("%1 ").arg(uint8_t(frame[i]), 2, 16, QLatin1Char('0')).toUpper();
        // The marker follows byte 5, the last of the six header bytes.
        if (i == kHeaderBytes - 1)
            line += QStringLiteral(" --> ");
    }
    lines << line;
    return lines;
}

} // namespace ondrix
