// The upgrade program in batch mode, run as a process against the simulator
// program, both on free loopback ports.
#include "fwupgrade/test_support.h"
#include "support/simulator_process.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ondrix::fw;
using namespace ondrix::fw::test;

namespace
{

const QString kTool = QStringLiteral(ONDRIX_BIN_DIR "/Ondrix-40_IO_FW_upgrade_tool");

// ondrix40-sim with its demo station (slot 0: Q-5120, 0x0001; slot 2:
// Q-5330A, 0x0048), values kept still.
class SimulatorProgram : public ondrix::test::SimulatorProcess
{
public:
    explicit SimulatorProgram(QStringList arguments = {})
        : SimulatorProcess(arguments << QStringLiteral("--static"))
    {
    }
};

struct ToolRun {
    bool finished = false;
    int exitCode = -1;
    QStringList lines;
    QString errors;
};

ToolRun runTool(const QStringList &arguments, const QString &configHome, int boundMs = 60000)
{
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The progress window keeps its place in the user's settings: not in
    // the real user's folder.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    tool.setProcessEnvironment(env);
    tool.start(kTool, arguments);
    ToolRun run;
    run.finished = tool.waitForStarted(5000) && tool.waitForFinished(boundMs);
    if (!run.finished) {
        tool.kill();
        tool.waitForFinished(5000);
        return run;
    }
    run.exitCode = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    run.lines =
        QString::fromLocal8Bit(tool.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    run.errors = QString::fromLocal8Bit(tool.readAllStandardError());
    return run;
}

QStringList batchArguments(quint16 port, int slot, const QString &file, const QString &key = testKeyPath())
{
    return {QStringLiteral("--host"),        QStringLiteral("127.0.0.1"),
            QStringLiteral("--modbus-port"), QString::number(port),
            QStringLiteral("--slot"),        QString::number(slot),
            QStringLiteral("--file"),        file,
            QStringLiteral("--key"),         key,
            QStringLiteral("--batch")};
}

// A loopback port nobody listens on.
quint16 closedPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

TEST(BatchMode, WholeUpgradeExitsZeroAfterTheSuccessMessage)
{
    QTemporaryDir dir;
    SimulatorProgram sim;
    ASSERT_NE(sim.modbusPort, 0);
    const QString file = writeFirmwareFile(dir, QStringLiteral("q5120.fw"), 0x0001, sampleImage(300));

    // The waits of the sequence alone take 12.1 s.
    const ToolRun run = runTool(batchArguments(sim.modbusPort, 0, file), dir.path());
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(run.lines, QStringList{QStringLiteral("Upgrade firmware success.")})
        << run.lines.join(QLatin1Char('|')).toStdString();
}

TEST(BatchMode, EveryFailureMessageExitsOne)
{
    QTemporaryDir dir;
    SimulatorProgram sim;
    ASSERT_NE(sim.modbusPort, 0);
    SimulatorProgram refusing({QStringLiteral("--error-address"), QStringLiteral("0x8000")});
    ASSERT_NE(refusing.modbusPort, 0);
    const QString q5120 = writeFirmwareFile(dir, QStringLiteral("q5120.fw"), 0x0001, sampleImage(300));
    const QString missing = dir.filePath(QStringLiteral("missing.fw"));
    struct Case {
        const char *name;
        QStringList arguments;
        QString message; // a prefix of the one line printed
    };
    const Case cases[] = {
        {"no controller", batchArguments(closedPort(), 0, q5120), "Failed to Connect"},
        {"another module in the slot", batchArguments(sim.modbusPort, 2, q5120),
         "Firmware file and actual module are not match."},
        {"no such file", batchArguments(sim.modbusPort, 0, missing),
         QStringLiteral("Can't open file %1, error = 2").arg(missing)},
        {"no key file", batchArguments(sim.modbusPort, 0, q5120, dir.filePath(QStringLiteral("none.key"))),
         "The firmware key file"},
        {"command refused", batchArguments(refusing.modbusPort, 0, q5120),
         "Failed to change to pre-op mode. (Exception)"},
    };
    for (const Case &c : cases) {
        const ToolRun run = runTool(c.arguments, dir.path());
        ASSERT_TRUE(run.finished) << c.name;
        EXPECT_EQ(run.exitCode, 1) << c.name << ": " << run.errors.toStdString();
        ASSERT_EQ(run.lines.size(), 1) << c.name << ": " << run.lines.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(run.lines[0].startsWith(c.message)) << c.name << ": " << run.lines[0].toStdString();
    }
}

TEST(BatchMode, IncompleteCommandLineIsAUsageError)
{
    QTemporaryDir dir;
    const QStringList withoutFile{QStringLiteral("--host"), QStringLiteral("127.0.0.1"),
                                  QStringLiteral("--slot"), QStringLiteral("0"), QStringLiteral("--batch")};
    const QStringList badSlot = batchArguments(closedPort(), 8, dir.filePath(QStringLiteral("x.fw")));
    for (const QStringList &arguments : {withoutFile, badSlot}) {
        const ToolRun run = runTool(arguments, dir.path());
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(run.lines.isEmpty());
        EXPECT_FALSE(run.errors.isEmpty());
    }
}

} // namespace
