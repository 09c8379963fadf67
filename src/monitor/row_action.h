#pragma once

#include "model/station.h"
#include "monitor/monitor_table.h"
#include "monitor/table_data.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace ondrix
{

// A write of holding registers (function 16) that a table action sends when
// the Modbus connection is established.
struct RegisterWrite {
    uint16_t address = 0;
    QList<uint16_t> registers;
    bool operator==(const RegisterWrite &) const = default;
};

inline constexpr uint16_t kCommandBlockAddress = 0x8000;

// What a double-click on a row of a monitoring table asks for. The window
// carries it out: it shows the input box or the error, and calls the output
// writes or sends the register write.
struct RowAction {
    enum class Kind {
        Nothing,             // no action for this table, row or state
        Error,               // show error in a message box; send nothing
        AskAnalogOutput,     // input box, then ModbusSetAOValue(address, analogOutputAnswer(), rangeCode)
        SwitchDigitalOutput, // ModbusSetDOValue(address, digitalValue)
        AskPulseOutput,      // input box, then pulseOutputAnswer() and pulseOutputWrite(address, value)
        WriteRegisters,      // send write when connected
    };
    Kind kind = Kind::Nothing;
    QString error;
    int address = 0;
    int16_t rangeCode = 0;
    uint8_t digitalValue = 0; // 255 switches a coil on, 0 off
    QString title;            // of the input box
    QString prompt;
    RegisterWrite write;
};

// The action of a double-click on row of table (row -1: none selected).
// Reads the row's cells; the IOM summary action also reads the pair's live
// states from ConfigReal. The DI, AI and MCU summary tables have no action.
RowAction rowDoubleClickAction(MonitorTable table, const TableData &data, int row, const Station &station);

// Value of an analog output answer: the decimal number at its start. Empty
// result when cancelled (error left alone: nothing to say), and with error
// set when the answer is empty, does not start with a number, or holds a
// number that does not fit single precision ("Overflow").
std::optional<float> analogOutputAnswer(const std::optional<QString> &answer, QString *error = nullptr);

// Value of a pulse output answer: up to eight hexadecimal digits taken as
// 32-bit two's complement; empty or cancelled gives 0. Empty result with
// error set for a text that is not hexadecimal or does not fit.
std::optional<int32_t> pulseOutputAnswer(const std::optional<QString> &answer, QString *error = nullptr);

// Two registers at the pulse output's address, high word first.
RegisterWrite pulseOutputWrite(int address, int32_t value);

} // namespace ondrix
