#pragma once

#include "link/command_channel.h"
#include "link/controller_connection.h"
#include "link/link_supervisor.h"
#include "link/modbus_link.h"
#include "link/monitor_poller.h"
#include "link/step_runner.h"
#include "link/tcp_link_socket.h"
#include "monitor/mapping_tables.h"
#include "shell/settings_commands.h"
#include "shell/table_actions.h"
#include "transfer/link_transfer_timers.h"
#include "transfer/transfer_commands.h"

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
    // Exit confirmed: the sequences end and both sockets close.
    void closeLinks();

    MappingTables &tables() { return m_tables; }
    ModbusLink &modbusLink() { return m_link; }
    ControllerConnection &connection() { return m_connection; }
    MonitorPoller &poller() { return m_poller; }
    LinkSupervisor &supervisor() { return m_supervisor; }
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

    MainWindow &m_window;
    MappingTables m_tables;
    TcpLinkSocket m_modbusSocket;
    TcpLinkSocket m_commandSocket;
    ModbusLink m_link;
    CommandChannel m_command;
    StepRunner m_runner;
    ControllerConnection m_connection;
    MonitorPoller m_poller;
    LinkSupervisor m_supervisor;
    LinkTransferTimers m_timers;
    UploadSequence m_upload;
    DownloadSequence m_download;
    UploadCommand m_uploadCommand;
    DownloadCommand m_downloadCommand;
    SettingsCommands m_settings;
    TableActions m_tableActions;
};

} // namespace ondrix
