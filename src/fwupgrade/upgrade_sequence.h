#pragma once

#include "fwupgrade/firmware_key.h"
#include "fwupgrade/module_requests.h"
#include "fwupgrade/run_guard.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <array>

namespace ondrix::fw
{

class UpgradeFeedback;

// The upgrade of one module: into bootloader mode, the initial download, the
// image block by block, each acknowledged through the upgrade status, then
// finish, reset and the final state check. Every outcome ends in exactly one
// `finished` with the text to show.
class UpgradeSequence : public QObject
{
    Q_OBJECT
public:
    static constexpr uint16_t kFirmwareUpdateState = 8;
    static constexpr uint16_t kOperationalState = 32;
    static constexpr uint16_t kBlockDone = 2;
    static constexpr int kChunkSize = 256;
    static constexpr int kBlockSize = 128;
    static constexpr int kStatusPauseMs = 50;
    static constexpr int kStatusLimitMs = 1000;
    static inline const QString kSuccessText = QStringLiteral("Upgrade firmware success.");
    static inline const QString kNotUpdatedText =
        QStringLiteral("Failed to upgrade firmware. (Module is not in firmware update mode)");

    UpgradeSequence(ModuleRequests &requests, UpgradeFeedback &feedback, QObject *parent = nullptr);

    void start(int slot, const QByteArray &image, const FirmwareKey &key);
    // Ends a running upgrade at once and quietly: nothing more is sent, the
    // windows close, no `finished` follows.
    void abort();
    // Asks the upgrade to stop at its next safe point, with `cause` in its
    // message: before the next command while no block has gone out, before
    // the next block during the transfer (the block under way is finished
    // first). Once the image is sent the upgrade runs to its end: finish and
    // reset bring the module back.
    void requestStop(const QString &cause);
    // What a stop now would say: "Upgrade stopped at block N of M: cause"
    // during the transfer (N the block under way), or where else it stands.
    QString stoppedText(const QString &cause) const;
    // After the message of a failed transfer: closes the progress window and
    // makes "Disconnect", "Browse" and "Exit" usable again.
    void releaseTransfer();
    bool isRunning() const { return m_runner.isRunning(); }
    bool isTransferActive() const { return m_transferActive; }
    int slot() const { return m_slot; }
    int blockCount() const { return m_blockCount; }
    int blocksDone() const { return m_blocksDone; }

signals:
    // The block transfer runs: "Disconnect", "Browse" and "Exit" stay disabled.
    void transferActiveChanged(bool active);
    void blockSent(int bytes);
    void finished(const QString &message, bool success);

private:
    void command(const ModuleCommand &cmd, std::function<void()> next);
    // A command sent before the image, unless a stop was asked for.
    void commandBeforeImage(const ModuleCommand &cmd, std::function<void()> next);
    void wait(const QString &text, int durationMs, std::function<void()> next);
    void checkBootloaderState();
    void startTransfer();
    void nextChunk();
    void nextBlock();
    void readStatus();
    void checkStatus();
    void endTransfer();
    void checkFinalState();
    void setTransferActive(bool active);
    void failTransfer(const QString &cause);
    void finish(const QString &text, bool success = false);

    ModuleRequests &m_requests;
    UpgradeFeedback &m_feedback;
    RunGuard m_runner;
    FirmwareKey m_key;
    QByteArray m_image;
    int m_slot = 0;
    bool m_transferActive = false;
    bool m_imageSent = false;
    bool m_bootloaderAsked = false;
    int m_blockCount = 0;
    int m_blocksDone = 0;
    QString m_stopCause;

    std::array<uint8_t, kChunkSize> m_chunk{};
    qsizetype m_chunkStart = 0;
    int m_chunkSize = 0;
    int m_blockOffset = 0;
    uint16_t m_status = 0;
    QElapsedTimer m_statusClock;
};

} // namespace ondrix::fw
