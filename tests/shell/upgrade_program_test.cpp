// The start of the upgrade program: its command line names the window's
// controller and port.
#include "shell/upgrade_program.h"
#include "support/scripted_prompter.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace ondrix;

namespace
{

TEST(UpgradeProgram, ArgumentsNameTheControllerAndItsModbusPort)
{
    const struct {
        const char *host;
        uint16_t port;
        QStringList arguments;
    } rows[] = {
        {"127.0.0.1", 15020, {"--host", "127.0.0.1", "--modbus-port", "15020"}},
        {" 192.168.001.010 ", 502, {"--host", "192.168.1.10", "--modbus-port", "502"}},
        // Not four dotted numbers: the upgrade window keeps its default.
        {"", 502, {"--modbus-port", "502"}},
        {"1.2.3", 1502, {"--modbus-port", "1502"}},
    };
    for (const auto &row : rows)
        EXPECT_EQ(upgradeProgramArguments({QString::fromLatin1(row.host), row.port}), row.arguments) << row.host;
}

// A stand-in program that writes down its command line.
TEST(UpgradeProgram, StartsWithTheTargetOnItsCommandLine)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile script(folder.filePath(QStringLiteral("Ondrix-40_IO_FW_upgrade_tool")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\necho \"$@\" > arguments.tmp && mv arguments.tmp arguments\n");
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    test::ScriptedPrompter prompter;
    startUpgradeProgram(folder.path(), prompter, UpgradeProgramTarget{QStringLiteral("127.0.0.1"), 15020});
    EXPECT_TRUE(prompter.records.empty());
    QFile written(folder.filePath(QStringLiteral("arguments")));
    const QDeadlineTimer limit(5000);
    while (!written.exists() && !limit.hasExpired())
        QThread::msleep(20);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll().trimmed(), "--host 127.0.0.1 --modbus-port 15020");
}

} // namespace
