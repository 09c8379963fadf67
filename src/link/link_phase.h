#pragma once

namespace ondrix
{

// Where the connection to the controller stands.
enum class LinkPhase { Offline, Connecting, Connected };

} // namespace ondrix
