#pragma once

#include "model/node_config.h"

#include <QString>

#include <set>

namespace ondrix
{

// The command numbers a Download sends to a slot that holds `model`, with the
// controller's MCU firmware version deciding the optional ones.
std::set<int> downloadCommandsFor(const QString &model, int16_t mcuVersion);

// Whether a Download of the slot would send the module anything other than
// what `real` says it has: the registers of every command built from
// `setting` compared with those built from `real`.
bool downloadWouldChange(const NodeConfig &setting, const NodeConfig &real, int slot);

} // namespace ondrix
