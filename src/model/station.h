#pragma once

#include "model/node_config.h"

#include <optional>

namespace ondrix
{

// The one station image of a run. The model holds exactly one node, index 0;
// operations that take a node index accept only 0.
//
// ConfigReal is the station as last uploaded or loaded from a file and
// ConfigSetting what the engineer wants. ConfigController is what the
// controller is known to hold: an Upload (or the review's read of the
// controller) sets it, each slot a Download writes successfully takes that
// slot of ConfigSetting into it, a Disconnect clears it and a file Load
// leaves it alone. Empty while unknown.
struct Station {
    NodeConfig ConfigReal;
    NodeConfig ConfigSetting;
    std::optional<NodeConfig> ConfigController;
    int16_t CurrentSlot = 0;
};

// The controller is no longer known: a Disconnect or a lost link.
inline void forgetController(Station &station)
{
    station.ConfigController.reset();
}

// What a Download is compared with: the controller's copy when it is known,
// else the station as last uploaded or loaded.
inline const NodeConfig &controllerOrReal(const Station &station)
{
    return station.ConfigController ? *station.ConfigController : station.ConfigReal;
}

} // namespace ondrix
