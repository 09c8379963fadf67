/*
 * Turns a Download into a plan of command-block writes, one slot at a time. plan() checks the
 * node, counts each slot's writes once into a cached array, and queues only the first command of
 * the first pending slot. Each command's decide callback queues the next command or, at the slot's
 * end, confirms the slot and queues the next pending slot through continueAt. A failed write skips
 * the rest of its slot and moves on, while a command that carries a runtimeError ends the whole
 * run through criticalError. Progress is reported after each write as done of done plus remaining.
 */
#include "transfer/download_planner.h"

#include <algorithm>

#include "model/record_operations.h"
#include "transfer/transfer_texts.h"

namespace ondrix
{

DownloadPlanner::DownloadPlanner(Station &station, ReportSink &sink, Prompter &prompter)
    : m_station(station), m_sink(sink), m_prompter(prompter)
{
}

Plan DownloadPlanner::plan(int16_t node)
{
    m_result = DownloadResult{};
    m_result.started = true;
    // Clearing the cached counts makes slotWritesFrom recount from this run's ConfigSetting rather
    // than from a previous run's.
    m_slotWrites.reset();
    Plan plan;
    plan.name = QStringLiteral("Download");
    if (node != 0) {
        // The model holds node 0 only: writing another node is a run-time error.
        plan.steps.push_back(callStep([this](const StepResult &, PlanControl &control) {
            criticalError(0, QString::fromLatin1(kSubscriptErrorText), control);
        }));
        return plan;
    }
    // Fills the cache that the loop below dereferences; without this call m_slotWrites would still
    // be empty there.
    slotWritesFrom(0);
    for (int s = 0; s < kUsedSlots; ++s)
        if ((*m_slotWrites)[size_t(s)] > 0)
            m_result.plannedSlots.append(s);
    // With no pending slot continueAt returns nothing and leaves slotInProgress at -1, so the plan
    // holds only the finished line.
    plan.steps = continueAt(0);
    plan.steps.push_back(callStep([this](const StepResult &, PlanControl &) {
        m_sink.report(QString::fromLatin1(kDownloadFinishedText), true);
    }));
    // For example, pending slots with 5 and 3 writes report (0, 8) before any request goes out.
    m_writesDone = 0;
    if (m_progress)
        m_progress(0, slotWritesFrom(0));
    return plan;
}

int DownloadPlanner::slotWritesFrom(int slot)
{
    if (!m_slotWrites) {
        m_slotWrites.emplace();
        for (int s = 0; s < kUsedSlots; ++s)
            (*m_slotWrites)[size_t(s)] = int(downloadWrites(m_station.ConfigSetting, s).size());
    }
    int writes = 0;
    // std::max keeps a negative slot from indexing the array; slot 8, passed after the last slot,
    // sums nothing and gives 0.
    for (int s = std::max(slot, 0); s < kUsedSlots; ++s)
        writes += (*m_slotWrites)[size_t(s)];
    return writes;
}

void DownloadPlanner::reportProgress(int remaining)
{
    ++m_writesDone;
    if (m_progress)
        m_progress(m_writesDone, m_writesDone + remaining);
}

std::vector<PlanStep> DownloadPlanner::continueAt(int slot)
{
    m_result.slotInProgress = -1;
    for (int s = slot; s < kUsedSlots; ++s) {
        // The shared list lets every step of the slot use one command vector in its closure
        // instead of copying it per step.
        auto commands =
            std::make_shared<const std::vector<CommandBlockWrite>>(downloadWrites(m_station.ConfigSetting, s));
        if (!commands->empty()) {
            m_result.slotInProgress = s;
            return {commandStep(s, commands, 0)};
        }
    }
    return {};
}

PlanStep DownloadPlanner::commandStep(int slot, Commands commands, size_t index)
{
    const CommandBlockWrite &command = (*commands)[index];
    // A command whose parameters could not be formed is never sent; it becomes a step that ends
    // the run.
    if (!command.runtimeError.isEmpty()) {
        const QString error = command.runtimeError;
        return callStep([this, slot, error](const StepResult &, PlanControl &control) {
            criticalError(slot, error, control);
        });
    }
    PlanStep step = modbusStep(writeRegistersRequest(kCommandBlockAddress, command.registers),
                               RequestKind::CommandBlock, kStepLimitMs);
    step.decide = [this, slot, commands, index](const StepResult &result, PlanControl &control) {
        if (result.ok) {
            m_sink.report((*commands)[index].statusText, true);
            if (index + 1 < commands->size()) {
                control.insertNext({commandStep(slot, commands, index + 1)});
            } else {
                slotDone(slot);
                control.insertNext(continueAt(slot + 1));
            }
            // Example: slot 2 has 4 commands and index 1 succeeded, so remaining is 2 plus the
            // writes of slots 3 to 7.
            reportProgress(int(commands->size() - index - 1) + slotWritesFrom(slot + 1));
            return;
        }
        // The rest of the slot, the return to operational included, is not
        // sent: the module stays pre-operational and the slot stays pending.
        m_result.failedSlots.append(slot);
        m_sink.report(downloadSlotErrorText(slot), true);
        if (result.outcome == WaitOutcome::NoResponse)
            m_prompter.message(QString::fromLatin1(kMessageTitle), downloadTimeoutText(slot),
                               PromptIcon::Critical);
        else if (result.outcome == WaitOutcome::ErrorResponse)
            m_prompter.message(QString::fromLatin1(kMessageTitle), downloadErrorResponseText(slot),
                               PromptIcon::Critical);
        // The failed write does not end the run: the following pending slot is queued after it.
        control.proceed();
        control.insertNext(continueAt(slot + 1));
        // Remaining leaves out this slot's unsent commands, so the planned count shrinks by that
        // many.
        reportProgress(slotWritesFrom(slot + 1));
    };
    return step;
}

void DownloadPlanner::slotDone(int slot)
{
    m_sink.report(downloadSlotDoneText(slot), false);
    // The slot is copied into the real configuration and unmarked only after its last write was
    // answered.
    SetConfig_SettingToReal_OneSlot(m_station, 0, static_cast<int16_t>(slot));
    m_station.ConfigSetting.DownloadPending[slot] = kFalse;
    // The controller copy may be absent; when present it is kept in step with the written slot.
    if (m_station.ConfigController) {
        copySlotConfiguration(m_station.ConfigSetting, *m_station.ConfigController, slot);
        m_station.ConfigController->DownloadPending[slot] = kFalse;
    }
    m_result.writtenSlots.append(slot);
}

void DownloadPlanner::criticalError(int slot, const QString &description, PlanControl &control)
{
    m_result.criticalError = true;
    m_sink.report(downloadSlotErrorText(slot), true);
    m_prompter.message(QString::fromLatin1(kMessageTitle),
                       QString::fromLatin1(kCriticalErrorPrefix) + description, PromptIcon::Critical);
    // Ends the run at once, so later slots keep their pending marks and are not written.
    control.finish(false, downloadSlotErrorText(slot));
}

} // namespace ondrix
