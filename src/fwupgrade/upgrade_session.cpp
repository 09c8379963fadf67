/*
 * Connects the window's actions to one controller connection and one upgrade at a time. It owns
 * the exchange, the module requests built on it and the upgrade sequence. m_phase and m_upgrading
 * decide which controls are usable, and controlStatesChanged announces each change. An upgrade
 * runs in order: upgradeFile() checks the file, reads the chosen slot's module identifier, loads
 * the key and starts the sequence. The sequence's queued finished then leads to endAttempt(),
 * which shows the message and tears the connection down if it was lost meanwhile.
 */
#include "fwupgrade/upgrade_session.h"

#include "fwupgrade/firmware_file.h"
#include "fwupgrade/firmware_key.h"
#include "fwupgrade/module_id_table.h"
#include "fwupgrade/upgrade_feedback.h"
#include "fwupgrade/upgrade_messenger.h"

namespace ondrix::fw
{

namespace
{
const QString kErrorCaption = QStringLiteral("Error");
QString programCaption()
{
    return QString::fromLatin1(kProgramName);
}
} // namespace

UpgradeSession::UpgradeSession(UpgradeMessenger &messenger, UpgradeFeedback &feedback, QObject *parent)
    : QObject(parent), m_messenger(messenger), m_exchange(this), m_requests(m_exchange),
      m_sequence(m_requests, feedback, this), m_keyPath(FirmwareKey::defaultPath())
{
    // The sequence's transfer flag is mirrored into m_transferActive, and each change announces
    // the control states again.
    connect(&m_sequence, &UpgradeSequence::transferActiveChanged, this, [this](bool active) {
        m_transferActive = active;
        emit controlStatesChanged();
    });
    // The message is shown from the event loop, not from inside the socket
    // event that ended the sequence.
    connect(
        &m_sequence, &UpgradeSequence::finished, this,
        [this](const QString &message, bool success) { endAttempt(programCaption(), message, success); },
        Qt::QueuedConnection);
    connect(&m_exchange, &UpgradeExchange::connectionLost, this, [this] {
        // The controller went away: a running upgrade hears of it through its
        // next request; the window returns to its disconnected state.
        if (!m_upgrading)
            disconnectFromController();
    });
}

UpgradeSession::~UpgradeSession()
{
    // The exchange is destroyed after the sequence; the loss of its socket
    // then must not reach back into the half-destroyed session.
    disconnect(&m_exchange, nullptr, this, nullptr);
}

void UpgradeSession::setPhase(ConnectionPhase phase)
{
    m_phase = phase;
    emit controlStatesChanged();
}

void UpgradeSession::connectToController(const QString &host, quint16 port)
{
    // Connecting works only from Disconnected; a second connect while one is pending or
    // established is ignored.
    if (m_phase != ConnectionPhase::Disconnected)
        return;
    setPhase(ConnectionPhase::Connecting);
    m_exchange.connectToController(host, port, [this](bool ok) {
        if (!ok) {
            setPhase(ConnectionPhase::Disconnected);
            m_messenger.message(programCaption(), QStringLiteral("Failed to Connect"));
            emit connectFinished(false);
            return;
        }
        m_requests.readModuleId(m_slot, [this](uint16_t id) {
            // A disconnect while the module identifier was being read has already left Connecting,
            // so the late answer is dropped.
            if (m_phase != ConnectionPhase::Connecting)
                return;
            emit moduleTextChanged(moduleDisplayText(id));
            setPhase(ConnectionPhase::Connected);
            emit connectFinished(true);
        });
    });
}

void UpgradeSession::setUpgrading(bool upgrading)
{
    if (m_upgrading == upgrading)
        return;
    m_upgrading = upgrading;
    emit controlStatesChanged();
}

void UpgradeSession::disconnectFromController()
{
    // Nothing ends an upgrade without saying so: the window refuses to close
    // while one runs and keeps Disconnect disabled, so this is a caller that
    // goes around them.
    const bool stopped = m_upgrading;
    // The text is taken before abort(), which clears the transfer flag that stoppedText() reads.
    // Mid-transfer it still gives "Upgrade stopped at block 4 of 8: Disconnected. ..." instead of
    // a text for before the first block.
    const QString stoppedText = m_sequence.stoppedText(QStringLiteral("Disconnected."));
    m_sequence.abort();
    m_attempt.end();
    // The flag is cleared directly instead of through setUpgrading(); setPhase() below emits
    // controlStatesChanged once for all of it.
    m_upgrading = false;
    m_transferActive = false;
    m_exchange.disconnectFromController();
    emit moduleTextChanged(QString());
    setPhase(ConnectionPhase::Disconnected);
    if (stopped) {
        m_messenger.message(programCaption(), stoppedText);
        emit attemptFinished(false);
    }
}

bool UpgradeSession::requestStop(const QString &cause)
{
    if (!m_upgrading)
        return false;
    // The sequence runs only once the module identifier has matched and the key has loaded. Before
    // that nothing was sent, so the attempt ends here at once. The true result tells the caller an
    // upgrade was under way.
    if (m_sequence.isRunning())
        m_sequence.requestStop(cause);
    else // the module identifier is still being read: nothing was sent yet
        endAttempt(programCaption(), QStringLiteral("Upgrade stopped before the first block: %1").arg(cause));
    return true;
}

void UpgradeSession::shutDown()
{
    disconnectFromController();
}

void UpgradeSession::showModule(int slot)
{
    m_requests.readModuleId(slot, [this, slot](uint16_t id) {
        // The answer is dropped if the connection or the chosen slot changed while it was being
        // read.
        if (m_phase == ConnectionPhase::Connected && slot == m_slot)
            emit moduleTextChanged(moduleDisplayText(id));
    });
}

void UpgradeSession::selectSlot(int slot)
{
    // Only slots 0 to 7 are accepted, and choosing the current slot again sends nothing.
    if (slot < 0 || slot > 7 || slot == m_slot)
        return;
    m_slot = slot;
    if (m_phase == ConnectionPhase::Connected)
        showModule(slot);
}

void UpgradeSession::browse()
{
    if (m_upgrading || m_phase != ConnectionPhase::Connected)
        return;
    const std::optional<QString> path = m_messenger.openFirmwareFile();
    // Cancelling the dialog is reported as a failed attempt.
    if (!path) {
        m_messenger.message(kErrorCaption, QStringLiteral("Please select file."));
        emit attemptFinished(false);
        return;
    }
    upgradeFile(*path);
}

void UpgradeSession::upgradeFile(const QString &path)
{
    if (m_upgrading || m_phase != ConnectionPhase::Connected)
        return;
    // The path is announced before it is checked, so even a rejected one is shown.
    emit firmwarePathChanged(path);
    if (path.isEmpty()) {
        m_messenger.message(kErrorCaption, QStringLiteral("The path of the file is not correct."));
        emit attemptFinished(false);
        return;
    }
    const FirmwareFile file = FirmwareFile::read(path);
    if (!file.ok()) {
        m_messenger.message(programCaption(), file.error);
        emit attemptFinished(false);
        return;
    }
    setUpgrading(true);
    m_attempt.begin();
    const int slot = m_slot; // the whole upgrade addresses the slot chosen now
    // The module in the slot must carry the identifier the file names before the key is loaded and
    // anything is sent.
    m_requests.readModuleId(slot, m_attempt.guard([this, file, slot](uint16_t id) {
        if (id != file.moduleId) {
            endAttempt(programCaption(), QStringLiteral("Firmware file and actual module are not match."));
            return;
        }
        QString keyError;
        const std::optional<FirmwareKey> key = FirmwareKey::load(m_keyPath, &keyError);
        if (!key) {
            endAttempt(programCaption(),
                       keyError +
                           QStringLiteral(" No firmware can be sent without the key file \"%1\" beside "
                                          "the program.")
                               .arg(QString::fromLatin1(FirmwareKey::kFileName)));
            return;
        }
        m_sequence.start(slot, file.image, *key);
    }));
}

void UpgradeSession::endAttempt(const QString &caption, const QString &text, bool success)
{
    // Once the attempt has ended, for example through disconnectFromController(), a later queued
    // finished from the sequence is dropped here.
    if (!m_upgrading)
        return;
    m_attempt.end();
    m_upgrading = false;
    m_messenger.message(caption, text);
    // The progress window of a failed transfer is closed only after its message has been shown.
    m_sequence.releaseTransfer();
    emit controlStatesChanged();
    // The connectionLost handler leaves a connection lost during an upgrade alone; it is torn down
    // here now that the attempt is over.
    if (m_phase == ConnectionPhase::Connected && !m_exchange.isConnected())
        disconnectFromController();
    emit attemptFinished(success);
}

} // namespace ondrix::fw
