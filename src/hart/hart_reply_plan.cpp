#include "hart/hart_reply_plan.h"

#include "hart/hart_frame.h"

namespace ondrix
{

Plan hartReplyPlan(int slot, const Station &station, std::function<void(const HartReplyRecord &)> onReply,
                   std::function<void(const QByteArray &answer)> onNoReply)
{
    Plan plan;
    plan.name = QStringLiteral("HART reply");
    PlanStep read = modbusStep(hartReplyRequest(slot), hartReplyKind(slot), kHartReplyWaitMs);
    // A read without an answer shows no message box; the list says so.
    read.onFailure = OnFailure::Continue;
    read.decide = [slot, &station, onReply = std::move(onReply),
                   onNoReply = std::move(onNoReply)](const StepResult &result, PlanControl &) {
        // The dispatcher has just stored this read's answer; nothing else can
        // have written the record since, as the link was held for the read.
        if (result.ok && onReply)
            onReply(station.ConfigReal.HartReply[static_cast<size_t>(slot)]);
        else if (!result.ok && onNoReply)
            onNoReply(result.answer);
    };
    plan.steps.push_back(std::move(read));
    return plan;
}

} // namespace ondrix
