#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace ondrix::fw
{

class UpgradeExchange;

enum class CommandResult { Done, Timeout, Exception };

// A command written to the controller's command registers at 0x8000, with the
// texts that report its failure.
struct ModuleCommand {
    QString name;
    QList<uint16_t> registers;
    QString timeoutText;
    QString exceptionText;
};

ModuleCommand preOperationalCommand(int slot);
ModuleCommand bootloaderCommand(int slot);
ModuleCommand initialDownloadCommand(int slot, uint32_t imageSize);
ModuleCommand finishUpdateCommand(int slot);
ModuleCommand resetModuleCommand(int slot);

struct UpgradeStatus {
    uint16_t status = 0; // 2: the last block is done
    uint16_t spare = 0;
};

// The reads and writes of the upgrade, each with its own time-out, over the
// one exchange.
class ModuleRequests
{
public:
    static constexpr int kTimeoutMs = 200;

    explicit ModuleRequests(UpgradeExchange &exchange) : m_exchange(exchange) {}

    // 0 when the read times out or is answered with an exception.
    void readModuleId(int slot, std::function<void(uint16_t)> done);
    void readNmtState(int slot, std::function<void(uint16_t)> done);
    void readUpgradeStatus(int slot, std::function<void(std::optional<UpgradeStatus>)> done);
    void sendModuleCommand(const ModuleCommand &command, std::function<void(CommandResult)> done);
    // Answered or not; what the answer says is not examined.
    void sendFirmwareBlock(int slot, const QByteArray &bytes, std::function<void(bool)> done);

private:
    void readRegister(uint16_t address, const QString &name, std::function<void(uint16_t)> done);

    UpgradeExchange &m_exchange;
};

} // namespace ondrix::fw
