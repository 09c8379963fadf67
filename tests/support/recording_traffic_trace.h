#pragma once

#include "link/traffic_trace.h"

#include <QList>

namespace ondrix::test
{

// Keeps every record of both channels, in order.
class RecordingTrafficTrace : public TrafficTrace
{
public:
    QList<TraceRecord> records;
    void record(const TraceRecord &r) override { records.append(r); }
};

} // namespace ondrix::test
