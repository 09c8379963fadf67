#pragma once

#include "model/live_values.h"
#include "monitor/monitor_table.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace ondrix
{

// Zero-based protocol address under which the controller publishes a channel
// of a mapping table: DI/DO 32*slot + c, AI/AO 16*slot + c, PI 128 + 32*slot +
// 2*c, PO 256 + 32*slot + 2*c. -1 for a summary table.
int channelAddress(MonitorTable table, int slot, int channel);

// Index of a channel in its live-value array: 32*slot + c for DI/DO,
// 16*slot + c for the others. -1 for a summary table.
int liveIndex(MonitorTable table, int slot, int channel);

// "034 [022]": three decimal digits, a blank, three upper-case hexadecimal
// digits in brackets. The key by which a channel's row is found.
QString addressText(int address);

// The address a row's "Address" cell names: the decimal number of its first
// three characters. Empty when they are not a number.
std::optional<int> addressFromText(const QString &text);

// "Comment" cell of a mapping row: "[40]Digital Module" for DI and DO,
// "[" + two-digit hexadecimal code + "] " + RangeText(code) for the others.
QString mappingComment(MonitorTable table, int16_t rangeCode);

// The range code a "Comment" cell carries: the hexadecimal digits between its
// leading "[" and "]". Empty when the cell does not start that way.
std::optional<int16_t> rangeCodeFromComment(const QString &comment);

} // namespace ondrix
