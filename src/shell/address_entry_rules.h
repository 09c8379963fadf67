#pragma once

#include <QString>

namespace ondrix
{

// Entry rules of the controller address box (TxtCtlIP) and the net ID box
// (TxtNetID).

// Key filter of both boxes: Enter, Backspace, "." and the digits pass; every
// other key is discarded (with a beep).
bool entryKeyAccepted(int qtKey);

// TxtNetID after it loses the focus: "1" when empty or outside 1..247,
// otherwise unchanged.
QString netIdAfterFocusLost(const QString &text);

} // namespace ondrix
