/*
 * Offline returns the CommandState defaults, Connecting only disables Connect (button and menu),
 * and Connected also enables the other commands and shows netId as text.
 */
#include "link/command_state.h"

namespace ondrix
{

CommandState commandStateFor(LinkPhase phase, int netId)
{
    CommandState s;
    if (phase == LinkPhase::Offline)
        return s;
    s.connectButton = false;
    s.connectMenu = false;
    if (phase == LinkPhase::Connecting)
        return s;
    s.disconnectButton = s.uploadButton = s.downloadButton = s.monitorButton = s.treadButton = true;
    s.disconnectMenu = s.monitorMenu = s.treadMenu = s.hartMenu = true;
    s.netIdVisible = true;
    s.netIdText = QString::number(netId);
    return s;
}

} // namespace ondrix
