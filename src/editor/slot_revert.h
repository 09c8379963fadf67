#pragma once

#include "model/station.h"

#include <vector>

namespace ondrix
{

// "Revert slot": the slot's ConfigSetting becomes its ConfigReal again and
// its Download mark is cleared. The even slot of a duplex pair takes its odd
// partner along when the partner is marked: the partner's values are the copy
// of the even slot's edits, and a Download of the copy alone would leave the
// pair mismatched. Returns the slots reverted (empty for a slot outside 0..7).
std::vector<int> revertSlot(Station &station, int slot);

} // namespace ondrix
