/*
 * Each flag starts false, so Connecting leaves only Exit on. During a transfer while Connected,
 * Disconnect, Browse and Exit go off, while Address and the firmware group stay on.
 */
#include "fwupgrade/control_states.h"

namespace ondrix::fw
{

ControlStates controlStatesFor(ConnectionPhase phase, bool transferActive)
{
    ControlStates states;
    switch (phase) {
    case ConnectionPhase::Disconnected:
        states.address = true;
        states.connect = true;
        states.exit = true;
        break;
    case ConnectionPhase::Connecting:
        states.exit = true;
        break;
    case ConnectionPhase::Connected:
        states.address = true;
        states.disconnect = !transferActive;
        states.firmwareGroup = true;
        states.browse = !transferActive;
        states.exit = !transferActive;
        break;
    }
    return states;
}

} // namespace ondrix::fw
