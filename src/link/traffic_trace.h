#pragma once

#include <QByteArray>
#include <QString>
#include <QTime>

namespace ondrix
{

enum class TraceDirection { Sent, Received };
enum class TraceChannel { Modbus, Command };

struct TraceRecord {
    QTime time;
    TraceDirection direction = TraceDirection::Sent;
    TraceChannel channel = TraceChannel::Modbus;
    QByteArray bytes;
    // Why a received Modbus frame was not taken as the answer of the request
    // in flight ("late answer", "no request", ...); empty otherwise.
    QString note;
};

// An optional observer of every frame sent and received on both channels.
class TrafficTrace
{
public:
    virtual ~TrafficTrace() = default;
    virtual void record(const TraceRecord &record) = 0;
};

// "12:00:01.234 > 502 00 01 00 00 00 06 01 04 80 00 00 02" ('<' for received,
// 10000 for the command channel), followed by "  (note)" when there is one.
QString formatTraceLine(const TraceRecord &record);

} // namespace ondrix
