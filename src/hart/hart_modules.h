#pragma once

#include "model/node_config.h"

#include <QString>

namespace ondrix
{

// The modules that pass HART frames to the field instruments on their
// channels: Q-5330AH (analog input) and Q-5420AH (analog output).
bool isHartModule(const QString &model);

// The first present slot with a HART-capable module, or -1.
int firstHartSlot(const NodeConfig &node);

} // namespace ondrix
