#pragma once

#include <QString>

namespace ondrix
{

// A Modbus net ID the tool accepts from the controller or sends to it:
// 1..247 (the unit identifiers of Modbus slaves).
inline constexpr int kMinNetId = 1;
inline constexpr int kMaxNetId = 247;
inline bool netIdInRange(int value)
{
    return value >= kMinNetId && value <= kMaxNetId;
}

// The argument of "19!setnetid ": the numeric value of the net ID box's text
// as decimal text without blanks.
QString setNetIdArgument(const QString &text);

} // namespace ondrix
