// The upgrade program in batch mode, run as a process against the simulator
// program, both on free loopback ports.
#include "fwupgrade/test_support.h"
#include "support/simulator_process.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>

using namespace ondrix::fw;
using namespace ondrix::fw::test;

namespace
{

// The tool is started as its own process from the build's binary folder, so every test in this
// file checks exit codes and printed lines rather than calls.
const QString kTool = QStringLiteral(ONDRIX_BIN_DIR "/Ondrix-40_IO_FW_upgrade_tool");

// ondrix40-sim with its demo station (slot 0: Q-5120, 0x0001; slot 2:
// Q-5330A, 0x0048), values kept still.
class SimulatorProgram : public ondrix::test::SimulatorProcess
{
public:
    // Every simulator started here gets --static appended after any arguments given, so a test can
    // add fault options such as --error-address and still get values that stay still.
    explicit SimulatorProgram(QStringList arguments = {})
        : SimulatorProcess(arguments << QStringLiteral("--static"))
    {
    }
};

// Outcome of one tool run. finished is false when the tool did not start within 5 s or did not end
// within the bound. exitCode stays -1 then, and also after a crash. lines holds the non-empty
// lines of standard output, and errors holds all of standard error.
struct ToolRun {
    bool finished = false;
    int exitCode = -1;
    QStringList lines;
    QString errors;
};

// Starts the tool, waits up to boundMs for it to end and collects its output. A tool that overruns
// is killed and its output dropped, so callers assert finished before looking at anything else.
ToolRun runTool(const QStringList &arguments, const QString &configHome, int boundMs = 60000)
{
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the tool create its windows with no display present.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The progress window keeps its place in the user's settings: not in
    // the real user's folder.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    tool.setProcessEnvironment(env);
    tool.start(kTool, arguments);
    ToolRun run;
    // The && skips the long wait for the end when the program never started at all.
    run.finished = tool.waitForStarted(5000) && tool.waitForFinished(boundMs);
    if (!run.finished) {
        tool.kill();
        tool.waitForFinished(5000);
        return run;
    }
    // A crash reports as -1, which no test expects, so it can never pass for success (0), failure
    // (1) or usage error (2).
    run.exitCode = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    run.lines =
        QString::fromLocal8Bit(tool.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    run.errors = QString::fromLocal8Bit(tool.readAllStandardError());
    return run;
}

// Builds the full batch command line. The key defaults to the test key, so only the key-file cases
// pass another path.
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
    // Port 0 makes the system pick a free port. The probe is closed at once, leaving that port
    // with no listener, and 0 is returned if even listening fails.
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
    // 300 bytes of image give a three-block transfer of 128, 128 and 44 bytes.
    const QString file = writeFirmwareFile(dir, QStringLiteral("q5120.fw"), 0x0001, sampleImage(300));

    // The waits of the sequence alone take 12.1 s.
    const ToolRun run = runTool(batchArguments(sim.modbusPort, 0, file), dir.path());
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    // The one line must be the success text exactly; any extra progress line on standard output
    // would fail this.
    EXPECT_EQ(run.lines, QStringList{QStringLiteral("Upgrade firmware success.")})
        << run.lines.join(QLatin1Char('|')).toStdString();
}

TEST(BatchMode, EveryFailureMessageExitsOne)
{
    QTemporaryDir dir;
    SimulatorProgram sim;
    ASSERT_NE(sim.modbusPort, 0);
    // A second simulator answers writes to 0x8000, where the module commands go, with an
    // exception, so pre-op, the first command, is refused.
    SimulatorProgram refusing({QStringLiteral("--error-address"), QStringLiteral("0x8000")});
    ASSERT_NE(refusing.modbusPort, 0);
    const QString q5120 = writeFirmwareFile(dir, QStringLiteral("q5120.fw"), 0x0001, sampleImage(300));
    const QString missing = dir.filePath(QStringLiteral("missing.fw"));
    // A FIFO nobody writes into would block the open and the read for good.
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    // mkfifo returns 0 on success; the FIFO lives in the temporary folder and goes away with it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    struct Case {
        const char *name;
        QStringList arguments;
        QString message; // a prefix of the one line printed
    };
    // Each case breaks exactly one thing: the closed port, slot 2 holding a 0x0048 module against
    // a 0x0001 file, a missing path, a missing key, the refusing simulator, or a FIFO in place of
    // the firmware or key file.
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
        {"a FIFO as the firmware file", batchArguments(sim.modbusPort, 0, fifo),
         QStringLiteral("Can't open file %1: it is not a regular file.").arg(fifo)},
        {"a FIFO as the key file", batchArguments(sim.modbusPort, 0, q5120, fifo),
         QStringLiteral("The firmware key file %1 is not a regular file.").arg(fifo)},
    };
    for (const Case &c : cases) {
        // The shorter 20 s bound fits because none of these cases reaches the bootloader wait or
        // the transfer.
        const ToolRun run = runTool(c.arguments, dir.path(), 20000);
        ASSERT_TRUE(run.finished) << c.name;
        EXPECT_EQ(run.exitCode, 1) << c.name << ": " << run.errors.toStdString();
        ASSERT_EQ(run.lines.size(), 1) << c.name << ": " << run.lines.join(QLatin1Char('|')).toStdString();
        // startsWith is used because some messages carry more after the given prefix, such as the
        // name of the key file.
        EXPECT_TRUE(run.lines[0].startsWith(c.message)) << c.name << ": " << run.lines[0].toStdString();
    }
}

// SIGTERM or SIGINT never ends a batch run silently: a stop before the
// first block is taken before the next command, one during the transfer
// after the block under way; the last line says where the run stopped, and
// the exit code is 1.
TEST(BatchMode, StopSignalsEndTheRunWithAReport)
{
    QTemporaryDir dir;
    // 512 blocks: the transfer takes half a minute, after the 5 s wait for
    // the bootloader.
    const QString file = writeFirmwareFile(dir, QStringLiteral("big.fw"), 0x0001, sampleImage(64 * 1024));
    struct Case {
        const char *name;
        int signalNumber;
        int afterMs;
        QString line; // a regular expression
    };
    // SIGINT at 1.5 s lands inside the 5 s bootloader wait. SIGTERM at 8 s lands a few seconds
    // into the transfer, past its first blocks.
    const Case cases[] = {
        {"SIGINT while waiting for the bootloader", SIGINT, 1500,
         "^Upgrade stopped before the first block: SIGINT received\\. The module may stay in firmware update "
         "mode\\.$"},
        {"SIGTERM during the transfer", SIGTERM, 8000,
         "^Upgrade stopped at block (\\d+) of 512: SIGTERM received\\. The module stays in firmware update "
         "mode\\.$"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh simulator, because a stopped run leaves the module in firmware
        // update mode.
        SimulatorProgram sim;
        ASSERT_NE(sim.modbusPort, 0);
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path());
        tool.setProcessEnvironment(env);
        tool.start(kTool, batchArguments(sim.modbusPort, 0, file));
        ASSERT_TRUE(tool.waitForStarted(5000));
        // This assert makes sure the tool is still running when the signal is due, so the signal
        // really hits an upgrade under way.
        ASSERT_FALSE(tool.waitForFinished(c.afterMs)) << "ended before the signal";
        ASSERT_EQ(::kill(pid_t(tool.processId()), c.signalNumber), 0);
        // The tool gets 20 s to report after the signal. A tool that never ends is killed so it
        // cannot outlive the test.
        const bool finished = tool.waitForFinished(20000);
        if (!finished) {
            tool.kill();
            tool.waitForFinished(5000);
        }
        ASSERT_TRUE(finished) << "no end after the signal";
        // NormalExit shows the tool caught the signal and exited by itself; dying from the signal
        // would be CrashExit.
        ASSERT_EQ(tool.exitStatus(), QProcess::NormalExit) << "ended by the signal itself";
        EXPECT_EQ(tool.exitCode(), 1);
        const QStringList lines = QString::fromLocal8Bit(tool.readAllStandardOutput())
                                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 1) << lines.join(QLatin1Char('|')).toStdString();
        const QRegularExpressionMatch match = QRegularExpression(c.line).match(lines[0]);
        ASSERT_TRUE(match.hasMatch()) << lines[0].toStdString();
        // Only the SIGTERM pattern has a capture. Block 2 or later shows the transfer had begun,
        // and below 512 shows it stopped before the end.
        if (c.signalNumber == SIGTERM) {
            const int block = match.captured(1).toInt();
            EXPECT_GE(block, 2);
            EXPECT_LT(block, 512);
        }
    }
}

// --help and --version are answered without a display (no platform plugin
// is loaded for them).
TEST(CommandLine, HelpAndVersionNeedNoDisplay)
{
    // Both options share this loop, and either expected opening is accepted for either one. So the
    // test checks only that each option answers on standard output with exit 0 while no display
    // variable is set.
    for (const char *option : {"--help", "--version"}) {
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Removing these takes away every way the tool could find a display or a forced platform.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        tool.setProcessEnvironment(env);
        tool.start(kTool, {QString::fromLatin1(option)});
        ASSERT_TRUE(tool.waitForStarted(5000) && tool.waitForFinished(20000)) << option;
        EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit) << option;
        EXPECT_EQ(tool.exitCode(), 0) << option;
        const QString out = QString::fromLocal8Bit(tool.readAllStandardOutput());
        EXPECT_TRUE(out.startsWith(QStringLiteral("Usage: Ondrix-40_IO_FW_upgrade_tool [options]")) ||
                    out.startsWith(QStringLiteral("Ondrix-40_IO_FW_upgrade_tool ")))
            << option << ": " << out.toStdString();
    }
}

TEST(BatchMode, IncompleteCommandLineIsAUsageError)
{
    QTemporaryDir dir;
    const QStringList withoutFile{QStringLiteral("--host"), QStringLiteral("127.0.0.1"),
                                  QStringLiteral("--slot"), QStringLiteral("0"), QStringLiteral("--batch")};
    // Slot 8 is paired with a port nobody listens on. Exit 2 rather than 1 shows the slot is
    // refused before any connection is tried.
    const QStringList badSlot = batchArguments(closedPort(), 8, dir.filePath(QStringLiteral("x.fw")));
    for (const QStringList &arguments : {withoutFile, badSlot}) {
        const ToolRun run = runTool(arguments, dir.path());
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(QLatin1Char(' ')).toStdString();
        // A usage error prints nothing on standard output and explains itself on standard error.
        EXPECT_TRUE(run.lines.isEmpty());
        EXPECT_FALSE(run.errors.isEmpty());
    }
}

} // namespace
