#include "shell/upgrade_program.h"

#include "model/prompter.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace ondrix
{

namespace
{
const char *const kUpgradeProgram = "Ondrix-40_IO_FW_upgrade_tool";
} // namespace

void startUpgradeProgram(const QString &folder, Prompter &prompter)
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
    process.setWorkingDirectory(folder);
    if (!process.startDetached()) {
        prompter.message(QStringLiteral("Error"),
                         QStringLiteral("Cannot start the I/O firmware upgrade program: ") + process.errorString(),
                         PromptIcon::Critical);
    }
}

} // namespace ondrix
