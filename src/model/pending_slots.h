#pragma once

#include "model/node_config.h"

#include <QString>

#include <vector>

namespace ondrix
{

// Slots 0..7 that a Download of the record would write (DownloadPending
// set), in ascending order.
std::vector<int> slotsPendingDownload(const NodeConfig &setting);

// The slots as a sentence names them: "slot 3", "slots 0 and 3",
// "slots 0, 3 and 5"; empty for none.
QString slotListText(const std::vector<int> &slotNumbers);

} // namespace ondrix
