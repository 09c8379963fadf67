/*
 * Maps the TransferTimers calls onto the link: the monitor timer suspends and resumes the poller,
 * and supervision stops and starts the supervisor.
 */
#include "transfer/link_transfer_timers.h"

#include "link/link_supervisor.h"
#include "link/monitor_poller.h"

namespace ondrix
{

LinkTransferTimers::LinkTransferTimers(MonitorPoller &poller, LinkSupervisor &supervisor)
    : m_poller(poller), m_supervisor(supervisor)
{
}

void LinkTransferTimers::stopMonitor()
{
    m_poller.suspend();
}

void LinkTransferTimers::startMonitor()
{
    m_poller.resume();
}

void LinkTransferTimers::stopSupervision()
{
    m_supervisor.stop();
}

void LinkTransferTimers::startSupervision()
{
    m_supervisor.start();
}

} // namespace ondrix
