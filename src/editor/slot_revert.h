#pragma once

#include "model/station.h"

#include <QString>

#include <vector>

namespace ondrix
{

// "Revert slot": the slot's ConfigSetting becomes its ConfigReal again and
// its Download mark is cleared. A slot of a duplex pair (in the wanted or in
// the uploaded configuration) takes its partner along when the partner is
// marked, whichever of the two was chosen: the odd slot holds the copy of the
// even slot's edits, and a Download of one of them alone would leave the pair
// mismatched on the controller. Returns the slots reverted, ascending (empty
// for a slot outside 0..7).
std::vector<int> revertSlot(Station &station, int slot);

// What a revert did, for the dialog and the status line: "Slot 2 reverted."
// or, for a pair, "Slots 2 and 3 reverted together: they form a duplex
// pair." Empty when nothing was reverted.
QString revertedSlotsText(const std::vector<int> &reverted);

} // namespace ondrix
