#pragma once

#include <QMap>
#include <QString>

#include <cstdint>

namespace ondrix
{

// Faults the simulated controller can show. Every field may change at any
// time; a default-constructed value is a healthy controller.
struct SimulatorFaults {
    int delayMs = 0;        // answer every request this late
    int splitBytes = 0;     // send each Modbus answer in pieces of this many bytes (0: whole)
    int silentAddress = -1; // never answer Modbus requests that start at this address
    int errorAddress = -1;  // answer requests that start at this address with an exception
    bool wrongUnit = false; // answer with another unit identifier than the request's
    QString refuseCommand;  // command-channel command answered "-1" ("getnetid" or "19!getnetid")
    int dropAfter = 0;      // close each Modbus connection after this many answered requests (0: never)
    // AI channels held at a live value, by address (16 * slot + channel):
    // 0 and 10000 are the ends of the channel's range, beyond them it reads
    // over or under range. Every other input stays well inside its range.
    QMap<int, int16_t> pinnedInputs = {};
    bool wrongTransaction = false; // answer with another transaction identifier than the request's
    int shortAddress = -1;         // answer register reads that start at this address with two registers only
    int commandSplitBytes = 0;     // send each command-channel reply in pieces of this many bytes (0: whole)
    int chatterBytes = 0;          // send this many bytes of unsolicited text on the command channel a while
                                   // after each reply (0: none)
};

} // namespace ondrix
