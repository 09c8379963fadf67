#pragma once

#include <QString>

namespace ondrix
{

// Entry rules of the controller address box (TxtCtlIP) and the net ID box
// (TxtNetID).

// Key filter of both boxes: Enter, Backspace, "." and the digits pass; every
// other key is discarded (with a beep).
bool entryKeyAccepted(int qtKey);

// A Modbus net ID the tool accepts from the controller or sends to it:
// 1..247 (the unit identifiers of Modbus slaves).
inline constexpr int kMinNetId = 1;
inline constexpr int kMaxNetId = 247;
inline bool netIdInRange(int value)
{
    return value >= kMinNetId && value <= kMaxNetId;
}

// TxtNetID after it loses the focus: "1" when empty or outside 1..247,
// otherwise unchanged.
QString netIdAfterFocusLost(const QString &text);

// The argument of "19!setnetid ": the box's numeric value as decimal text
// without blanks.
QString setNetIdArgument(const QString &text);

} // namespace ondrix
