#include "transfer/upload_planner.h"

#include "link/response_reader.h"
#include "model/catalog.h"
#include "transfer/transfer_texts.h"

namespace ondrix
{

UploadPlanner::UploadPlanner(Station &station, ReportSink &sink, Prompter &prompter)
    : m_station(station), m_sink(sink), m_prompter(prompter)
{
}

Plan UploadPlanner::plan(int16_t node)
{
    m_result = UploadResult{};
    m_result.started = true;
    Plan plan;
    plan.name = QStringLiteral("Upload");
    if (node != 0) {
        // The model holds node 0 only: reading another node is a run-time error.
        plan.steps.push_back(callStep([this](const StepResult &, PlanControl &control) {
            m_result.criticalError = true;
            m_sink.report(QString::fromLatin1(kUploadNodeErrorText), true);
            m_prompter.message(QString::fromLatin1(kMessageTitle),
                               QString::fromLatin1(kCriticalErrorPrefix) +
                                   QString::fromLatin1(kSubscriptErrorText),
                               PromptIcon::Critical);
            control.finish(false, QString::fromLatin1(kUploadNodeErrorText));
        }));
        return plan;
    }
    const auto reads = uploadNodeReads();
    for (size_t i = 0; i < reads.size(); ++i)
        plan.steps.push_back(nodeStep(reads, i));
    m_readsDone = 0;
    if (m_progress)
        m_progress(0, int(reads.size()) + kUsedSlots * kMostSlotReads);
    return plan;
}

int UploadPlanner::slotReadsFrom(int slot) const
{
    int reads = 0;
    for (int s = slot; s < kUsedSlots; ++s)
        reads += int(uploadSlotReads(m_station.ConfigReal, s).size());
    return reads;
}

void UploadPlanner::reportProgress(int remaining)
{
    ++m_readsDone;
    if (m_progress)
        m_progress(m_readsDone, m_readsDone + remaining);
}

PlanStep UploadPlanner::nodeStep(const std::vector<UploadRead> &reads, size_t index)
{
    const UploadRead read = reads[index];
    const bool last = index + 1 == reads.size();
    PlanStep step = modbusStep(readRequest(4, read.start, read.count), read.start, kStepLimitMs);
    const int readsAfter = int(reads.size() - index - 1);
    step.decide = [this, read, last, readsAfter](const StepResult &result, PlanControl &control) {
        if (result.ok) {
            m_sink.report(read.statusText, read.log);
            if (read.deriveChannelCounts)
                SetChannelCounts(m_station, 0);
            if (last) {
                m_result.nodeBlocksRead = true;
                control.append({finishedStep()});
                control.insertNext(continueAt(0));
                reportProgress(slotReadsFrom(0));
            } else {
                reportProgress(readsAfter + kUsedSlots * kMostSlotReads);
            }
            return;
        }
        // Without the node blocks nothing of the slots can be trusted.
        const QString box = transferFailureText(result.outcome);
        if (!box.isEmpty()) {
            m_sink.report(QString::fromLatin1(kUploadNodeErrorText), true);
            m_prompter.message(QString::fromLatin1(kMessageTitle), box, PromptIcon::Critical);
        }
        for (int s = 0; s < kUsedSlots; ++s)
            m_station.ConfigReal.ModuleExist[s] = kFalse;
        control.finish(false, QString::fromLatin1(kUploadNodeErrorText));
    };
    return step;
}

std::vector<PlanStep> UploadPlanner::continueAt(int slot)
{
    for (int s = slot; s < kUsedSlots; ++s) {
        auto reads =
            std::make_shared<const std::vector<UploadRead>>(uploadSlotReads(m_station.ConfigReal, s));
        if (!reads->empty())
            return {slotStep(s, reads, 0)};
    }
    return {};
}

PlanStep UploadPlanner::slotStep(int slot, Reads reads, size_t index)
{
    const UploadRead &read = (*reads)[index];
    PlanStep step = modbusStep(readRequest(4, read.start, read.count), read.start, kStepLimitMs);
    step.decide = [this, slot, reads, index](const StepResult &result, PlanControl &control) {
        if (result.ok) {
            const UploadRead &read = (*reads)[index];
            m_sink.report(read.statusText, read.log);
            // A per-channel block may come back with fewer registers than
            // channels; it is stored, but the user must see it.
            const int received = ResponseReader(result.answer).byteCount() / 2;
            if (!result.answer.isEmpty() && received < read.count)
                m_sink.report(uploadShortAnswerText(slot, received, read.count, read.start), true);
            if (index + 1 < reads->size())
                control.insertNext({slotStep(slot, reads, index + 1)});
            else
                control.insertNext(continueAt(slot + 1));
            reportProgress(int(reads->size() - index - 1) + slotReadsFrom(slot + 1));
            return;
        }
        // The slot's remaining reads are skipped; the next slot is read.
        m_result.failedSlots.append(slot);
        m_sink.report(uploadSlotErrorText(slot), true);
        const QString box = transferFailureText(result.outcome);
        if (!box.isEmpty())
            m_prompter.message(QString::fromLatin1(kMessageTitle), box, PromptIcon::Critical);
        m_station.ConfigReal.ModuleExist[slot] = kFalse;
        control.proceed();
        control.insertNext(continueAt(slot + 1));
        reportProgress(slotReadsFrom(slot + 1));
    };
    return step;
}

PlanStep UploadPlanner::finishedStep()
{
    return callStep([this](const StepResult &, PlanControl &) {
        m_sink.report(QString::fromLatin1(kUploadFinishedText), true);
    });
}

} // namespace ondrix
