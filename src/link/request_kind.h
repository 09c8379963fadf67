#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace ondrix
{

// Request kinds written into the Modbus socket's Tag before a request is sent.
// The dispatcher replaces the kind with "0" (stored) or "-1" (error answer).
namespace RequestKind
{
inline constexpr int32_t Stored = 0;
inline constexpr int32_t Error = -1;
inline constexpr int32_t Live16 = 1;      // DI, DO, AI, AO reads; HART request write
inline constexpr int32_t Live32 = 2;      // PI, PO reads
inline constexpr int32_t IomStatus = 3;   // 0x0240, 88 registers
inline constexpr int32_t McuStatus = 4;   // 0x0200, 9 registers
inline constexpr int32_t HartReply0 = 10; // 10 + slot
inline constexpr int32_t CommandBlock = 0x8000;
inline constexpr int32_t ConfigFirst = 0x8000; // configuration reads: the address itself
inline constexpr int32_t ConfigEnd = 0x9000;   // not included
} // namespace RequestKind

// The outcome a waiting sender reads from the Tag when its wait ends.
enum class WaitOutcome {
    Stored,        // the Tag reads a numeric 0
    ErrorResponse, // the Tag reads "-1": "Receive Error Messages"
    NoResponse,    // the kind is still there: "Response Timeout"
    NotConnected,  // the socket was not connected; nothing was sent
    Aborted,       // the sequence was ended (Disconnect) while it waited
};

// The numeric value of a Tag text the way the waits read it: empty or not a
// number counts as 0.
int32_t tagNumber(const QString &tag);
WaitOutcome outcomeFromTag(const QString &tag);
// "Response Timeout", "Receive Error Messages", ...
QString outcomeText(WaitOutcome outcome);

} // namespace ondrix
