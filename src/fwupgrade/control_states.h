#pragma once

namespace ondrix::fw
{

enum class ConnectionPhase { Disconnected, Connecting, Connected };

// Which controls of the upgrade window are usable.
struct ControlStates {
    bool address = false;
    bool connect = false;
    bool disconnect = false;
    bool firmwareGroup = false; // the group, slot selector, path, their labels
    bool browse = false;
    bool exit = false;

    bool operator==(const ControlStates &) const = default;
};

ControlStates controlStatesFor(ConnectionPhase phase, bool transferActive);

} // namespace ondrix::fw
