/*
 * Splits a TCP byte stream into Modbus/TCP frames, each 6 bytes plus the MBAP length. Leftover
 * bytes wait in m_buffer between calls, oversize frames are skipped across calls through
 * m_skipRemaining, and once the stream is broken append returns nothing until clear().
 */
#include "link/frame_reassembler.h"

namespace ondrix
{

std::vector<QByteArray> FrameReassembler::append(const QByteArray &bytes)
{
    std::vector<QByteArray> frames;
    if (broken())
        return frames;
    // The usual arrival is exactly one whole answer: it is taken as it came.
    if (m_buffer.isEmpty() && m_skipRemaining == 0 && bytes.size() >= 6 && bytes.size() <= kMaxFrame) {
        const auto byte = [&](int i) { return uint8_t(bytes[i]); };
        const int length = byte(4) << 8 | byte(5);
        if ((byte(2) << 8 | byte(3)) == 0 && length >= 2 && 6 + qsizetype(length) == bytes.size()) {
            frames.push_back(bytes);
            return frames;
        }
    }
    m_buffer.append(bytes);
    for (;;) {
        // An oversize frame may span several calls, and its rest is dropped as it arrives before
        // framing resumes.
        if (m_skipRemaining > 0) {
            const qsizetype n = std::min(m_skipRemaining, m_buffer.size());
            m_buffer.remove(0, n);
            m_skipRemaining -= n;
            if (m_skipRemaining > 0)
                break;
        }
        if (m_buffer.size() < 6)
            break;
        const auto byte = [&](int i) { return uint8_t(m_buffer[i]); };
        const int protocol = byte(2) << 8 | byte(3);
        const int length = byte(4) << 8 | byte(5);
        if (protocol != 0 || length < 2) {
            m_brokenReason = protocol != 0 ? QStringLiteral("protocol identifier %1").arg(protocol)
                                           : QStringLiteral("length %1").arg(length);
            m_buffer.clear();
            break;
        }
        const qsizetype total = 6 + qsizetype(length);
        // The total includes the header still in the buffer, so skipping starts at the frame's
        // first byte.
        if (total > kMaxFrame) {
            // Larger than any answer we ask for: skip it whole.
            ++m_skippedFrames;
            m_skipRemaining = total;
            continue;
        }
        if (m_buffer.size() < total)
            break;
        frames.push_back(m_buffer.left(total));
        m_buffer.remove(0, total);
    }
    return frames;
}

void FrameReassembler::clear()
{
    m_buffer.clear();
    // m_skippedFrames is not reset, so it counts across clears.
    m_skipRemaining = 0;
    m_brokenReason.clear();
}

} // namespace ondrix
