#pragma once

#include <QString>

#include <cstdint>

namespace ondrix
{

// Texts of the live cells of the mapping tables and the summaries.

QString digitalValueText(int16_t flag);         // "ON" for a set flag (-1), else "OFF"
QString pulseInputValueText(int32_t value);     // signed decimal
QString pulseOutputValueText(int32_t value);    // "0x" + upper-case hex, no leading zeros
QString firmwareVersionText(int16_t version);   // module firmware, tenths: 12 -> "1.2v"
QString controllerVersionText(int16_t version); // controller firmware, hundredths: 203 -> "2.03v"

QString nmtStateText(int16_t state);                  // "EMPTY", "HALT", ... "ERROR"
QString redundancyModeText(int16_t redundancyToSlot); // "SINGLE", "DUPLEX", "ERROR"
QString redundancyRoleText(int16_t role);             // "INITIAL", "MASTER", "SLAVE", "ERROR"
QString mcuStatusText(int16_t status);                // "Master MCU", "Slave MCU", "ERROR"
QString anotherMcuStatusText(int16_t status);         // "NO MCU", "MCU Timeout", ...

// "0x" + upper-case hexadecimal of the value's two's-complement bits,
// zero-padded to digits (more digits when the value needs them).
QString hexWord(int16_t value, int digits);
QString hexLong(int32_t value, int digits);

} // namespace ondrix
