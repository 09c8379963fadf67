#pragma once

namespace ondrix
{

// What the trend window may do to the main window's polling timer: it
// samples the tables that polling fills, so the first channel switches
// polling on, and its own interval setting also paces polling.
class ScopePolling
{
public:
    virtual ~ScopePolling() = default;
    // "Enable" is checked.
    virtual bool isMonitoring() const = 0;
    // Checks "Enable" and starts the timer with the tick interval, without
    // asking whether the controller is connected; a sequence that holds the
    // timer (Upload, Download) keeps holding it.
    virtual void switchMonitoringOn() = 0;
    // The timer's interval until the next monitoring switch or interval
    // entry of the main window; the tick interval itself is not changed.
    virtual void setPollingInterval(int ms) = 0;
};

} // namespace ondrix
