/*
 * Runs one upgrade with no user interface. start() picks the slot and connects. A successful
 * connectFinished starts upgradeFile(). attemptFinished shuts the session down and ends with 0 or
 * 1. end() sends finished once only, guarded by m_ended.
 */
#include "fwupgrade/batch_upgrade.h"

namespace ondrix::fw
{

BatchUpgrade::BatchUpgrade(const Options &options, QObject *parent)
    : QObject(parent), m_options(options), m_session(m_messenger, m_feedback, this)
{
    if (!options.keyPath.isEmpty())
        m_session.setKeyPath(options.keyPath);
    connect(&m_session, &UpgradeSession::connectFinished, this, [this](bool ok) {
        if (!ok) {
            end(1);
            return;
        }
        m_session.upgradeFile(m_options.file);
    });
    connect(&m_session, &UpgradeSession::attemptFinished, this, [this](bool success) {
        m_session.shutDown();
        end(success ? 0 : 1);
    });
}

void BatchUpgrade::stop(const QString &cause)
{
    // Nothing more is done here after the run has ended, or when requestStop() accepts the stop.
    if (m_ended || m_session.requestStop(cause))
        return;
    // Still connecting: nothing was sent to the module.
    m_session.shutDown();
    m_messenger.message(QString(), QStringLiteral("Upgrade stopped before it began: %1").arg(cause));
    end(1);
}

void BatchUpgrade::end(int exitCode)
{
    if (m_ended)
        return;
    m_ended = true;
    emit finished(exitCode);
}

void BatchUpgrade::start()
{
    m_session.selectSlot(m_options.slot);
    m_session.connectToController(m_options.host, m_options.port);
}

} // namespace ondrix::fw
