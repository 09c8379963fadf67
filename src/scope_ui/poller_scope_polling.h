#pragma once

#include "scope/scope_polling.h"

namespace ondrix
{

class MonitorPoller;

// The trend window's hold on the main window's polling timer.
class PollerScopePolling : public ScopePolling
{
public:
    explicit PollerScopePolling(MonitorPoller &poller) : m_poller(poller) {}
    bool isMonitoring() const override;
    void switchMonitoringOn() override;
    void setPollingInterval(int ms) override;

private:
    MonitorPoller &m_poller;
};

} // namespace ondrix
