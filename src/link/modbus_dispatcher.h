#pragma once

#include "model/live_values.h"
#include "model/prompter.h"
#include "model/station.h"

#include <QByteArray>
#include <QString>

namespace ondrix
{

enum class DispatchResult {
    Stored,        // decoded and stored: Tag "0"
    ErrorResponse, // wrong unit, exception, no decoder for the code, a configuration
                   // block of another size than asked for: Tag "-1"
    Ignored,       // byte count, kind or slot out of line; nothing stored, Tag kept
    DecodeFailed,  // a value did not fit its field: error box shown, Tag kept,
                   // values decoded before stay stored
};

// Decodes one whole Modbus answer according to the kind the Tag holds,
// stores the values into ConfigReal of node 0 or the live-value arrays, and
// sets the Tag to "0" or "-1". Reads only bytes the frame holds: a short
// answer is ignored. `askedRegisters`, when known (not negative), is the
// count the read asked for: a configuration block answered with another
// count is an error answer and stores nothing, so that no field keeps a
// value of a block read in part.
DispatchResult DispatchModbusResponse(const QByteArray &frame, QString &Tag, Station &station,
                                      LiveValues &live, Prompter &prompter, int askedRegisters = -1);

// A configuration block's answer that carries another number of registers
// than its read asked for.
bool isPartialConfigAnswer(const QByteArray &frame, int32_t kind, int askedRegisters);

} // namespace ondrix
