#include "shell/shell_session.h"

#include "shell/closable_prompter.h"
#include "shell/controller_address.h"
#include "shell/main_window.h"
#include "shell/pending_changes_question.h"
#include "transfer/controller_core.h"

#include <QApplication>

namespace ondrix
{

ShellSession::ShellSession(MainWindow &window, ControllerCore &core, ClosablePrompter &corePrompter,
                           QObject *parent)
    : QObject(parent), m_window(window), m_core(core), m_prompter(corePrompter)
{
    wireWindow();

    connect(&m_core.connection, &ControllerConnection::connectFinished, this,
            &ShellSession::onConnectFinished);
    connect(&m_core.connection, &ControllerConnection::disconnected, this, &ShellSession::onDisconnected);
    connect(&m_core.connection, &ControllerConnection::eventLogCleared, &m_window,
            &MainWindow::clearEventLog);
    connect(&m_core.connection, &ControllerConnection::setNetIdFinished, this,
            [this](bool, const QString &text) { m_window.setNetIdText(text); });
    connect(&m_core.poller, &MonitorPoller::monitorStateChanged, this, &ShellSession::onMonitorStateChanged);
    // Values a failed live read left in the tables are greyed there; the
    // status line names the failure.
    connect(&m_core.tables, &MappingTables::liveReadFailed, this,
            [this](const QString &text) { m_window.reportSink().showStatus(text); });
    // The buttons and the caption follow an Upload before anyone hears that it
    // finished; the picture, first slot and labels came with the replaced
    // station.
    connect(&m_core.uploadCommand, &UploadCommand::finished, this, &ShellSession::onUploadCommandFinished);
    connect(&m_core.uploadCommand, &UploadCommand::finished, this, &ShellSession::restorePointer);
    connect(&m_core.downloadCommand, &DownloadCommand::finished, this, &ShellSession::restorePointer);
    connect(&m_core.uploadCommand, &UploadCommand::finished, this, &ShellSession::uploadFinished);
    connect(&m_core.downloadCommand, &DownloadCommand::finished, this, &ShellSession::downloadFinished);
    connect(&m_core.upload, &UploadSequence::progressChanged, &m_window, &MainWindow::showTransferProgress);
    connect(&m_core.download, &DownloadSequence::progressChanged, &m_window,
            &MainWindow::showTransferProgress);
    // Hidden before the command's follow-up runs, and whether or not there is one.
    connect(&m_core.uploadCommand, &UploadCommand::finished, &m_window, &MainWindow::hideTransferProgress);
    connect(&m_core.downloadCommand, &DownloadCommand::finished, &m_window,
            &MainWindow::hideTransferProgress);
    connect(&m_core.upload, &UploadSequence::finished, &m_window, &MainWindow::hideTransferProgress);
    connect(&m_core.download, &DownloadSequence::finished, &m_window, &MainWindow::hideTransferProgress);
}

ShellSession::~ShellSession()
{
    // The window outlives the session in the program but not necessarily in
    // tests: nothing may reach it once the core objects go.
    disconnect(&m_window, nullptr, this, nullptr);
    closeLinks();
}

void ShellSession::setPorts(uint16_t modbusPort, uint16_t commandPort)
{
    m_modbusPort = modbusPort;
    m_commandPort = commandPort;
}

void ShellSession::wireWindow()
{
    connect(&m_window, &MainWindow::connectRequested, this, &ShellSession::connectController);
    connect(&m_window, &MainWindow::disconnectRequested, this, &ShellSession::disconnectController);
    connect(&m_window, &MainWindow::setNetIdRequested, this, &ShellSession::setNetId);
    connect(&m_window, &MainWindow::uploadRequested, this, &ShellSession::upload);
    connect(&m_window, &MainWindow::downloadRequested, this, &ShellSession::download);
    connect(&m_window, &MainWindow::monitorToggleRequested, this, &ShellSession::toggleMonitoring);
    connect(&m_window, &MainWindow::monitorIntervalRequested, this, &ShellSession::askMonitorInterval);
    connect(&m_window, &MainWindow::exitConfirmed, this, &ShellSession::closeLinks);
}

void ShellSession::applyStates()
{
    m_window.applyCommandStates();
}

void ShellSession::connectController()
{
    if (m_core.connection.phase() != LinkPhase::Offline)
        return;
    const QString typed = m_window.controllerHost().trimmed();
    const std::optional<QString> address = dottedIpv4Address(typed);
    if (!address) {
        m_prompter.message(QStringLiteral("Error"), invalidControllerAddressText(typed),
                           PromptIcon::Exclamation);
        return;
    }
    m_window.commandState().connectStarted();
    applyStates();
    showBusyPointer();
    if (!m_core.connection.Connect(*address, m_modbusPort, m_commandPort)) {
        restorePointer();
        m_window.commandState().connectFailed();
        applyStates();
    }
}

void ShellSession::onConnectFinished(bool ok)
{
    restorePointer();
    if (ok) {
        m_window.commandState().connectSucceeded();
        m_window.setNetIdText(QString::number(m_core.station.ConfigReal.NetID));
    } else {
        m_window.commandState().connectFailed();
    }
    applyStates();
    emit connectFinished(ok);
}

void ShellSession::disconnectController()
{
    if (m_core.connection.phase() == LinkPhase::Connected &&
        !mayReplacePendingChanges(m_prompter, m_core.station, QStringLiteral("Disconnect"),
                                  QStringLiteral("A Disconnect clears the station: they are lost."),
                                  QStringLiteral("Disconnect anyway?")))
        return;
    m_core.connection.Disconnect();
}

void ShellSession::onDisconnected()
{
    m_window.commandState().disconnected();
    applyStates();
    if (m_core.connection.linkWasLost()) {
        // The station is kept, as after a settings file load: its picture,
        // the page in front and the event log stay.
        m_window.setCaptionMode(CaptionMode::Offline);
        return;
    }
    m_window.clearControllerPicture();
    m_window.setCaptionMode(CaptionMode::Plain);
}

void ShellSession::setNetId()
{
    m_core.connection.SetNetID(m_window.netIdText());
}

void ShellSession::upload()
{
    // Even an Upload that finds no connection copies ConfigReal over the
    // pages' changes in its follow-up.
    if (!m_core.runner.isRunning() &&
        !mayReplacePendingChanges(m_prompter, m_core.station, QStringLiteral("Upload"),
                                  QStringLiteral("An Upload replaces them with what the modules hold."),
                                  QStringLiteral("Upload anyway?")))
        return;
    showBusyPointer();
    if (!m_core.uploadCommand.run())
        restorePointer();
}

void ShellSession::onUploadCommandFinished(const UploadResult &result)
{
    // An Upload ended by a Disconnect has no follow-up.
    if (result.aborted)
        return;
    m_window.commandState().uploadFinished();
    applyStates();
    m_window.setCaptionMode(CaptionMode::Online);
}

void ShellSession::download()
{
    showBusyPointer();
    if (!m_core.downloadCommand.run())
        restorePointer();
}

void ShellSession::showBusyPointer()
{
    if (m_busyPointer)
        return;
    m_busyPointer = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void ShellSession::restorePointer()
{
    // The sequence may have ended before its start returned (no connection):
    // the pointer is restored once only.
    if (!m_busyPointer)
        return;
    m_busyPointer = false;
    QApplication::restoreOverrideCursor();
}

void ShellSession::toggleMonitoring()
{
    m_core.poller.toggleMonitoring();
    // A checkable menu item flips its own mark when chosen; a toggle that
    // changed nothing (no connection) must not leave it flipped.
    applyStates();
}

void ShellSession::askMonitorInterval()
{
    m_core.poller.askInterval();
    applyStates();
}

void ShellSession::onMonitorStateChanged(const MonitorState &state)
{
    m_window.commandState().monitorStateChanged(state.enableChecked, state.pictureOn, state.entrySaysDisable);
    applyStates();
}

void ShellSession::closeLinks()
{
    m_prompter.close();
    m_core.closeLinks();
}

} // namespace ondrix
