/*
 * Renders a trace record as one text line: time, direction arrow, the channel's port (502 for
 * Modbus, 10000 for the command channel), hex bytes and any note.
 */
#include "link/traffic_trace.h"

#include "link/modbus_request.h"

namespace ondrix
{

QString formatTraceLine(const TraceRecord &record)
{
    QString line = record.time.toString(QStringLiteral("HH:mm:ss.zzz"));
    line += record.direction == TraceDirection::Sent ? QStringLiteral(" > ") : QStringLiteral(" < ");
    line += record.channel == TraceChannel::Modbus ? QStringLiteral("502 ") : QStringLiteral("10000 ");
    line += hexBytes(record.bytes);
    if (!record.note.isEmpty())
        line += QStringLiteral("  (") + record.note + QLatin1Char(')');
    return line;
}

} // namespace ondrix
