#pragma once

#include "transfer/transfer_timers.h"

namespace ondrix
{

class MonitorPoller;
class LinkSupervisor;

// The transfer timers of the link: Timer1 of the polling cycle and Timer2 of
// the link supervision.
class LinkTransferTimers : public TransferTimers
{
public:
    LinkTransferTimers(MonitorPoller &poller, LinkSupervisor &supervisor);
    void stopMonitor() override;
    void startMonitor() override;
    void stopSupervision() override;
    void startSupervision() override;

private:
    MonitorPoller &m_poller;
    LinkSupervisor &m_supervisor;
};

} // namespace ondrix
