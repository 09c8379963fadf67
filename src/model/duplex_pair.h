#pragma once

#include "model/station.h"

#include <cstdint>

namespace ondrix
{

// Duplex pairs are fixed: slots 0/1, 2/3, 4/5, 6/7. The even slot carries the
// configuration, the odd slot receives a copy of it.

// The other slot of the pair: slot - 1 for an odd slot, slot + 1 for an even
// one; -1 for a slot outside 0..7.
int duplexPartner(int slot);

// The odd slot of a pair that either slot's RedundancyToSlot (in `setting`)
// makes duplex. Its page is read-only: its configuration is the even slot's
// copy. Slot 0 and every even slot are never partner slots.
bool IsDuplexPartnerSlot(const NodeConfig &setting, int slot);

// Copies the configuration of slot `source` to slot `target` in ConfigSetting
// of the node: the channel counts, ModuleExist, DownloadPending, both module
// names, the DO patterns, RedundancyToSlot, BreakLineFunc, the CJC, PI, alarm,
// break-line, filter and transformer settings, and channels 0..15 of every
// per-channel configuration field. The firmware version, the live state and
// channel entry 16 stay. Returns false (and copies nothing) for a node other
// than 0 or a slot outside 0..7.
bool CopySlotConfiguration(Station &station, int16_t node, int16_t source, int16_t target);

} // namespace ondrix
