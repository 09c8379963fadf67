#pragma once

namespace ondrix
{

// The monitoring toggle as the window shows it: the check mark of "Enable",
// the Monitor button's picture and whether the button's drop-down entry 1
// offers "Disable" (it offers "Enable" otherwise).
struct MonitorState {
    bool enableChecked = false;
    bool enableMenu = false; // "Enable" can be chosen (disabled by Disconnect)
    bool pictureOn = false;
    bool entrySaysDisable = false;

    bool operator==(const MonitorState &) const = default;
};

} // namespace ondrix
