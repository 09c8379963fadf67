#pragma once

#include "model/node_config.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace ondrix
{

// One register-block read of an Upload: a function-4 read whose request kind
// is its start address.
struct UploadRead {
    uint16_t start = 0;
    uint16_t count = 0;
    QString statusText; // shown on success
    bool log = true;    // the status text also goes to the event log
    // The channel counts are derived right after this read succeeded (the
    // predefined-ID block, which follows the real-ID block).
    bool deriveChannelCounts = false;
};

// Reads of the node blocks, in the order they are sent.
std::vector<UploadRead> uploadNodeReads();

// The most reads uploadSlotReads() gives for one slot, whatever its module.
inline constexpr int kMostSlotReads = 10;

// Reads of one slot (0..7), chosen from Module, the channel counts and
// MCUVersion of the uploaded configuration; empty for a slot without a
// module, a DI module and any model outside the catalog's classes.
std::vector<UploadRead> uploadSlotReads(const NodeConfig &real, int slot);

// Texts of the Upload.
QString uploadSlotErrorText(int slot); // "Read IOM2 configuration Error!!!"
// A block answered with another count of registers than asked for, which
// fails the slot: "Read IOM 3 short answer: 2 of 16 registers (0x8403)"
// ("long answer" for more).
QString uploadShortAnswerText(int slot, int received, int asked, uint16_t start);
inline constexpr const char *kUploadNodeErrorText = "Read Initial configuration Error!!!";
inline constexpr const char *kUploadFinishedText = "Upload data from Ondrix-40 finished.";

} // namespace ondrix
