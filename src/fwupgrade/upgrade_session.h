#pragma once

#include "fwupgrade/control_states.h"
#include "fwupgrade/module_requests.h"
#include "fwupgrade/upgrade_exchange.h"
#include "fwupgrade/upgrade_sequence.h"

#include <QObject>
#include <QString>

namespace ondrix::fw
{

class UpgradeFeedback;
class UpgradeMessenger;

inline constexpr const char *kProgramName = "Ondrix-40_IO_FW_upgrade_tool";

// What the upgrade window does, without the window: the connection, the
// module shown for the selected slot, the checks of a chosen firmware file and
// the upgrade itself. The window and the batch mode both drive one.
class UpgradeSession : public QObject
{
    Q_OBJECT
public:
    UpgradeSession(UpgradeMessenger &messenger, UpgradeFeedback &feedback, QObject *parent = nullptr);
    ~UpgradeSession() override;

    void setKeyPath(const QString &path) { m_keyPath = path; }
    QString keyPath() const { return m_keyPath; }

    void connectToController(const QString &host, quint16 port);
    void disconnectFromController();
    void selectSlot(int slot);
    // The Browse button: the file dialog, then the checks and the upgrade.
    void browse();
    // The checks and the upgrade of a file already chosen.
    void upgradeFile(const QString &path);
    // Ends any upgrade and the connection; the window closes after it.
    void shutDown();
    // Asks a running upgrade to stop at its next safe point (see
    // UpgradeSequence::requestStop); its message names `cause`. false when no
    // upgrade runs.
    bool requestStop(const QString &cause);

    ConnectionPhase phase() const { return m_phase; }
    bool isUpgrading() const { return m_upgrading; }
    bool isTransferActive() const { return m_transferActive; }
    // Disconnect, Browse and Exit stay disabled for the whole upgrade, not
    // only for its block transfer: each of them would end it half-way.
    ControlStates controlStates() const { return controlStatesFor(m_phase, m_transferActive || m_upgrading); }
    int slot() const { return m_slot; }
    UpgradeExchange &exchange() { return m_exchange; }
    UpgradeSequence &sequence() { return m_sequence; }

signals:
    void controlStatesChanged();
    void moduleTextChanged(const QString &text);
    void firmwarePathChanged(const QString &path);
    void connectFinished(bool ok);
    // The end of an upgrade attempt, after its message.
    void attemptFinished(bool success);

private:
    void setPhase(ConnectionPhase phase);
    void setUpgrading(bool upgrading);
    void endAttempt(const QString &caption, const QString &text, bool success = false);
    void showModule(int slot);

    UpgradeMessenger &m_messenger;
    UpgradeExchange m_exchange;
    ModuleRequests m_requests;
    UpgradeSequence m_sequence;
    RunGuard m_attempt;
    QString m_keyPath;
    ConnectionPhase m_phase = ConnectionPhase::Disconnected;
    bool m_transferActive = false;
    bool m_upgrading = false;
    int m_slot = 0;
};

} // namespace ondrix::fw
