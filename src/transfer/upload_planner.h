#pragma once

#include "link/plan.h"
#include "model/station.h"
#include "transfer/transfer_progress.h"
#include "transfer/upload_reads.h"

#include <QList>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace ondrix
{

struct UploadResult {
    bool started = false;        // the link was connected and the reads ran
    bool nodeBlocksRead = false; // every node block was stored
    QList<int> failedSlots;      // slots whose reading failed, ascending
    bool criticalError = false;
    bool aborted = false; // ended under the Upload (a Disconnect)
    bool ok() const
    {
        return started && nodeBlocksRead && failedSlots.isEmpty() && !criticalError && !aborted;
    }
};

// Builds the plan of an Upload and carries out its decisions: every step
// carries the texts it reports, the channel counts are derived after the
// predefined IDs, each slot's reads are chosen when its turn comes, and
// ModuleExist is cleared for what could not be read. The plan's steps refer to
// this object, which must outlive the run.
class UploadPlanner
{
public:
    static constexpr int kStepLimitMs = 500;

    explicit UploadPlanner(Station &station);

    // The plan as it starts: the node-block reads. Phase 2 (the slots) and the
    // finished line are added by the last node-block read when it succeeded.
    // Tells the progress listener (0, planned) before any request goes out.
    Plan plan(int16_t node);
    // Called after every read of the run with the reads done and planned.
    void setProgressListener(TransferProgressListener listener) { m_progress = std::move(listener); }
    const UploadResult &result() const { return m_result; }
    UploadResult &result() { return m_result; }

private:
    // A slot's reads and its failure line, made once for all its steps.
    struct SlotReads {
        std::vector<UploadRead> reads;
        QString failureStatus;
    };
    using Reads = std::shared_ptr<const SlotReads>;

    PlanStep nodeStep(const std::vector<UploadRead> &reads, size_t index);
    PlanStep slotStep(int slot, Reads reads, size_t index);
    std::vector<PlanStep> continueAt(int slot);
    PlanStep finishedStep();
    // A slot whose reads failed: it holds no module the tool may edit or write.
    void failSlot(int slot);
    // Counts one more read done, with `remaining` still to come.
    void reportProgress(int remaining);
    // A slot's reads, as the node blocks read describe them. Made once per
    // run, at the first call (when the node blocks are in): what decides a
    // slot's reads does not change while the slots are read.
    Reads slotReads(int slot);
    // Reads of the slots from `slot` on.
    int slotReadsFrom(int slot);

    Station &m_station;
    UploadResult m_result;
    TransferProgressListener m_progress;
    int m_readsDone = 0;
    std::optional<std::array<Reads, kUsedSlots>> m_slotReads;
};

} // namespace ondrix
