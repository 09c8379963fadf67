/*
 * Forwards each ScopePolling call to the MonitorPoller it was given, which must outlive it;
 * switchMonitoringOn uses the poller's switch that skips the connection test.
 */
#include "scope_ui/poller_scope_polling.h"

#include "link/monitor_poller.h"

namespace ondrix
{

bool PollerScopePolling::isMonitoring() const
{
    return m_poller.isMonitoring();
}

void PollerScopePolling::switchMonitoringOn()
{
    m_poller.switchOnWithoutTest();
}

void PollerScopePolling::setPollingInterval(int ms)
{
    m_poller.setTimerInterval(ms);
}

} // namespace ondrix
