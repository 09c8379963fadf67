#pragma once

#include "link/request_kind.h"

#include <QString>

namespace ondrix
{

inline constexpr const char *kNotConnectedText = "Fail to connect with Ondrix-40";
inline constexpr const char *kErrorTitle = "Error";
inline constexpr const char *kMessageTitle = "Message";
inline constexpr const char *kCriticalErrorPrefix = "Critical Error: ";
// A model index other than node 0 does not exist.
inline constexpr const char *kSubscriptErrorText = "Subscript out of range";

// The message-box text of a failed transfer step: "Response Timeout" when no
// usable answer came, "Receive Error Messages" for an error answer, empty for
// any other end of the wait (nothing to show).
inline QString transferFailureText(WaitOutcome outcome)
{
    switch (outcome) {
    case WaitOutcome::NoResponse:
        return QStringLiteral("Response Timeout");
    case WaitOutcome::ErrorResponse:
        return QStringLiteral("Receive Error Messages");
    default:
        return {};
    }
}

} // namespace ondrix
