#pragma once

#include "link/traffic_trace.h"

#include <QByteArray>
#include <QString>

namespace ondrix
{

// One line that says what a frame is, for the traffic view and the failure
// causes: a Modbus frame as "tid 7 unit 1 fn 4 read input registers 0x8000
// count 2" (a request), "tid 7 unit 1 fn 4 4 bytes" (an answer) or "tid 7
// unit 1 fn 4 exception 2 (illegal data address)"; a command-channel text in
// double quotes with its control characters as \xHH. Only bytes that exist
// are read: a frame cut short says so.
QString summarizeFrame(TraceChannel channel, TraceDirection direction, const QByteArray &bytes);
QString summarizeModbusFrame(TraceDirection direction, const QByteArray &frame);

// The name of a Modbus exception code ("illegal data address"); "unknown
// exception" for codes the protocol does not define.
QString exceptionName(int code);

// "0x8433": a register or coil address as the failure causes name it.
QString registerAddressText(int address);

} // namespace ondrix
