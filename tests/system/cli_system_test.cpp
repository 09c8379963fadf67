// ondrix40-cli against the simulator program, both run as a user would.
#include "programs.h"

#include "support/file_faults.h"

#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace ondrix::systest
{
namespace
{

QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll());
}

bool writeText(const QString &path, const QString &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    return file.write(text.toUtf8()) >= 0;
}

QStringList withPorts(const SimProcess &sim, const QStringList &command)
{
    return sim.portOptions() + command;
}

// Keys an Upload cannot bring back: the address the tool was given, and the
// digital filter of analog inputs, which Upload does not read.
bool uploadCannotRead(const QString &key)
{
    return key == QLatin1String("IP Address") || key == QLatin1String("AIDigitalFilterMode");
}

// Every key of `expected` that an Upload reads has the same value in `actual`,
// and `actual` has no slot section that `expected` lacks.
void expectSameStation(const IniSections &expected, const IniSections &actual)
{
    EXPECT_EQ(actual.keys(), expected.keys());
    for (auto section = expected.begin(); section != expected.end(); ++section) {
        for (auto key = section->begin(); key != section->end(); ++key) {
            if (uploadCannotRead(key.key()))
                continue;
            EXPECT_EQ(actual.value(section.key()).value(key.key(), QStringLiteral("<missing>")), key.value())
                << section.key().toStdString() << " " << key.key().toStdString();
        }
    }
}

// The row of a table printed by poll whose first cell is the address text.
QStringList pollRow(const QString &out, const QString &caption, const QString &address)
{
    bool inTable = false;
    for (const QString &line : out.split(QLatin1Char('\n'))) {
        if (!line.contains(QLatin1Char('\t')))
            inTable = line == caption;
        else if (inTable && line.startsWith(address + QLatin1Char('\t')))
            return line.split(QLatin1Char('\t'));
    }
    return {};
}

class CliSystemTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const char *name) const { return dir.filePath(QLatin1String(name)); }

    QTemporaryDir dir;
};

TEST_F(CliSystemTest, InfoPrintsNameNetIdAndFirmwareVersion)
{
    SimProcess sim({"--name", "Bench-1", "--net-id", "12", "--fw-version", "305", "--static"});
    ASSERT_TRUE(sim.ready()) << sim.readyLine().toStdString();
    const CliRun run = runCli(withPorts(sim, {"info"}));
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("Controller: Bench-1\nNetID: 12\nFWVersion: 305\n"));
    // Status texts go to stderr, one per line.
    EXPECT_TRUE(run.errLines().contains(QStringLiteral("Disconnect with Ondrix-40")))
        << run.err.toStdString();
}

TEST_F(CliSystemTest, UploadedFileHasTheServedStation)
{
    SimProcess sim({"--station", exampleStation("demo_station.ini"), "--static"});
    ASSERT_TRUE(sim.ready()) << sim.readyLine().toStdString();
    const CliRun run = runCli(withPorts(sim, {"upload", "-o", path("uploaded.ini")}));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.errLines().contains(QStringLiteral("Upload data from Ondrix-40 finished.")));
    expectSameStation(readIni(exampleStation("demo_station.ini")), readIni(path("uploaded.ini")));
}

TEST_F(CliSystemTest, DownloadedEditsComeBackInTheNextUpload)
{
    SimProcess sim({"--station", exampleStation("demo_station.ini"), "--static"});
    ASSERT_TRUE(sim.ready()) << sim.readyLine().toStdString();
    QString text = readText(exampleStation("demo_station.ini"));
    struct Edit {
        const char *section;
        const char *key;
        const char *value;
    };
    const Edit edits[] = {
        {"Node0_Slot0", "HighAlarmVal_15", "12345"}, {"Node0_Slot1", "CJCValue", "250"},
        {"Node0_Slot2", "LowAlarmVal_3", "-100"},    {"Node0_Slot3", "SafeValue_1", "1234"},
        {"Node0_Slot5", "DO_SafeValue_Low", "240"},  {"Node0_Slot6", "Pi_EdgeTrig", "3"},
        {"Node0_Slot7", "RefTime_2", "500"},
    };
    for (const Edit &e : edits)
        ASSERT_TRUE(setIniKey(text, QLatin1String(e.section), QLatin1String(e.key), QLatin1String(e.value)))
            << e.section << " " << e.key;
    ASSERT_TRUE(writeText(path("edited.ini"), text));

    const CliRun download = runCli(withPorts(sim, {"download", path("edited.ini")}));
    ASSERT_EQ(download.exitCode, 0) << download.err.toStdString();
    EXPECT_TRUE(download.errLines().contains(QStringLiteral("Write IOM 7 configuration OK!")));
    // The file marks every module of the station for writing.
    EXPECT_EQ(download.errLines().filter(QStringLiteral("NMT to OP-Mode")).size(), 8);

    const CliRun upload = runCli(withPorts(sim, {"upload", "-o", path("after.ini")}));
    ASSERT_EQ(upload.exitCode, 0) << upload.err.toStdString();
    const IniSections after = readIni(path("after.ini"));
    for (const Edit &e : edits)
        EXPECT_EQ(after.value(QLatin1String(e.section)).value(QLatin1String(e.key)), QLatin1String(e.value))
            << e.section << " " << e.key;
    expectSameStation(readIni(path("edited.ini")), after);
}

TEST_F(CliSystemTest, PollShowsTheLiveValuesOfWrittenOutputs)
{
    SimProcess sim({"--station", exampleStation("demo_station.ini"), "--static"});
    ASSERT_TRUE(sim.ready()) << sim.readyLine().toStdString();

    // Coil 161 is channel 1 of the Q-5121 in slot 5; register 49 channel 1 of
    // the Q-5420AU in slot 3 (range 0x31: 4 to 20 mA).
    for (const char *state : {"off", "on"}) {
        SCOPED_TRACE(state);
        ASSERT_EQ(runCli(withPorts(sim, {"write-do", "161", state})).exitCode, 0);
        ASSERT_EQ(
            runCli(withPorts(sim, {"write-ao", "49", state == QLatin1String("on") ? "12" : "16", "0x31"}))
                .exitCode,
            0);
        const CliRun poll = runCli(withPorts(sim, {"poll", "--cycles", "2"}));
        ASSERT_EQ(poll.exitCode, 0) << poll.err.toStdString();
        const QStringList doRow =
            pollRow(poll.out, QStringLiteral("DO Mapping"), QStringLiteral("161 [0A1]"));
        ASSERT_GE(doRow.size(), 5) << poll.out.toStdString();
        EXPECT_EQ(doRow[4], state == QLatin1String("on") ? QStringLiteral("ON") : QStringLiteral("OFF"));
        const QStringList aoRow =
            pollRow(poll.out, QStringLiteral("AO Mapping"), QStringLiteral("049 [031]"));
        ASSERT_GE(aoRow.size(), 5) << poll.out.toStdString();
        EXPECT_EQ(aoRow[4],
                  state == QLatin1String("on") ? QStringLiteral("12.000") : QStringLiteral("16.000"));
    }

    // Six mapping tables and the two summaries, each under its tab's caption.
    const CliRun poll = runCli(withPorts(sim, {"poll"}));
    ASSERT_EQ(poll.exitCode, 0);
    QStringList captions;
    for (const QString &line : poll.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (!line.contains(QLatin1Char('\t')))
            captions << line;
    EXPECT_EQ(captions, (QStringList{"DI Mapping", "DO Mapping", "AI Mapping", "AO Mapping", "PI Mapping",
                                     "PO Mapping", "Summary", "Summary"}));
    EXPECT_EQ(pollRow(poll.out, QStringLiteral("Summary"), QStringLiteral("07")).value(1),
              QStringLiteral("Q-5121T"));
}

// Tables of reads that went unanswered would print zeros or older values:
// the run names each failed read and exits with 3; the tables still print.
TEST_F(CliSystemTest, PollExitsWithThreeWhenAReadOfACycleFails)
{
    const struct {
        const char *name;
        QStringList simOptions;
        QString errLine; // the start of a line on stderr
    } cases[] = {
        {"PO read never answered",
         {"--silent-address", "0x0100"},
         "ondrix40-cli: the read of the PO Mapping table (function 3, address 256, 256 registers) went "
         "unanswered (Response Timeout)"},
        {"reads at address 0 refused",
         {"--error-address", "0"},
         "ondrix40-cli: the read of the DI Mapping table (function 2, address 0, 256 bits) was refused "
         "(Receive Error Messages), 2 times"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SimProcess sim(QStringList{"--station", exampleStation("demo_station.ini"), "--static"} +
                       c.simOptions);
        ASSERT_TRUE(sim.ready()) << sim.readyLine().toStdString();
        const CliRun run = runCli(withPorts(sim, {"poll", "--cycles", "2"}));
        EXPECT_EQ(run.exitCode, 3) << run.err.toStdString();
        const QStringList lines = run.errLines();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString &l) {
            return l.startsWith(c.errLine);
        })) << run.err.toStdString();
        EXPECT_TRUE(run.out.startsWith(QStringLiteral("DI Mapping\n"))) << run.out.toStdString();
    }
}

// What the controller calls itself reaches the terminal without its
// control characters.
TEST_F(CliSystemTest, InfoPrintsControlCharactersOfTheNameAsHex)
{
    SimProcess sim({"--name", QStringLiteral("Ondrix\x1b[2J\x07"), "--static"});
    ASSERT_TRUE(sim.ready()) << sim.readyLine().toStdString();
    const CliRun run = runCli(withPorts(sim, {"info"}));
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("Controller: Ondrix\\x1B[2J\\x07\n")))
        << run.out.toStdString();
}

TEST_F(CliSystemTest, ExportSummaryWritesTheSummaryFile)
{
    SimProcess sim({"--station", exampleStation("small_station.ini"), "--static"});
    ASSERT_TRUE(sim.ready()) << sim.readyLine().toStdString();
    const CliRun run = runCli(withPorts(sim, {"export-summary", path("summary.txt")}));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString summary = readText(path("summary.txt"));
    EXPECT_TRUE(summary.contains(QStringLiteral("Q-5420A"))) << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("QCU"))) << summary.toStdString();
}

TEST_F(CliSystemTest, TraceAppendsEveryFrameOfBothChannels)
{
    SimProcess sim({"--station", exampleStation("small_station.ini"), "--static"});
    ASSERT_TRUE(sim.ready()) << sim.readyLine().toStdString();
    const QString trace = path("trace.txt");
    ASSERT_EQ(runCli(withPorts(sim, {"--trace", trace, "info"})).exitCode, 0);
    const QStringList first = readText(trace).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Three questions on the command channel and their answers (an answer
    // may come in more than one piece), nothing on the Modbus channel.
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(first.filter(QStringLiteral("> 10000 ")).size(), 3) << readText(trace).toStdString();
    EXPECT_GE(first.filter(QStringLiteral("< 10000 ")).size(), 3);
    EXPECT_TRUE(first.filter(QStringLiteral(" 502 ")).isEmpty());
    const QRegularExpression line(
        QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d [<>] (502|10000)( [0-9A-F]{2})+$"));
    for (const QString &l : first)
        EXPECT_TRUE(line.match(l).hasMatch()) << l.toStdString();
    EXPECT_TRUE(
        first[0].contains(QStringLiteral("> 10000 31 39 21 63 6F 6E 74 72 6F 6C 6C 65 72"))); // 19!controller

    const CliRun upload = runCli(withPorts(sim, {"--trace", trace, "upload", "-o", path("up.ini")}));
    ASSERT_EQ(upload.exitCode, 0);
    const QStringList all = readText(trace).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(all.mid(0, first.size()), first);
    const QStringList modbusSent = all.filter(QStringLiteral("> 502 "));
    const QStringList modbusReceived = all.filter(QStringLiteral("< 502 "));
    // Node blocks and the blocks of the four modules, each answered.
    EXPECT_GE(modbusSent.size(), 9);
    EXPECT_EQ(modbusSent.size(), modbusReceived.size());
    ASSERT_FALSE(modbusSent.isEmpty());
    EXPECT_TRUE(modbusSent[0].endsWith(QStringLiteral(" 00 00 00 06 01 04 80 20 00 02")))
        << modbusSent[0].toStdString();
}

struct WriteCase {
    const char *name;
    QStringList simOptions;
    QStringList command;
    int exitCode;
    const char *errLine; // a line on stderr, or empty
};

// An output write is confirmed by the controller's echo: a refused or
// unanswered write is not reported as done.
TEST_F(CliSystemTest, OutputWriteOutcomes)
{
    const WriteCase cases[] = {
        {"coil echoed", {}, {"write-do", "161", "on"}, 0, ""},
        {"register echoed", {}, {"write-ao", "49", "12", "0x31"}, 0, ""},
        {"coil refused",
         {"--error-address", "161"},
         {"write-do", "161", "on"},
         3,
         "ondrix40-cli: the controller refused the write (exception code 4)"},
        {"register not answered",
         {"--silent-address", "49"},
         {"write-ao", "49", "12", "0x31"},
         3,
         "ondrix40-cli: no answer to the write within 500 ms"},
        // Only the echo of this request confirms it.
        {"coil echoed with another transaction identifier",
         {"--wrong-tid"},
         {"write-do", "161", "on"},
         3,
         "ondrix40-cli: no answer to the write within 500 ms"},
    };
    for (const WriteCase &c : cases) {
        SCOPED_TRACE(c.name);
        SimProcess sim(QStringList{"--station", exampleStation("demo_station.ini"), "--static"} +
                       c.simOptions);
        ASSERT_TRUE(sim.ready()) << sim.readyLine().toStdString();
        const CliRun run = runCli(withPorts(sim, c.command));
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        if (*c.errLine) {
            EXPECT_TRUE(run.errLines().contains(QLatin1String(c.errLine))) << run.err.toStdString();
        }
    }
}

struct ExitCase {
    const char *name;
    QStringList arguments;
    int exitCode;
    bool usageOnStdout;
    bool usageOnStderr;
};

TEST_F(CliSystemTest, UsageAndItsErrors)
{
    const ExitCase cases[] = {
        {"help", {"--help"}, 0, true, false},
        {"help after a command", {"upload", "--help"}, 0, true, false},
        {"version", {"--version"}, 0, false, false},
        {"unknown option of a command", {"poll", "--frobnicate"}, 1, false, true},
        {"no command", {}, 1, false, true},
        {"unknown command", {"frobnicate"}, 1, false, true},
        {"unknown option", {"--port", "5", "info"}, 1, false, true},
        {"port out of range", {"--modbus-port", "70000", "info"}, 1, false, true},
        {"upload without -o", {"upload", "x.ini"}, 1, false, true},
        {"coil address too large", {"write-do", "256", "on"}, 1, false, true},
        {"coil value", {"write-do", "1", "maybe"}, 1, false, true},
        {"range code of no analog output", {"write-ao", "1", "5", "7"}, 1, false, true},
        {"cycles", {"poll", "--cycles", "0"}, 1, false, true},
        // A refused file is no usage error: its message alone, still exit 1.
        {"download of a missing file", {"download", "/nonexistent/station.ini"}, 1, false, false},
        {"diff of a missing file", {"diff", "/nonexistent/station.ini"}, 1, false, false},
    };
    for (const ExitCase &c : cases) {
        SCOPED_TRACE(c.name);
        // No simulator: the argument checks come before any connection.
        const CliRun run = runCli(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        EXPECT_EQ(run.out.contains(QStringLiteral("Usage: ondrix40-cli")), c.usageOnStdout);
        EXPECT_EQ(run.err.contains(QStringLiteral("Usage: ondrix40-cli")), c.usageOnStderr);
    }
}

TEST_F(CliSystemTest, ConnectionFailureExitsWithTwo)
{
    // A port that was just free and is closed again refuses the connection.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const QString port = QString::number(probe.serverPort());
    probe.close();
    const CliRun run = runCli({"--modbus-port", port, "--command-port", port, "info"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(run.errLines().contains(QStringLiteral("Error: Connection refused")))
        << run.err.toStdString();
    EXPECT_TRUE(run.errLines().contains(QStringLiteral("Fail to connect with Ondrix-40")))
        << run.err.toStdString();
}

struct LostCase {
    const char *name;
    QStringList simOptions;
    QStringList command;
};

// A controller that is not supported, or that closes the connection while
// the program waits for it, ends the run with 2 instead of leaving it hanging.
TEST_F(CliSystemTest, LostConnectionExitsWithTwo)
{
    const LostCase cases[] = {
        {"net ID refused", {"--refuse", "getnetid"}, {"info"}},
        // The Upload of the demo station takes 52 requests.
        {"closed during the monitor cycles", {"--drop-after", "55"}, {"poll", "--cycles", "3"}},
        {"closed during the summary's cycle", {"--drop-after", "55"}, {"export-summary", "OUT"}},
        {"closed during the Upload", {"--drop-after", "20"}, {"upload", "-o", "OUT"}},
        {"closed during the Download", {"--drop-after", "20"}, {"download", "DEMO"}},
    };
    for (const LostCase &c : cases) {
        SCOPED_TRACE(c.name);
        SimProcess sim(QStringList{"--station", exampleStation("demo_station.ini"), "--static"} +
                       c.simOptions);
        ASSERT_TRUE(sim.ready()) << sim.readyLine().toStdString();
        // DEMO: the station file, OUT: a file in the test's folder.
        QStringList command = c.command;
        command.replaceInStrings(QStringLiteral("DEMO"), exampleStation("demo_station.ini"));
        command.replaceInStrings(QStringLiteral("OUT"), path("out"));
        const CliRun run = runCli(withPorts(sim, command), 20000);
        EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
    }
}

// A failed step is reported and the transfer runs to its end, but a partial
// station is not saved: the file that was there stays, the exit code tells.
TEST_F(CliSystemTest, FailedTransferStepExitsWithThreeAndWritesNoFile)
{
    SimProcess sim(
        {"--station", exampleStation("demo_station.ini"), "--static", "--silent-address", "0x8412"});
    ASSERT_TRUE(sim.ready()) << sim.readyLine().toStdString();
    const QByteArray old = "[Config0]\r\nController=earlier\r\n";
    ASSERT_TRUE(test::putFileBytes(path("partial.ini"), old));
    const CliRun upload = runCli(withPorts(sim, {"upload", "-o", path("partial.ini")}));
    EXPECT_EQ(upload.exitCode, 3) << upload.err.toStdString();
    const QStringList lines = upload.errLines();
    EXPECT_TRUE(lines.contains(QStringLiteral("Read IOM2 configuration Error!!!")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Message: Response Timeout")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Upload data from Ondrix-40 finished.")));
    EXPECT_TRUE(lines.contains(QStringLiteral("ondrix40-cli: the Upload did not complete; %1 was not written")
                                   .arg(path("partial.ini"))))
        << upload.err.toStdString();
    EXPECT_EQ(test::fileBytes(path("partial.ini")), old);

    const CliRun fresh = runCli(withPorts(sim, {"upload", "-o", path("fresh.ini")}));
    EXPECT_EQ(fresh.exitCode, 3);
    EXPECT_FALSE(QFile::exists(path("fresh.ini")));
}

struct SaveFailureCase {
    const char *name;
    QStringList command; // OUT: the file in the test's folder
};

// A save that fails part-way (the file size limit fails writes as a full disk
// does) leaves the old file byte for byte and ends with 3 and the reason.
TEST_F(CliSystemTest, FailedSaveKeepsTheOldFileAndExitsWithThree)
{
    SimProcess sim({"--station", exampleStation("demo_station.ini"), "--static"});
    ASSERT_TRUE(sim.ready()) << sim.readyLine().toStdString();
    const SaveFailureCase cases[] = {
        {"upload", {"upload", "-o", "OUT"}},
        {"summary", {"export-summary", "OUT"}},
    };
    const QByteArray old = "old contents\r\n";
    for (const SaveFailureCase &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(test::putFileBytes(path("out"), old));
        QStringList command = c.command;
        command.replaceInStrings(QStringLiteral("OUT"), path("out"));
        const CliRun run =
            runCli(withPorts(sim, command), 60000, [] { test::FileSizeLimit::applyInChild(64); });
        EXPECT_EQ(run.exitCode, 3) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(
            QStringLiteral("Save file error: Cannot write %1: File too large").arg(path("out"))))
            << run.err.toStdString();
        EXPECT_EQ(test::fileBytes(path("out")), old);
        EXPECT_EQ(test::folderEntries(dir.path()), QStringList{QStringLiteral("out")});
    }
}

struct RefusedFileCase {
    const char *name;
    QByteArray bytes;    // written to the file, unless a FIFO
    QStringList command; // FILE: the file
    const char *message;
};

// Files that cannot be a settings file, and outputs that are no regular
// files, are refused before connecting (no simulator runs: a connection
// attempt would end with 2), naming the file.
TEST_F(CliSystemTest, FilesThatCannotServeAreRefusedBeforeConnecting)
{
    QByteArray binary(2000, '\0');
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = char((i * 97 + 3) & 0xFF);
    const QByteArray utf16 =
        QByteArray::fromHex("fffe5b0043006f006e006600690067003000") + QByteArray(20, '\0');
    const RefusedFileCase cases[] = {
        {"empty file", "", {"download", "FILE"}, "is not a settings file"},
        {"all zeros", QByteArray(4096, '\0'), {"download", "FILE"}, "is not a settings file"},
        {"binary", binary, {"download", "FILE"}, "is not a settings file"},
        {"UTF-16", utf16, {"download", "FILE"}, "is not a settings file"},
        {"FIFO as the upload's output", {}, {"upload", "-o", "FILE"}, "it is a FIFO, not a regular file"},
        {"FIFO as the summary", {}, {"export-summary", "FILE"}, "it is a FIFO, not a regular file"},
    };
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const QString port = QString::number(probe.serverPort());
    probe.close();
    for (const RefusedFileCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path("file");
        QFile::remove(file);
        if (c.command.first() == QLatin1String("download"))
            ASSERT_TRUE(test::putFileBytes(file, c.bytes));
        else
            ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        QStringList command = c.command;
        command.replaceInStrings(QStringLiteral("FILE"), file);
        const CliRun run = runCli(QStringList{"--modbus-port", port, "--command-port", port} + command);
        EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
        const QString first = run.errLines().value(0);
        EXPECT_TRUE(first.startsWith(QStringLiteral("ondrix40-cli: "))) << first.toStdString();
        EXPECT_TRUE(first.contains(file)) << first.toStdString();
        EXPECT_TRUE(first.contains(QLatin1String(c.message))) << first.toStdString();
        // The message alone: the command line was right.
        EXPECT_EQ(run.errLines().size(), 1) << run.err.toStdString();
        EXPECT_FALSE(run.err.contains(QLatin1String("Usage:"))) << run.err.toStdString();
    }
}

TEST_F(CliSystemTest, RefusedDownloadSlotExitsWithThreeAfterTheOtherSlots)
{
    // The file names a module in slot 6 that this controller does not have;
    // without the Upload before a snapshot the tool does not know it: the
    // controller refuses its commands, the others are written.
    SimProcess sim({"--station", exampleStation("small_station.ini"), "--static"});
    ASSERT_TRUE(sim.ready()) << sim.readyLine().toStdString();
    QString text = readText(exampleStation("small_station.ini"));
    text += QStringLiteral("\n[Node0_Slot6]\nModule=Q-5120\nDIChannel=32\n");
    ASSERT_TRUE(writeText(path("extra.ini"), text));
    const CliRun run = runCli(withPorts(sim, {"download", "--no-snapshot", path("extra.ini")}));
    EXPECT_EQ(run.exitCode, 3) << run.err.toStdString();
    const QStringList lines = run.errLines();
    EXPECT_TRUE(lines.contains(QStringLiteral("Write IOM 3 configuration OK!")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Write IOM 6 configuration Error!!!")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Message: Receive Error Messages on slot 6")));
    EXPECT_EQ(lines.filter(QStringLiteral("Download data to Ondrix-40 finished.")).size(), 1);

    // With the Upload before the snapshot the tool knows the slot is empty
    // and does not write it.
    const CliRun known = runCli(withPorts(sim, {"download", path("extra.ini")}));
    EXPECT_EQ(known.exitCode, 3) << known.err.toStdString();
    EXPECT_TRUE(known.errLines().contains(
        QStringLiteral("ondrix40-cli: slot 6 is not written: the file has a Q-5120, the controller no module")))
        << known.err.toStdString();
    EXPECT_FALSE(known.err.contains(QLatin1String("Write IOM 6 configuration")));
    EXPECT_TRUE(known.errLines().contains(QStringLiteral("Write IOM 3 configuration OK!")));
}

// The Upload and Download progress line is for people at a terminal: a pipe
// gets the status texts alone, as before.
TEST_F(CliSystemTest, ProgressLineOnATerminalOnly)
{
    SimProcess sim({"--station", exampleStation("demo_station.ini"), "--static"});
    ASSERT_TRUE(sim.ready()) << sim.readyLine().toStdString();
    const QStringList upload = withPorts(sim, {"upload", "-o", path("piped.ini")});
    const CliRun piped = runCli(upload);
    ASSERT_EQ(piped.exitCode, 0) << piped.err.toStdString();
    EXPECT_FALSE(piped.err.contains(QLatin1Char('\r')));
    EXPECT_FALSE(piped.err.contains(QStringLiteral(" steps")));

    // script(1) runs the tool on a pseudo-terminal and copies what it shows.
    QStringList words{kCliProgram};
    words << withPorts(sim, {"upload", "-o", path("terminal.ini")});
    for (QString &word : words)
        word = QLatin1Char('\'') + word + QLatin1Char('\'');
    QProcess terminal;
    terminal.start(QStringLiteral("script"),
                   {QStringLiteral("-q"), QStringLiteral("-e"), QStringLiteral("-c"),
                    words.join(QLatin1Char(' ')), QStringLiteral("/dev/null")});
    if (!terminal.waitForStarted(5000))
        GTEST_SKIP() << "script(1) is not available";
    terminal.closeWriteChannel();
    ASSERT_TRUE(terminal.waitForFinished(60000));
    const QString shown = QString::fromUtf8(terminal.readAllStandardOutput());
    ASSERT_EQ(terminal.exitCode(), 0) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Upload  [")) && shown.contains(QStringLiteral(" of 89 steps")))
        << shown.toStdString();
    const QRegularExpression last(QStringLiteral("Upload  \\[#+\\]  (\\d+) of \\1 steps"));
    EXPECT_TRUE(last.match(shown).hasMatch()) << "ends with all steps done";
    EXPECT_TRUE(shown.contains(QStringLiteral("Upload data from Ondrix-40 finished.")));
    // The status texts are whole: every progress line was erased before them.
    EXPECT_FALSE(shown.contains(QStringLiteral("stepsRead")));
}

} // namespace
} // namespace ondrix::systest
