#pragma once

namespace ondrix
{

// Enabled, checked and picture states of every command of the main window.
// The window only applies them; the transitions below decide them from what
// happened on the link.
struct WindowCommandStates {
    // Tool bar buttons by key.
    bool tbConnect = true;
    bool tbDisconnect = false;
    bool tbUpload = false;
    bool tbDownload = false;
    bool tbMonitor = false;
    bool tbTread = false;
    bool tbLoad = true;
    bool tbSave = true;
    bool tbExit = true;
    // Drop-down entry "MonitorEnable" of the Monitor button and its text.
    bool ddMonitorEnable = false;
    bool ddMonitorEnableSaysDisable = false;
    // Monitor button shows its monitor-on picture.
    bool monitorPictureOn = false;
    // Menu items.
    bool mnuConnect = true;
    bool mnuDisconnect = true;
    bool mnuMonitor = false; // the "Monitor" submenu
    bool mnuMonitorEnable = false;
    bool mnuMonitorEnableChecked = false;
    bool mnuTread = false;
    bool mnuHART = false;
    // Net-ID controls (LblNetID, TxtNetID, CmdSetNetID).
    bool netIdVisible = false;

    bool operator==(const WindowCommandStates &) const = default;
};

class WindowCommandState
{
public:
    const WindowCommandStates &states() const { return m_states; }
    bool monitoring() const { return m_states.mnuMonitorEnableChecked; }

    // A connect attempt begins: the Connect button is disabled while it runs.
    void connectStarted();
    // A connect failed: Connect is enabled again, nothing else changes.
    void connectFailed();
    void connectSucceeded();
    // Every Upload, successful or not, ends with this.
    void uploadFinished();
    void disconnected();
    // The monitoring toggle switched monitoring on or off.
    void monitoringSwitched(bool on);
    // A new interval was accepted: monitoring is on, the drop-down entry
    // keeps its text.
    void intervalAccepted();
    // Follows the monitoring toggle as the polling cycle reports it: the check
    // mark of "Enable", the Monitor picture and the drop-down entry's text.
    void monitorStateChanged(bool checked, bool pictureOn, bool entrySaysDisable);

private:
    WindowCommandStates m_states;
};

} // namespace ondrix
