#include "hart/hart_reply_plan.h"

#include "hart/hart_frame.h"

namespace ondrix
{

Plan hartReplyPlan(int slot, const Station &station, std::function<void(const HartReplyRecord &)> onReply)
{
    Plan plan;
    plan.name = QStringLiteral("HART reply");
    PlanStep read = modbusStep(hartReplyRequest(slot), hartReplyKind(slot), kHartReplyWaitMs);
    // A read without an answer shows nothing and no message.
    read.onFailure = OnFailure::Continue;
    read.decide = [slot, &station, onReply = std::move(onReply)](const StepResult &result, PlanControl &) {
        // The dispatcher has just stored this read's answer; nothing else can
        // have written the record since, as the link was held for the read.
        if (result.ok && onReply)
            onReply(station.ConfigReal.HartReply[static_cast<size_t>(slot)]);
    };
    plan.steps.push_back(std::move(read));
    return plan;
}

} // namespace ondrix
