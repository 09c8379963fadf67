/*
 * Keeps the enabled, checked and visible flags of the toolbar buttons, menu items and monitor
 * controls, and updates them as the connection moves through its steps. Each method sets only the
 * flags it names and leaves the rest as they were, so the final state depends on the order in
 * which events are reported.
 */
#include "shell/command_state.h"

namespace ondrix {

void CommandState::connectStarted()
{
    // The connect button stays off while a connect is running; connectFailed turns it back on.
    m_states.tbConnect = false;
}

void CommandState::connectFailed()
{
    m_states.tbConnect = true;
}

void CommandState::connectSucceeded()
{
    m_states.tbConnect = false;
    m_states.tbDisconnect = true;
    m_states.tbUpload = true;
    m_states.tbDownload = true;
    m_states.tbMonitor = true;
    m_states.tbTread = true;
    m_states.mnuConnect = false;
    m_states.mnuDisconnect = true;
    m_states.mnuMonitor = true;
    m_states.mnuTread = true;
    m_states.mnuHART = true;
    m_states.netIdVisible = true;
}

void CommandState::uploadFinished()
{
    m_states.tbDownload = true;
    m_states.tbMonitor = true;
    // The monitor-enable controls are turned on only here, after an upload, and not when the
    // connection succeeds.
    m_states.ddMonitorEnable = true;
    m_states.mnuMonitorEnable = true;
}

void CommandState::disconnected()
{
    m_states.tbConnect = true;
    m_states.tbDisconnect = false;
    m_states.tbUpload = false;
    m_states.tbDownload = false;
    m_states.tbMonitor = false;
    m_states.tbTread = false;
    m_states.mnuConnect = true;
    m_states.mnuDisconnect = false;
    m_states.mnuMonitor = false;
    m_states.mnuTread = false;
    m_states.mnuHART = false;
    m_states.mnuMonitorEnable = false;
    m_states.mnuMonitorEnableChecked = false;
    m_states.monitorPictureOn = false;
    m_states.ddMonitorEnableSaysDisable = false;
    m_states.netIdVisible = false;
}

void CommandState::monitoringSwitched(bool on)
{
    m_states.mnuMonitorEnableChecked = on;
    m_states.monitorPictureOn = on;
    m_states.ddMonitorEnableSaysDisable = on;
}

void CommandState::intervalAccepted()
{
    // Unlike monitoringSwitched(true), this leaves ddMonitorEnableSaysDisable unchanged.
    m_states.mnuMonitorEnableChecked = true;
    m_states.monitorPictureOn = true;
}

} // namespace ondrix
