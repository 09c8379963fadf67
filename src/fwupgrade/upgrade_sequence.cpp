/*
 * Drives one module's upgrade as a chain of asynchronous steps. Each step sends a request through
 * ModuleRequests, or a timed wait through UpgradeFeedback, and continues from its callback, which
 * is wrapped by m_runner.guard. start() opens the run with m_runner.begin(), and finish() or
 * abort() closes it with m_runner.end(). The image goes out in 256-byte chunks, each split into
 * 128-byte blocks. After each block, the upgrade status is polled until the block is reported
 * done. m_stopCause is checked only before pre-image commands and before each block.
 */
#include "fwupgrade/upgrade_sequence.h"

#include "fwupgrade/upgrade_feedback.h"

#include <algorithm>

namespace ondrix::fw
{

UpgradeSequence::UpgradeSequence(ModuleRequests &requests, UpgradeFeedback &feedback, QObject *parent)
    : QObject(parent), m_requests(requests), m_feedback(feedback)
{
}

void UpgradeSequence::start(int slot, const QByteArray &image, const FirmwareKey &key)
{
    abort();
    m_runner.begin();
    m_slot = slot;
    m_image = image;
    m_key = key;
    m_imageSent = false;
    m_bootloaderAsked = false;
    // The count is rounded up: a 1000-byte image gives 8 blocks, seven of 128 bytes and one of
    // 104. A chunk holds exactly two blocks, so the chunked transfer sends the same count.
    m_blockCount = int((m_image.size() + kBlockSize - 1) / kBlockSize);
    m_blocksDone = 0;
    m_stopCause.clear();
    m_requests.readNmtState(m_slot, m_runner.guard([this](uint16_t state) {
        if (state == kFirmwareUpdateState) {
            m_bootloaderAsked = true; // the module is there already
            checkBootloaderState();
            return;
        }
        commandBeforeImage(preOperationalCommand(m_slot), [this] {
            wait(QStringLiteral("Waiting for switching to bootloader."), 100, [this] {
                m_bootloaderAsked = true;
                commandBeforeImage(bootloaderCommand(m_slot), [this] {
                    wait(QStringLiteral("Waiting for switching to bootloader."), 5000,
                         [this] { checkBootloaderState(); });
                });
            });
        });
    }));
}

void UpgradeSequence::abort()
{
    // Also after a failed transfer whose message is still to come: its
    // progress window must not outlive the connection.
    if (!m_runner.isRunning() && !m_transferActive)
        return;
    m_runner.end();
    m_feedback.closeAll();
    setTransferActive(false);
}

void UpgradeSequence::requestStop(const QString &cause)
{
    // Only the first cause is kept, and a request made while nothing runs is ignored.
    if (m_runner.isRunning() && m_stopCause.isEmpty())
        m_stopCause = cause;
}

QString UpgradeSequence::stoppedText(const QString &cause) const
{
    if (m_transferActive)
        return QStringLiteral("Upgrade stopped at block %1 of %2: %3 The module stays in firmware update mode.")
            .arg(std::min(m_blocksDone + 1, m_blockCount))
            .arg(m_blockCount)
            .arg(cause);
    if (m_imageSent)
        return QStringLiteral("Upgrade stopped after block %1 of %1: %2 The module may stay in firmware "
                              "update mode.")
            .arg(m_blockCount)
            .arg(cause);
    if (m_bootloaderAsked)
        return QStringLiteral("Upgrade stopped before the first block: %1 The module may stay in firmware "
                              "update mode.")
            .arg(cause);
    return QStringLiteral("Upgrade stopped before the first block: %1").arg(cause);
}

void UpgradeSequence::releaseTransfer()
{
    m_feedback.closeProgress();
    setTransferActive(false);
}

void UpgradeSequence::command(const ModuleCommand &cmd, std::function<void()> next)
{
    m_requests.sendModuleCommand(cmd, m_runner.guard([this, cmd, next](CommandResult result) {
        // Timeout and Exception end the upgrade with the command's own text; only any other result
        // continues.
        if (result == CommandResult::Timeout)
            finish(cmd.timeoutText);
        else if (result == CommandResult::Exception)
            finish(cmd.exceptionText);
        else
            next();
    }));
}

void UpgradeSequence::commandBeforeImage(const ModuleCommand &cmd, std::function<void()> next)
{
    // endTransfer() calls command() directly, so a stop cause set after the image is never checked
    // here.
    if (!m_stopCause.isEmpty()) {
        finish(stoppedText(m_stopCause));
        return;
    }
    command(cmd, std::move(next));
}

void UpgradeSequence::wait(const QString &text, int durationMs, std::function<void()> next)
{
    m_feedback.wait(text, durationMs, m_runner.guard(std::move(next)));
}

void UpgradeSequence::checkBootloaderState()
{
    m_requests.readNmtState(m_slot, m_runner.guard([this](uint16_t state) {
        // A module that did not reach bootloader mode gets no image; what is
        // reported then follows from the final state check.
        if (state != kFirmwareUpdateState)
            checkFinalState();
        else
            commandBeforeImage(initialDownloadCommand(m_slot, uint32_t(m_image.size())),
                               [this] { startTransfer(); });
    }));
}

void UpgradeSequence::startTransfer()
{
    m_feedback.openProgress(
        m_blockCount,
        QStringLiteral(
            "Start upgrading firmware...\n\n(Do not remove module or power while upgrading firmware!)"));
    setTransferActive(true);
    // Both values start at zero, so the first nextChunk() adds nothing and begins at offset 0. An
    // empty image ends the transfer at once, with no block sent.
    m_chunkStart = 0;
    m_chunkSize = 0;
    nextChunk();
}

void UpgradeSequence::nextChunk()
{
    m_chunkStart += m_chunkSize;
    if (m_chunkStart >= m_image.size()) {
        endTransfer();
        return;
    }
    m_chunkSize = int(std::min<qsizetype>(kChunkSize, m_image.size() - m_chunkStart));
    // Clearing first leaves zeros past a short last chunk instead of the previous chunk's bytes.
    m_chunk.fill(0);
    std::copy_n(reinterpret_cast<const uint8_t *>(m_image.constData() + m_chunkStart), m_chunkSize,
                m_chunk.begin());
    // The whole chunk gets one pass here. Each block gets a second pass over its own range in
    // nextBlock(), just before it is sent.
    FirmwareXorPass(m_chunk, 0, m_chunkSize, m_key);
    m_blockOffset = 0;
    nextBlock();
}

void UpgradeSequence::nextBlock()
{
    if (m_blockOffset >= m_chunkSize) {
        nextChunk();
        return;
    }
    // A stop asked for during the transfer ends it here, between two
    // acknowledged blocks, never in the middle of one.
    if (!m_stopCause.isEmpty()) {
        failTransfer(m_stopCause);
        return;
    }
    // n is 128, except for the tail of a short last chunk.
    const int n = std::min(kBlockSize, m_chunkSize - m_blockOffset);
    FirmwareXorPass(m_chunk, m_blockOffset, n, m_key);
    const QByteArray block(reinterpret_cast<const char *>(m_chunk.data()) + m_blockOffset, n);
    m_requests.sendFirmwareBlock(m_slot, block, m_runner.guard([this, n](bool answered) {
        if (!answered) {
            failTransfer(QStringLiteral("Failed to upgrade firmware. (Timeout)"));
            return;
        }
        emit blockSent(n);
        // The status is first read 50 ms after the block was answered.
        m_runner.after(kStatusPauseMs, [this] { readStatus(); });
    }));
}

void UpgradeSequence::readStatus()
{
    // The clock starts before the first read, so the 1000 ms limit covers every read and pause for
    // this block.
    m_statusClock.start();
    m_requests.readUpgradeStatus(m_slot, m_runner.guard([this](std::optional<UpgradeStatus> status) {
        if (!status) {
            failTransfer(QStringLiteral("Failed to read upgrade status."));
            return;
        }
        m_status = status->status;
        checkStatus();
    }));
}

void UpgradeSequence::checkStatus()
{
    if (m_status == kBlockDone) {
        ++m_blocksDone;
        m_feedback.stepProgress();
        // Adding the full block size also works after a short tail: the offset then reaches or
        // passes m_chunkSize, and nextBlock() moves on to the next chunk.
        m_blockOffset += kBlockSize;
        // The next block is started through m_runner.after() rather than from inside this status
        // callback.
        m_runner.after(0, [this] { nextBlock(); });
        return;
    }
    if (m_statusClock.elapsed() >= kStatusLimitMs) {
        failTransfer(QStringLiteral("Failed to upgrade firmware. (Reading status timeout)"));
        return;
    }
    m_requests.readUpgradeStatus(m_slot, m_runner.guard([this](std::optional<UpgradeStatus> status) {
        if (status) // a failed read leaves the last value
            m_status = status->status;
        // After each further read there is a 50 ms pause before the status is checked again. This
        // repeats until the block is done or the limit passes.
        m_runner.after(kStatusPauseMs, [this] { checkStatus(); });
    }));
}

void UpgradeSequence::endTransfer()
{
    m_imageSent = true;
    m_feedback.closeProgress();
    setTransferActive(false);
    // This uses command(), not commandBeforeImage(): once the image is out, a requested stop no
    // longer holds back finish and reset.
    command(finishUpdateCommand(m_slot), [this] {
        wait(QStringLiteral("Waiting for finish firmware update."), 3000, [this] {
            command(resetModuleCommand(m_slot), [this] {
                wait(QStringLiteral("Waiting for reseting module."), 4000, [this] { checkFinalState(); });
            });
        });
    });
}

void UpgradeSequence::checkFinalState()
{
    m_requests.readNmtState(m_slot, m_runner.guard([this](uint16_t state) {
        if (state != kOperationalState)
            finish(QStringLiteral("Failed to upgrade firmware. (Module is not in operation mode)"));
        // A module that never went into bootloader mode and still runs its
        // old firmware received nothing: that is no successful upgrade.
        else if (!m_imageSent)
            finish(kNotUpdatedText);
        else
            finish(kSuccessText, true);
    }));
}

void UpgradeSequence::setTransferActive(bool active)
{
    // The signal goes out only on a real change, so abort() and releaseTransfer() both reaching
    // here emit it once.
    if (m_transferActive == active)
        return;
    m_transferActive = active;
    emit transferActiveChanged(active);
}

void UpgradeSequence::failTransfer(const QString &cause)
{
    // The failure is shown over the progress window, with the controls still
    // disabled; releaseTransfer() follows the message. It names the block the
    // transfer stopped at: the module stays in firmware update mode.
    finish(stoppedText(cause));
}

void UpgradeSequence::finish(const QString &text, bool success)
{
    // The run is ended before the signal goes out, so a handler of finished already finds it
    // ended.
    m_runner.end();
    emit finished(text, success);
}

} // namespace ondrix::fw
