#pragma once

#include "link/plan.h"
#include "model/prompter.h"
#include "model/report_sink.h"
#include "model/station.h"
#include "transfer/download_commands.h"
#include "transfer/transfer_progress.h"

#include <QList>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace ondrix
{

struct DownloadResult {
    bool started = false;    // the link was connected and the writes ran
    QList<int> writtenSlots; // confirmed into ConfigReal, ascending
    QList<int> failedSlots;  // still pending
    bool criticalError = false;
    bool aborted = false;
    QList<int> plannedSlots; // the slots with writes when the run started, ascending
    int slotInProgress = -1; // the slot whose writes are under way, -1 between slots
    bool ok() const { return started && failedSlots.isEmpty() && !criticalError && !aborted; }
    // Planned slots neither confirmed nor failed nor in progress: not a
    // single write of theirs was sent.
    QList<int> unwrittenSlots() const
    {
        QList<int> out;
        for (int slot : plannedSlots)
            if (slot != slotInProgress && !writtenSlots.contains(slot) && !failedSlots.contains(slot))
                out.append(slot);
        return out;
    }
};

// Builds the plan of a Download and carries out its decisions: every pending
// slot of ConfigSetting is written through the command block when its turn
// comes, confirmed into ConfigReal and unmarked; a failed slot stays pending
// and the next slot is written. The plan's steps refer to this object, which
// must outlive the run.
class DownloadPlanner
{
public:
    static constexpr int kStepLimitMs = 500;
    static constexpr uint16_t kCommandBlockAddress = 0x8000;

    DownloadPlanner(Station &station, ReportSink &sink, Prompter &prompter);

    // The plan as it starts: the commands of the first pending slot and the
    // finished line; later slots are added as each slot ends.
    // Tells the progress listener (0, planned) before any request goes out.
    Plan plan(int16_t node);
    // Called after every write of the run with the writes done and planned.
    void setProgressListener(TransferProgressListener listener) { m_progress = std::move(listener); }
    const DownloadResult &result() const { return m_result; }
    DownloadResult &result() { return m_result; }

private:
    using Commands = std::shared_ptr<const std::vector<CommandBlockWrite>>;

    PlanStep commandStep(int slot, Commands commands, size_t index);
    std::vector<PlanStep> continueAt(int slot);
    void slotDone(int slot);
    void criticalError(int slot, const QString &description, PlanControl &control);
    // Counts one more write done, with `remaining` still to come.
    void reportProgress(int remaining);
    // Writes of the pending slots from `slot` on. Counted once per run: a
    // slot's writes do not change while the slots before it are written.
    int slotWritesFrom(int slot);

    Station &m_station;
    ReportSink &m_sink;
    Prompter &m_prompter;
    DownloadResult m_result;
    TransferProgressListener m_progress;
    int m_writesDone = 0;
    std::optional<std::array<int, kUsedSlots>> m_slotWrites;
};

} // namespace ondrix
