#pragma once

namespace ondrix
{

// The two timers that send requests on their own: the monitor polling timer
// and the link supervision timer. Download keeps both off while it runs; the
// Upload command starts the supervision when it is done.
class TransferTimers
{
public:
    virtual ~TransferTimers() = default;
    // Timer1 stays off until startMonitor(), even if monitoring is switched on
    // meanwhile.
    virtual void stopMonitor() = 0;
    // Timer1 runs again when the monitor's "Enable" item is checked.
    virtual void startMonitor() = 0;
    virtual void stopSupervision() = 0;
    virtual void startSupervision() = 0;
};

} // namespace ondrix
