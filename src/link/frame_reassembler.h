#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace ondrix
{

// Joins what TCP delivers in pieces into whole Modbus/TCP frames by the MBAP
// length field, keeping bytes beyond one frame for the next. The largest
// answer of the register map is 256 registers: 9 header bytes and 512 data
// bytes. A frame announcing more is skipped without harm; a header that no
// Modbus/TCP frame can have (protocol identifier not 0, length below 2) means
// the stream can no longer be framed: the caller closes the connection.
class FrameReassembler
{
public:
    static constexpr int kMaxFrame = 9 + 512;

    // Appends received bytes and returns the frames completed by them.
    std::vector<QByteArray> append(const QByteArray &bytes);

    bool broken() const { return !m_brokenReason.isEmpty(); }
    QString brokenReason() const { return m_brokenReason; }
    int buffered() const { return int(m_buffer.size()); }
    int skippedFrames() const { return m_skippedFrames; }
    void clear();

private:
    QByteArray m_buffer;
    qsizetype m_skipRemaining = 0;
    int m_skippedFrames = 0;
    QString m_brokenReason;
};

} // namespace ondrix
