#pragma once

#include "transfer/download_planner.h"
#include "transfer/upload_planner.h"

#include <QObject>

#include <cstdint>

namespace ondrix
{

class ClosablePrompter;
class MainWindow;
struct ControllerCore;
struct MonitorState;

// The window's online commands carried out on the controller core: Connect,
// Disconnect, Set net ID, Upload, Download, monitoring and Exit, each with its
// outcome shown back in the window. The core and its prompter are built by
// whoever assembles the program and outlive the session.
class ShellSession : public QObject
{
    Q_OBJECT
public:
    ShellSession(MainWindow &window, ControllerCore &core, ClosablePrompter &corePrompter,
                 QObject *parent = nullptr);
    ~ShellSession() override;

    // Ports of the next connect.
    uint16_t modbusPort() const { return m_modbusPort; }
    uint16_t commandPort() const { return m_commandPort; }
    void setPorts(uint16_t modbusPort, uint16_t commandPort);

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

signals:
    void connectFinished(bool ok);
    void uploadFinished(const ondrix::UploadResult &result);
    void downloadFinished(const ondrix::DownloadResult &result);

private:
    void wireWindow();
    void onConnectFinished(bool ok);
    void onDisconnected();
    void onMonitorStateChanged(const MonitorState &state);
    void onUploadCommandFinished(const UploadResult &result);
    void applyStates();
    // Connect, Upload and Download keep the busy pointer from their start
    // until they end, as a tool bar command does for the whole of its run.
    void showBusyPointer();
    void restorePointer();

    MainWindow &m_window;
    ControllerCore &m_core;
    ClosablePrompter &m_prompter;
    uint16_t m_modbusPort = 502;
    uint16_t m_commandPort = 10000;
    bool m_busyPointer = false;
};

} // namespace ondrix
