#pragma once

#include <QString>

#include <optional>

namespace ondrix {

// Factory address of a controller on its private network; what TxtCtlIP
// shows until the engineer types another.
inline constexpr const char *kDefaultControllerAddress = "192.168.1.254";

// Key filter of the IP and net-ID boxes: digits, ".", Backspace, Enter pass;
// keys without text (arrows, Delete) and Tab are not filtered.
bool addressKeyAccepted(const QString &keyText);

// The decimal number at the start of a text (blanks before it allowed), as
// an entry box reads it; nothing when the text does not start with one.
std::optional<double> entryLeadingNumber(const QString &text);

// Text of the net-ID box after it lost the focus: "1" when empty or outside
// 1..247, else unchanged.
QString netIdAfterEntry(const QString &text);

} // namespace ondrix
