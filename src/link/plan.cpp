/*
 * Builds PlanSteps for each action kind. Each builder sets only the fields its action uses; all
 * others keep PlanStep's defaults, such as empty report texts, no failure box and OnFailure::Stop.
 */
#include "link/plan.h"

namespace ondrix
{

PlanStep modbusStep(ModbusRequest request, std::optional<int32_t> kind, int timeLimitMs)
{
    PlanStep step;
    step.action = StepAction::Modbus;
    step.request = std::move(request);
    step.kind = kind;
    step.timeLimitMs = timeLimitMs;
    return step;
}

PlanStep commandStep(const QString &tag, const QString &text, int timeLimitMs)
{
    PlanStep step;
    step.action = StepAction::Command;
    step.commandTag = tag;
    step.commandText = text;
    step.timeLimitMs = timeLimitMs;
    return step;
}

PlanStep openStep(StepAction openAction, int timeLimitMs)
{
    PlanStep step;
    // The action is stored as given; only OpenModbus and OpenCommand have opening meaning, and
    // nothing here checks for them.
    step.action = openAction;
    step.timeLimitMs = timeLimitMs;
    return step;
}

PlanStep callStep(std::function<void(const StepResult &, PlanControl &)> decide)
{
    PlanStep step;
    step.action = StepAction::Call;
    // A Call step sends nothing, so its time limit is zero instead of the default 500.
    step.timeLimitMs = 0;
    step.decide = std::move(decide);
    return step;
}

} // namespace ondrix
