#pragma once

#include "monitor/table_actions.h"
#include "shell/closable_prompter.h"
#include "shell/settings_commands.h"
#include "transfer/controller_core.h"

#include <QObject>

namespace ondrix
{

class MainWindow;

// The core of the tool behind the main window: both sockets, the Modbus link
// and command channel, the step runner, the connection, the polling cycle and
// link supervision, Upload and Download, the mapping tables, the settings
// commands and the table actions. Every command of the window is carried out
// here and its outcome is shown back in the window.
class ShellSession : public QObject
{
    Q_OBJECT
public:
    explicit ShellSession(MainWindow &window, QObject *parent = nullptr);
    ~ShellSession() override;

    // The commands, as the tool bar and the menus run them.
    void connectController();
    void disconnectController();
    void setNetId();
    void upload();
    void download();
    void toggleMonitoring();
    void askMonitorInterval();
    // Exit confirmed: the sequences end and both sockets close; nothing the
    // ending sequences would report opens a box any more.
    void closeLinks();

    MappingTables &tables() { return m_core.tables; }
    ModbusLink &modbusLink() { return m_core.link; }
    CommandChannel &commandChannel() { return m_core.command; }
    ControllerConnection &connection() { return m_core.connection; }
    MonitorPoller &poller() { return m_core.poller; }
    LinkSupervisor &supervisor() { return m_core.supervisor; }
    StepRunner &stepRunner() { return m_core.runner; }
    // The prompter of the core's sequences (silent once the session closes).
    Prompter &corePrompter() { return m_prompter; }
    SettingsCommands &settings() { return m_settings; }
    TableActions &tableActions() { return m_tableActions; }

signals:
    void connectFinished(bool ok);
    void uploadFinished(const ondrix::UploadResult &result);
    void downloadFinished(const ondrix::DownloadResult &result);

private:
    void wireWindow();
    void onConnectFinished(bool ok);
    void onDisconnected();
    void onMonitorStateChanged(const MonitorState &state);
    void afterUploadSetting();
    void applyStates();
    // Connect, Upload and Download keep the busy pointer from their start
    // until they end, as a tool bar command does for the whole of its run.
    void showBusyPointer();
    void restorePointer();

    MainWindow &m_window;
    ClosablePrompter m_prompter;
    ControllerCore m_core;
    SettingsCommands m_settings;
    TableActions m_tableActions;
    bool m_busyPointer = false;
};

} // namespace ondrix
