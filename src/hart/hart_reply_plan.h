#pragma once

#include "link/plan.h"
#include "model/station.h"

#include <functional>

namespace ondrix
{

// The reply read of "Update" as a plan of one step: Read Input Registers of
// the slot's reply block with kind 10 + s and a 500 ms limit. The step runner
// sends it as a held request, so the link stays occupied from the read to
// its answer (or the limit) and neither the polling cycle nor the link
// supervision sends in between. `onReply` gets the reply this read stored;
// when the read timed out or was answered with an error, `onNoReply` gets
// the frame taken as its answer (empty when none came) instead.
Plan hartReplyPlan(int slot, const Station &station, std::function<void(const HartReplyRecord &)> onReply,
                   std::function<void(const QByteArray &answer)> onNoReply = {});

} // namespace ondrix
