#pragma once

#include "model/live_values.h"
#include "model/node_config.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

namespace ondrix
{

inline constexpr int kReplyBlockRegisters = 256;

// Firmware-block state of one slot, as the controller keeps it while it
// relays an upgrade to the module.
struct FirmwareTransfer {
    uint32_t announcedSize = 0; // from the initial-download command
    QByteArray received;        // image bytes in the order the blocks arrived
    bool finished = false;      // the finish command came after the blocks
};

// Everything the simulated controller knows. `node` holds the configuration
// and status words in the tool's encoding (raw register values, model
// names); the simulator reads its blocks from it and applies commands to it.
struct SimulatedStation {
    NodeConfig node;
    LiveValues live;                             // DI/DO flags, AI/AO raw, PI/PO 32-bit
    std::array<uint16_t, kUsedSlots> moduleId{}; // module type identifier per slot (0: empty)
    std::array<uint16_t, 2> mcuId{};
    std::array<uint16_t, 2> powerId{};
    std::array<uint16_t, kUsedSlots> predefinedId{};
    // HART reply / upgrade status block of each slot (0x1400 + 0x100 * slot).
    std::array<std::array<uint16_t, kReplyBlockRegisters>, kUsedSlots> replyBlock{};
    std::array<QByteArray, kUsedSlots> lastHartRequest; // HART bytes of the last request per slot
    std::array<FirmwareTransfer, kUsedSlots> firmware;
    QString controllerName = QStringLiteral("Ondrix-77");
    int firmwareVersion = 300;
    int netId = 1;
    qint64 liveClockMs = 0; // time the live values have moved on since the start

    bool slotPresent(int slot) const { return slot >= 0 && slot < kUsedSlots && moduleId[slot] != 0; }
};

} // namespace ondrix
