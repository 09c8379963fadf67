/*
 * Builds the register lists of the upgrade's controller commands and wraps the shared
 * UpgradeExchange into typed reads and writes. Each method queues one request with the 200 ms
 * time-out and turns the exchange outcome into a plain value in its callback. An exception answer
 * is recognised by comparing the answer with the request that caused it. Requests run one at a
 * time in the order they were queued, so callers chain the next step from each callback.
 */
#include "fwupgrade/module_requests.h"

#include "fwupgrade/upgrade_exchange.h"
#include "fwupgrade/upgrade_frames.h"

namespace ondrix::fw
{

ModuleCommand preOperationalCommand(int slot)
{
    // The slot goes in the second register; the first and third words are fixed for each command.
    return {QStringLiteral("pre-operational"),
            {0x0001, uint16_t(slot), 0x0001},
            QStringLiteral("Failed to change to pre-op mode. (Timeout)"),
            QStringLiteral("Failed to change to pre-op mode. (Exception)")};
}

ModuleCommand bootloaderCommand(int slot)
{
    return {QStringLiteral("switch to bootloader"),
            {0x0080, uint16_t(slot), 0x0003},
            QStringLiteral("Failed to switch to bootloader mode. (Timeout)"),
            QStringLiteral("Failed to switch to bootloader mode. (Exception)")};
}

ModuleCommand initialDownloadCommand(int slot, uint32_t imageSize)
{
    // The 32-bit image size is split over two registers, high word first: 0x00012345 is sent as
    // 0x0001 then 0x2345.
    return {QStringLiteral("initial download"),
            {0x0081, uint16_t(slot), 0x0000, uint16_t(imageSize >> 16), uint16_t(imageSize & 0xFFFF)},
            QStringLiteral("Failed to initial download. (Timeout)"),
            QStringLiteral("Failed to initial download. (Exception)")};
}

ModuleCommand finishUpdateCommand(int slot)
{
    // Same first register as bootloaderCommand and resetModuleCommand; only the third register
    // tells the three apart.
    return {QStringLiteral("finish update"),
            {0x0080, uint16_t(slot), 0x0001},
            QStringLiteral("Failed to finish firmware update. (Timeout)"),
            QStringLiteral("Failed to finish firmware update. (Exception)")};
}

ModuleCommand resetModuleCommand(int slot)
{
    return {QStringLiteral("reset module"),
            {0x0080, uint16_t(slot), 0x0002},
            QStringLiteral("Failed to reset module (Timeout)"),
            QStringLiteral("Failed to reset module. (Exception)")};
}

void ModuleRequests::readRegister(uint16_t address, const QString &name, std::function<void(uint16_t)> done)
{
    const QByteArray request = readInputRegistersRequest(address, 1);
    // The request is captured by value so the callback can still compare the answer with it after
    // readRegister has returned.
    m_exchange.exchange(request, kTimeoutMs, name, [request, done](const ExchangeResult &result) {
        if (result.outcome != ExchangeOutcome::Answer || isExceptionAnswer(request, result.answer)) {
            // A time-out, a closed connection and an exception all give 0, so a failed identifier
            // read is shown as "Null" by moduleDisplayText.
            done(0);
            return;
        }
        // An answer too short for one register gives no values and so also 0.
        const auto values = trailingRegisters(result.answer, 1);
        done(values ? values->at(0) : 0);
    });
}

void ModuleRequests::readModuleId(int slot, std::function<void(uint16_t)> done)
{
    // Identifiers of consecutive slots sit in consecutive registers: slot 3 reads kModuleIdBase +
    // 3.
    readRegister(uint16_t(kModuleIdBase + slot), QStringLiteral("module identifier"), std::move(done));
}

void ModuleRequests::readNmtState(int slot, std::function<void(uint16_t)> done)
{
    readRegister(uint16_t(kNmtStateBase + slot), QStringLiteral("module state"), std::move(done));
}

void ModuleRequests::readUpgradeStatus(int slot, std::function<void(std::optional<UpgradeStatus>)> done)
{
    // Each slot's status block is 0x100 registers further on: slot 2 reads two registers at
    // kUpgradeStatusBase + 0x200.
    const QByteArray request = readInputRegistersRequest(uint16_t(kUpgradeStatusBase + 0x100 * slot), 2);
    m_exchange.exchange(
        request, kTimeoutMs, QStringLiteral("upgrade status"), [request, done](const ExchangeResult &result) {
            if (result.outcome != ExchangeOutcome::Answer || isExceptionAnswer(request, result.answer)) {
                done(std::nullopt);
                return;
            }
            const auto values = trailingRegisters(result.answer, 2);
            // A short answer gives no status at all rather than a half-filled one.
            if (!values)
                done(std::nullopt);
            else
                done(UpgradeStatus{values->at(0), values->at(1)});
        });
}

void ModuleRequests::sendModuleCommand(const ModuleCommand &command, std::function<void(CommandResult)> done)
{
    const QByteArray request = writeRegistersRequest(kModuleCommandAddress, command.registers);
    m_exchange.exchange(request, kTimeoutMs, command.name, [request, done](const ExchangeResult &result) {
        // A closed connection is reported as Timeout too, since only Answer counts as answered.
        if (result.outcome != ExchangeOutcome::Answer)
            done(CommandResult::Timeout);
        else if (isExceptionAnswer(request, result.answer))
            done(CommandResult::Exception);
        else
            done(CommandResult::Done);
    });
}

void ModuleRequests::sendFirmwareBlock(int slot, const QByteArray &bytes, std::function<void(bool)> done)
{
    const QByteArray request =
        writeRegistersRequest(kFirmwareBlockAddress, firmwareBlockRegisters(slot, bytes));
    // The request is not captured because nothing is compared with it; a closed connection gives
    // false just as a time-out does.
    m_exchange.exchange(
        request, kTimeoutMs, QStringLiteral("firmware block"),
        [done](const ExchangeResult &result) { done(result.outcome == ExchangeOutcome::Answer); });
}

} // namespace ondrix::fw
