/*
 * Answers two Download questions by building commands on throwaway configurations. One is which
 * command numbers a module model gets; the other is whether a slot's commands differ between two
 * configurations. Both mark the slot pending on a heap copy, so downloadSlotCommands builds the
 * commands without touching the caller's configuration.
 */
#include "editor/download_relevance.h"

#include "transfer/download_commands.h"

#include <memory>

namespace ondrix
{

namespace
{

// The commands of a slot as a pending Download would build them.
std::vector<CommandBlockWrite> pendingCommands(const NodeConfig &config, int slot)
{
    // The copy is forced pending, so the caller's own DownloadPending mark has no effect on the
    // commands built.
    auto probe = std::make_unique<NodeConfig>(config);
    probe->DownloadPending[size_t(slot)] = kTrue;
    return downloadSlotCommands(*probe, slot);
}

} // namespace

std::set<int> downloadCommandsFor(const QString &model, int16_t mcuVersion)
{
    auto probe = std::make_unique<NodeConfig>();
    probe->Module[0] = model;
    probe->MCUVersion = mcuVersion;
    probe->DownloadPending[0] = kTrue;
    std::set<int> commands;
    for (const CommandBlockWrite &write : downloadSlotCommands(*probe, 0))
        if (!write.registers.empty())
            commands.insert(write.registers.front());
    return commands;
}

bool downloadWouldChange(const NodeConfig &setting, const NodeConfig &real, int slot)
{
    if (slot < 0 || slot >= kUsedSlots)
        return false;
    const std::vector<CommandBlockWrite> wanted = pendingCommands(setting, slot);
    const std::vector<CommandBlockWrite> present = pendingCommands(real, slot);
    // The commands are compared position by position. A different count, or any command whose
    // registers or runtimeError differ, counts as a change.
    if (wanted.size() != present.size())
        return true;
    for (size_t i = 0; i < wanted.size(); ++i)
        if (wanted[i].registers != present[i].registers || wanted[i].runtimeError != present[i].runtimeError)
            return true;
    return false;
}

} // namespace ondrix
