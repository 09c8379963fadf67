/*
 * Starts the firmware upgrade program in a given folder as a detached process that works in that
 * folder. A file that is missing or not executable, or a start that fails, is reported in a
 * Critical box and nothing more happens. Arguments are passed only when a target is given.
 */
#include "shell/upgrade_program.h"

#include "model/prompter.h"
#include "shell/controller_address.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace ondrix
{

namespace
{
const char *const kUpgradeProgram = "Ondrix-40_IO_FW_upgrade_tool";
} // namespace

// A trimmed host that passes dottedIpv4Address adds --host; the port pair is always added. Host
// "abc" with port 502 gives only "--modbus-port", "502".
QStringList upgradeProgramArguments(const UpgradeProgramTarget &target)
{
    QStringList arguments;
    if (const std::optional<QString> address = dottedIpv4Address(target.host.trimmed()))
        arguments << QStringLiteral("--host") << *address;
    arguments << QStringLiteral("--modbus-port") << QString::number(target.modbusPort);
    return arguments;
}

void startUpgradeProgram(const QString &folder, Prompter &prompter,
                         const std::optional<UpgradeProgramTarget> &target)
{
    const QString program = QDir(folder).filePath(QString::fromLatin1(kUpgradeProgram));
    const QFileInfo info(program);
    if (!info.exists() || !info.isExecutable()) {
        prompter.message(QStringLiteral("Error"),
                         QStringLiteral("Cannot find the I/O firmware upgrade program:\r\n") +
                             QDir::toNativeSeparators(program),
                         PromptIcon::Critical);
        return;
    }
    QProcess process;
    process.setProgram(program);
    if (target)
        process.setArguments(upgradeProgramArguments(*target));
    process.setWorkingDirectory(folder);
    // startDetached lets the program run on after the local QProcess is gone.
    if (!process.startDetached()) {
        prompter.message(QStringLiteral("Error"),
                         QStringLiteral("Cannot start the I/O firmware upgrade program: ") + process.errorString(),
                         PromptIcon::Critical);
    }
}

} // namespace ondrix
