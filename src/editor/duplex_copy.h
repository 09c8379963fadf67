#pragma once

#include "model/station.h"

namespace ondrix
{

// The copy of a duplex pair, always from the even slot to the odd slot:
// CopySlotConfiguration, then the odd slot is marked for Download when a
// Download would now send it anything other than it has (the copied mark of
// the even slot alone could leave a changed partner never written).
// Does nothing for an odd slot or one outside 0..7.
void copyToDuplexPartner(Station &station, int evenSlot);

} // namespace ondrix
