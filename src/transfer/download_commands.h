#pragma once

#include "model/node_config.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace ondrix
{

// One write of a Download to the controller's command block: registers[0] is
// the command number, registers[1] the slot, the rest the parameters.
struct CommandBlockWrite {
    std::vector<uint16_t> registers;
    QString statusText; // "Write IOM 3 Range Code OK!"
    // Set when the parameters could not be formed (a value that does not fit
    // its register, a channel count outside the record); the Download stops
    // at this command with "Critical Error: " + this text.
    QString runtimeError;
};

// The commands of one slot (0..7) of ConfigSetting, in the order they are
// sent: pre-operational, redundancy, terminal-line detection, the class blocks
// chosen by Module, operational. Empty for a slot that is not pending.
std::vector<CommandBlockWrite> downloadSlotCommands(const NodeConfig &setting, int slot);

// What a Download sends to the slot: its commands when it is pending and holds
// a module. A slot without a module, which is also what a slot whose Upload
// failed is left as, is never written. The Download and its change list both
// go by this.
std::vector<CommandBlockWrite> downloadWrites(const NodeConfig &setting, int slot);

QString downloadSlotDoneText(int slot);      // "Write IOM 3 configuration OK!"
QString downloadSlotErrorText(int slot);     // "Write IOM 3 configuration Error!!!"
QString downloadTimeoutText(int slot);       // "Response Timeout on slot 3"
QString downloadErrorResponseText(int slot); // "Receive Error Messages on slot 3"
inline constexpr const char *kDownloadFinishedText = "Download data to Ondrix-40 finished.";

} // namespace ondrix
