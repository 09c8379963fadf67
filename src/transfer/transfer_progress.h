#pragma once

#include <functional>

namespace ondrix
{

// How far a running Upload or Download has come: requests to the controller
// done (answered or given up) of the requests the run plans to send in all,
// those done included. The planned count is revised as the run learns what
// the station holds: an Upload starts from the most a station can need and
// counts the real reads once it knows the modules; the reads or writes a
// failed slot skips are taken off. So done / planned only grows, and both
// are equal when the run has sent all it planned.
using TransferProgressListener = std::function<void(int done, int planned)>;

} // namespace ondrix
