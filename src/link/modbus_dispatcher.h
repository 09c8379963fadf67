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
    ErrorResponse, // wrong unit, exception, no decoder for the code: Tag "-1"
    Ignored,       // byte count, kind or slot out of line; nothing stored, Tag kept
    DecodeFailed,  // a value did not fit its field: error box shown, Tag kept,
                   // values decoded before stay stored
};

// Decodes one whole Modbus answer according to the kind the Tag holds,
// stores the values into ConfigReal of node 0 or the live-value arrays, and
// sets the Tag to "0" or "-1". Reads only bytes the frame holds: a short
// answer is ignored.
DispatchResult DispatchModbusResponse(const QByteArray &frame, QString &Tag, Station &station,
                                      LiveValues &live, Prompter &prompter);

} // namespace ondrix
