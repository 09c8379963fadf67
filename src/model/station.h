#pragma once

#include "model/node_config.h"

namespace ondrix
{

// The one station image of a run. The model holds exactly one node, index 0;
// operations that take a node index accept only 0.
struct Station {
    NodeConfig ConfigReal;
    NodeConfig ConfigSetting;
    int16_t CurrentSlot = 0;
};

} // namespace ondrix
