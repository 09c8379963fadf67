/*
 * Each transition writes only the flags its event decides into the single WindowCommandStates
 * value and leaves the rest as earlier calls set them, so the result depends on the order of
 * calls. For example, connectSucceeded enables the Download and Monitor buttons but leaves
 * ddMonitorEnable and mnuMonitorEnable false until uploadFinished sets them.
 */
#include "shell/window_command_state.h"

namespace ondrix
{

void WindowCommandState::connectStarted()
{
    m_states.tbConnect = false;
}

void WindowCommandState::connectFailed()
{
    m_states.tbConnect = true;
}

void WindowCommandState::connectSucceeded()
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

void WindowCommandState::uploadFinished()
{
    m_states.tbDownload = true;
    m_states.tbMonitor = true;
    m_states.ddMonitorEnable = true;
    m_states.mnuMonitorEnable = true;
}

// Clears every link-dependent flag except ddMonitorEnable, which keeps the value the last upload
// gave it, while its menu counterpart mnuMonitorEnable is cleared here.
void WindowCommandState::disconnected()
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

// All three monitor flags follow `on`, and monitoring() reads the check mark back.
void WindowCommandState::monitoringSwitched(bool on)
{
    m_states.mnuMonitorEnableChecked = on;
    m_states.monitorPictureOn = on;
    m_states.ddMonitorEnableSaysDisable = on;
}

void WindowCommandState::intervalAccepted()
{
    m_states.mnuMonitorEnableChecked = true;
    m_states.monitorPictureOn = true;
}

void WindowCommandState::monitorStateChanged(bool checked, bool pictureOn, bool entrySaysDisable)
{
    m_states.mnuMonitorEnableChecked = checked;
    m_states.monitorPictureOn = pictureOn;
    m_states.ddMonitorEnableSaysDisable = entrySaysDisable;
}

} // namespace ondrix
