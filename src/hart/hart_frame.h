#pragma once

#include "link/modbus_request.h"

#include <QByteArray>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace ondrix
{

// The request block (holding registers from 0x0200) as a HART send fills it:
// 0x4000, slot in the high and channel in the low byte, the byte count n,
// two zero registers, then the bytes two per register with the first byte in
// the low half (an odd n leaves the last high half 0).
inline constexpr uint16_t kHartSendAddress = 0x0200;
inline constexpr uint16_t kHartSendCode = 0x4000;

// The reply block of slot s: 256 input registers from 0x1400 + 0x100 * s,
// read with kind 10 + s; the reader waits at most 500 ms for it.
inline constexpr uint16_t kHartReplyBase = 0x1400;
inline constexpr uint16_t kHartReplyRegisters = 0x0100;
inline constexpr int kHartReplyWaitMs = 500;

// The Write Multiple Registers request that passes `bytes` to a channel.
ModbusRequest hartSendRequest(int slot, int channel, const std::vector<uint8_t> &bytes);

// The Read Input Registers request of a slot's reply block and its kind.
ModbusRequest hartReplyRequest(int slot);
int32_t hartReplyKind(int slot);

// The lines of the send log for a frame as sent (MBAP header included)
// carrying `hartByteCount` HART bytes: every byte as two upper-case digits and
// a blank, " --> " after the six header bytes; the first line holds bytes 0
// to 18, each further line 13 bytes behind 35 blanks (odd count) or 33 (even).
QStringList hartSendLogLines(const QByteArray &frame, int hartByteCount);

} // namespace ondrix
