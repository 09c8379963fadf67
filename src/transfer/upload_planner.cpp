#include "transfer/upload_planner.h"

#include <algorithm>

#include "link/modbus_dispatcher.h"
#include "link/response_reader.h"
#include "model/catalog.h"
#include "transfer/transfer_texts.h"

namespace ondrix
{

namespace
{

// A failed read shows its box as a critical message, titled as every
// transfer step's box.
void reportFailureInBox(PlanStep &step)
{
    step.failureBoxTitle = QString::fromLatin1(kMessageTitle);
    step.failureBoxIcon = PromptIcon::Critical;
}

PlanStep readStep(const UploadRead &read)
{
    PlanStep step =
        modbusStep(readRequest(4, read.start, read.count), read.start, UploadPlanner::kStepLimitMs);
    step.successStatus = read.statusText;
    step.logSuccess = read.log;
    step.logFailure = true;
    reportFailureInBox(step);
    return step;
}

// A line of its own after the read it is about.
PlanStep noticeStep(const QString &text)
{
    PlanStep step = callStep({});
    step.successStatus = text;
    step.logSuccess = true;
    return step;
}

} // namespace

UploadPlanner::UploadPlanner(Station &station) : m_station(station) {}

Plan UploadPlanner::plan(int16_t node)
{
    m_result = UploadResult{};
    m_result.started = true;
    m_slotReads.reset();
    Plan plan;
    plan.name = QStringLiteral("Upload");
    if (node != 0) {
        // The model holds node 0 only: reading another node is a run-time error.
        PlanStep step = callStep([this](const StepResult &, PlanControl &control) {
            m_result.criticalError = true;
            control.finish(false, QString::fromLatin1(kUploadNodeErrorText));
        });
        step.failureStatus = QString::fromLatin1(kUploadNodeErrorText);
        step.logFailure = true;
        reportFailureInBox(step);
        step.failureBoxText =
            QString::fromLatin1(kCriticalErrorPrefix) + QString::fromLatin1(kSubscriptErrorText);
        plan.steps.push_back(std::move(step));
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

UploadPlanner::Reads UploadPlanner::slotReads(int slot)
{
    if (!m_slotReads) {
        m_slotReads.emplace();
        for (int s = 0; s < kUsedSlots; ++s)
            (*m_slotReads)[size_t(s)] = std::make_shared<const SlotReads>(
                SlotReads{uploadSlotReads(m_station.ConfigReal, s), uploadSlotErrorText(s)});
    }
    return (*m_slotReads)[size_t(slot)];
}

int UploadPlanner::slotReadsFrom(int slot)
{
    int reads = 0;
    for (int s = std::max(slot, 0); s < kUsedSlots; ++s)
        reads += int(slotReads(s)->reads.size());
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
    PlanStep step = readStep(read);
    step.failureStatus = QString::fromLatin1(kUploadNodeErrorText);
    const int readsAfter = int(reads.size() - index - 1);
    step.decide = [this, read, last, readsAfter](const StepResult &result, PlanControl &control) {
        if (result.ok) {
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
        // Without the node blocks nothing of the slots can be trusted. A link
        // that is gone has nothing to report.
        const QString box = transferFailureText(result.outcome);
        if (box.isEmpty())
            control.setReport({}, false);
        else
            control.setFailureBox(box);
        for (int s = 0; s < kUsedSlots; ++s)
            failSlot(s);
        control.finish(false, QString::fromLatin1(kUploadNodeErrorText));
    };
    return step;
}

std::vector<PlanStep> UploadPlanner::continueAt(int slot)
{
    for (int s = slot; s < kUsedSlots; ++s) {
        Reads reads = slotReads(s);
        if (!reads->reads.empty())
            return {slotStep(s, reads, 0)};
    }
    return {};
}

PlanStep UploadPlanner::slotStep(int slot, Reads reads, size_t index)
{
    PlanStep step = readStep(reads->reads[index]);
    step.failureStatus = reads->failureStatus;
    // The slot's remaining reads are skipped; the next slot is read.
    step.onFailure = OnFailure::Continue;
    step.decide = [this, slot, reads, index](const StepResult &result, PlanControl &control) {
        if (result.ok) {
            std::vector<PlanStep> next;
            if (index + 1 < reads->reads.size())
                next.push_back(slotStep(slot, reads, index + 1));
            else
                for (PlanStep &s : continueAt(slot + 1))
                    next.push_back(std::move(s));
            control.insertNext(std::move(next));
            reportProgress(int(reads->reads.size() - index - 1) + slotReadsFrom(slot + 1));
            return;
        }
        // A block answered with fewer (or more) registers than asked for
        // fails the slot as an error answer does: the link stored nothing of
        // it, and the answer is named after the slot's error line.
        const UploadRead &read = reads->reads[index];
        std::vector<PlanStep> next;
        if (isPartialConfigAnswer(result.answer, read.start, read.count)) {
            const QString text = uploadShortAnswerText(slot, ResponseReader(result.answer).byteCount() / 2,
                                                       read.count, read.start);
            control.setFailureBox(text);
            next.push_back(noticeStep(text));
        } else {
            control.setFailureBox(transferFailureText(result.outcome));
        }
        m_result.failedSlots.append(slot);
        failSlot(slot);
        for (PlanStep &s : continueAt(slot + 1))
            next.push_back(std::move(s));
        control.insertNext(std::move(next));
        reportProgress(slotReadsFrom(slot + 1));
    };
    return step;
}

void UploadPlanner::failSlot(int slot)
{
    // The slot is left as if it held no module: no page is offered for it
    // and no Download writes it, since its fields are not what the module has.
    m_station.ConfigReal.ModuleExist[slot] = kFalse;
    m_station.ConfigReal.DownloadPending[slot] = kFalse;
}

PlanStep UploadPlanner::finishedStep()
{
    return noticeStep(QString::fromLatin1(kUploadFinishedText));
}

} // namespace ondrix
