#pragma once

#include "model/station.h"

#include <cstdint>

namespace ondrix
{

// Whole-record and per-slot operations on the two copies of the model. Each
// takes the node index; only 0 is valid, any other index changes nothing and
// returns false.

// Resets ConfigReal (UserDefHRange and HighAlarmVal become 10000). Fields that
// are not configuration (IPAddress, BreakLineFunc, NMTState, RedundancyRole,
// the module status words, DipSwVal, HartReply) and channel entry 16 keep
// their values.
bool SetConfigRealToDefault(Station &station, int16_t node);

// Resets ConfigSetting in the same way, with UserDefHRange and HighAlarmVal 0.
bool SetConfigSettingToDefault(Station &station, int16_t node);

// Copies the node fields and the configuration of slots 0..7 from ConfigReal
// to ConfigSetting. IPAddress, slot 8 and the live per-slot fields of
// ConfigSetting are left as they are.
bool SetConfig_RealToSetting(Station &station, int16_t node);

// Copies the configuration of one slot (0..7) from ConfigSetting to
// ConfigReal; returns false for a slot outside 0..7.
bool SetConfig_SettingToReal_OneSlot(Station &station, int16_t node, int16_t slot);

// Copies the configuration of one slot (0..7) from one record to another, as
// the one-slot copy above does; returns false for a slot outside 0..7.
bool copySlotConfiguration(const NodeConfig &from, NodeConfig &to, int slot);

} // namespace ondrix
