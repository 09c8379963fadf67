#pragma once

#include <QByteArray>

#include <cstdint>

namespace ondrix
{

// What a HART field instrument answers to a request frame.
struct HartAnswer {
    int16_t errorCode = 0; // 0 no error, 15 delimiter, 17 checksum (codes of the reply block)
    QByteArray reply;      // the reply frame from its delimiter to its check byte
};

// Answers a request frame (preamble bytes 0xFF, delimiter 0x02 short or 0x82
// long address, address, command, byte count, data, check byte). Command 0
// gets an identity answer, command 1 the primary variable (mA, 12.0); every
// other command echoes its data behind the two status bytes. Bytes after the
// check byte are ignored.
HartAnswer answerHartRequest(const QByteArray &request);

} // namespace ondrix
