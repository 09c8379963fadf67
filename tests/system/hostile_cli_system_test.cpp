// ondrix40-cli against a controller that answers in part or goes away, and
// against files and paths that cannot serve: nothing reaches a module that
// was not read whole or checked, and no run that lost something ends with 0.
#include "programs.h"

#include "support/file_faults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace ondrix::systest
{
namespace
{

using test::fileBytes;
using test::putFileBytes;

// The slot of every command-block write (function 16 to 0x8000) the trace
// shows sent, in order.
QList<int> writtenSlots(const QString &tracePath)
{
    QList<int> slotsWritten;
    for (const QString &line : QString::fromUtf8(fileBytes(tracePath)).split(QLatin1Char('\n'))) {
        const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (parts.size() < 3 || parts[1] != QLatin1String(">") || parts[2] != QLatin1String("502"))
            continue;
        QList<int> bytes;
        for (const QString &hex : parts.mid(3))
            bytes << hex.toInt(nullptr, 16);
        if (bytes.size() >= 17 && bytes[7] == 0x10 && bytes[8] == 0x80 && bytes[9] == 0x00)
            slotsWritten << (bytes[15] << 8 | bytes[16]);
    }
    return slotsWritten;
}

// A port nothing listens on: a run that tried to connect would end with 2.
QString closedPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return {};
    return QString::number(probe.serverPort());
}

class HostileCliTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString &name) const { return dir.filePath(name); }
    QString trace() const { return path(QStringLiteral("trace.txt")); }
    CliRun cli(const SimProcess &sim, const QStringList &command, const std::function<void()> &childSetup = {})
    {
        return runCli(sim.portOptions() + QStringList{"--trace", trace()} + command, 60000, childSetup,
                      path(QStringLiteral("home")));
    }
    // A copy of an example station with keys changed: {section, key, value}.
    QString editedStation(const char *example, const QList<QStringList> &edits)
    {
        QString text = QString::fromUtf8(fileBytes(exampleStation(example)));
        for (const QStringList &edit : edits)
            EXPECT_TRUE(setIniKey(text, edit[0], edit[1], edit[2])) << edit.join(' ').toStdString();
        const QString file = path(QStringLiteral("edited.ini"));
        EXPECT_TRUE(putFileBytes(file, text.toUtf8()));
        return file;
    }

    QTemporaryDir dir;
};

// A configuration block answered with 2 of its 16 registers fails the slot:
// `set` changes nothing anywhere, `download` saves no snapshot of the partial
// station and sends nothing, `upload` writes no file.
TEST_F(HostileCliTest, AShortAnswerFailsTheSlotAndNothingIsWrittenFromThePartialRead)
{
    SimProcess sim({"--station", exampleStation("demo_station.ini"), "--static", "--short-address", "0x8440"});
    ASSERT_TRUE(sim.ready()) << sim.readyLine().toStdString();
    const QString file = editedStation("demo_station.ini", {{"Node0_Slot5", "DO_PowerONValue_Low", "3"}});
    const struct {
        QStringList command;
        const char *refusal;
    } cases[] = {
        {{"set", "0.alarm-mode[2]=Enable"}, "the configuration of slot 0 was not read whole; nothing was set"},
        {{"set", "5.power-on[0]=On"}, "the configuration of slot 0 was not read whole; nothing was set"},
        {{"download", file}, "the upload for the snapshot failed; nothing was sent"},
        {{"upload", "-o", path("partial.ini")}, "the Upload did not complete"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command.join(' ').toStdString());
        QFile::remove(trace());
        const CliRun run = cli(sim, c.command);
        EXPECT_EQ(run.exitCode, 3) << run.err.toStdString();
        const QStringList lines = run.errLines();
        EXPECT_TRUE(lines.contains(QStringLiteral("Read IOM0 configuration Error!!!"))) << run.err.toStdString();
        EXPECT_TRUE(lines.contains(QStringLiteral("Read IOM 0 short answer: 2 of 16 registers (0x8440)")));
        EXPECT_TRUE(run.err.contains(QLatin1String(c.refusal))) << run.err.toStdString();
        EXPECT_EQ(writtenSlots(trace()), QList<int>{});
    }
    EXPECT_FALSE(QFile::exists(path("partial.ini")));
    EXPECT_TRUE(test::folderEntries(path("home/Ondrix-40/snapshots")).isEmpty());
}

// The controller closes the connection in the middle of slot 1's writes.
TEST_F(HostileCliTest, ADownloadCutOffNamesTheSlotItWasWritingAndThoseItDidNotWrite)
{
    // Connecting takes no Modbus request; slot 0 of the demo station takes 12 writes.
    SimProcess sim({"--station", exampleStation("demo_station.ini"), "--static", "--drop-after", "15"});
    ASSERT_TRUE(sim.ready()) << sim.readyLine().toStdString();
    const CliRun run = cli(sim, {"download", "--no-snapshot", exampleStation("demo_station.ini")});
    EXPECT_EQ(run.exitCode, 3) << run.err.toStdString();
    const QList<int> sent = writtenSlots(trace());
    ASSERT_FALSE(sent.isEmpty());
    const int cut = sent.last();
    ASSERT_GT(cut, 0) << "the connection closed before the second slot";
    EXPECT_TRUE(run.err.contains(QStringLiteral("the connection closed during the Download, while slot %1 was being "
                                                "written: it may be left pre-operational")
                                     .arg(cut)))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("ondrix40-cli: written: slot 0\n"))) << run.err.toStdString();
    // Every slot of the demo station has writes, the DI module's too.
    QStringList unwritten;
    for (int s = cut + 1; s < 8; ++s)
        unwritten << QString::number(s);
    ASSERT_GE(unwritten.size(), 2);
    const QString last = unwritten.takeLast();
    EXPECT_TRUE(run.errLines().contains(
        QStringLiteral("ondrix40-cli: not written: slots %1 and %2").arg(unwritten.join(QStringLiteral(", ")), last)))
        << run.err.toStdString();
    EXPECT_FALSE(run.err.contains(QLatin1String("Download data to Ondrix-40 finished.")));
}

struct BadFileCase {
    const char *name;
    QList<QStringList> edits; // {section, key, value} in the demo station
    const char *message;      // a line of the refusal
};

// Every value is checked against the module catalog before connecting: a
// refused file names section and key, and nothing is sent (no controller
// listens; a connection attempt would end with 2).
TEST_F(HostileCliTest, AFileWithAValueTheModuleCannotTakeIsRefusedBeforeConnecting)
{
    const BadFileCase cases[] = {
        {"negative channel count",
         {{"Node0_Slot0", "AIChannel", "-1"}},
         "[Node0_Slot0] AIChannel=-1: a Q-5330A2 has 16 AI channels"},
        {"range code that is no number",
         {{"Node0_Slot0", "RangeCode_0", "ZZ"}},
         "[Node0_Slot0] RangeCode_0=ZZ: not a range code in hexadecimal digits"},
        {"range code of another model",
         {{"Node0_Slot1", "RangeCode_3", "40"}},
         "[Node0_Slot1] RangeCode_3=40: not a range of a Q-5350"},
        {"value wider than its field",
         {{"Node0_Slot0", "HighAlarmVal_2", "70000"}},
         "[Node0_Slot0] HighAlarmVal_2=70000: not a whole number from -32768 to 32767"},
        {"module outside the catalog",
         {{"Node0_Slot7", "Module", "Q-9999"}},
         "[Node0_Slot7] Module=Q-9999: not a module of the catalog"},
        {"channel count of another class",
         {{"Node0_Slot5", "AIChannel", "8"}},
         "[Node0_Slot5] AIChannel=8: a Q-5121 has 0 AI channels"},
        {"slot count beyond its field",
         {{"Config0", "TotalSlot", "2147483647"}},
         "no slot to download"},
        {"no slot at all", {{"Config0", "TotalSlot", "0"}}, "no slot to download"},
    };
    const QString port = closedPort();
    ASSERT_FALSE(port.isEmpty());
    for (const BadFileCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = editedStation("demo_station.ini", c.edits);
        const CliRun run =
            runCli({"--modbus-port", port, "--command-port", port, "--trace", trace(), "download", file});
        EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
        EXPECT_TRUE(run.errLines().contains(QStringLiteral("ondrix40-cli: %1: %2").arg(file, c.message)))
            << run.err.toStdString();
        EXPECT_TRUE(run.errLines().contains(QStringLiteral("ondrix40-cli: nothing was sent")));
        EXPECT_FALSE(QFile::exists(trace())) << "it went on to connect";
    }
    // A settings file with the controller's keys and no slot section.
    const QString bare = path("bare.ini");
    ASSERT_TRUE(putFileBytes(bare, "[Config0]\r\nController=Ondrix-77\r\nTotalSlot=8\r\nNetID=1\r\n"));
    const CliRun run = runCli({"--modbus-port", port, "--command-port", port, "download", bare});
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_TRUE(run.errLines().contains(QStringLiteral("ondrix40-cli: %1: no slot to download").arg(bare)))
        << run.err.toStdString();
}

// With the controller's modules read (the Upload before the snapshot), a slot
// of the file made for another module is not written and is named; the
// others are, and the run does not end as a success.
TEST_F(HostileCliTest, ASlotOfTheFileForAnotherModuleIsNotWritten)
{
    SimProcess sim({"--station", exampleStation("small_station.ini"), "--static"});
    ASSERT_TRUE(sim.ready()) << sim.readyLine().toStdString();
    // An 8-channel Q-5330AH takes every value of the Q-5330A in slot 1.
    const QString file = editedStation("small_station.ini", {{"Node0_Slot1", "Module", "Q-5330AH"}});
    const CliRun run = cli(sim, {"download", file});
    EXPECT_EQ(run.exitCode, 3) << run.err.toStdString();
    EXPECT_TRUE(run.errLines().contains(
        QStringLiteral("ondrix40-cli: slot 1 is not written: the file has a Q-5330AH, the controller a Q-5330A")))
        << run.err.toStdString();
    const QList<int> sent = writtenSlots(trace());
    EXPECT_FALSE(sent.contains(1));
    EXPECT_TRUE(sent.contains(0));
    EXPECT_TRUE(sent.contains(3));
}

// An output that can never be saved is found before connecting: the
// controller is not changed and the run ends with 1.
TEST_F(HostileCliTest, SetWithAnOutputThatCannotBeWrittenChangesNothing)
{
    SimProcess sim({"--station", exampleStation("demo_station.ini"), "--static"});
    ASSERT_TRUE(sim.ready()) << sim.readyLine().toStdString();
    ASSERT_TRUE(putFileBytes(path("plain"), "a file, not a folder"));
    ASSERT_TRUE(QDir().mkpath(path("folder")));
    const struct {
        const char *name;
        QString output;
        QString message;
    } cases[] = {
        {"missing folder", path("missing/out.ini"), "the folder " + path("missing") + " does not exist"},
        {"a file as its folder", path("plain/out.ini"), "Not a directory"},
        {"a folder", path("folder"), "it is a folder, not a regular file"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(trace());
        const CliRun run = cli(sim, {"set", "-o", c.output, "0.high-alarm[2]=21.5"});
        EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.output)) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
        EXPECT_FALSE(QFile::exists(trace())) << "it went on to connect";
    }
}

// Snapshots whose names carry a later time (a clock that was ahead, files
// from another computer) do not push out the one just saved: pruning goes by
// modification time, and the Download follows a snapshot that is on disk.
TEST_F(HostileCliTest, TheSnapshotJustSavedIsKeptAmongSnapshotsNamedLater)
{
    SimProcess sim({"--station", exampleStation("demo_station.ini"), "--static"});
    ASSERT_TRUE(sim.ready()) << sim.readyLine().toStdString();
    const QString folder = path("home/Ondrix-40/snapshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QDateTime longAgo = QDateTime::currentDateTime().addDays(-30);
    QStringList future;
    for (int i = 0; i < 100; ++i) {
        const QString name = QDir(folder).filePath(
            QStringLiteral("Ondrix-77_127.0.0.1_2099%1-120000-000.ini").arg(1001 + i, 4, 10, QLatin1Char('0')));
        ASSERT_TRUE(putFileBytes(name, "[Config0]\r\nController=Ondrix-77\r\n"));
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // The first one written is the oldest.
        ASSERT_TRUE(file.setFileTime(longAgo.addSecs(i), QFileDevice::FileModificationTime));
        future << name;
    }
    const CliRun run = cli(sim, {"set", "0.high-alarm[2]=21.5"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList saved = run.errLines().filter(QStringLiteral("Snapshot saved: "));
    ASSERT_EQ(saved.size(), 1) << run.err.toStdString();
    const QString snapshot = saved[0].mid(qsizetype(QStringLiteral("Snapshot saved: ").size()));
    EXPECT_TRUE(QFileInfo(snapshot).isFile()) << snapshot.toStdString();
    EXPECT_EQ(test::folderEntries(folder).size(), 100);
    EXPECT_FALSE(QFile::exists(future.first())) << "the oldest by modification time stays";
    EXPECT_TRUE(QFile::exists(future.last()));
    EXPECT_EQ(writtenSlots(trace()).value(0, -1), 0);
}

// A trace that could not be written whole (the file size limit fails writes
// as a full disk does) ends the run with 3 and the system's error.
TEST_F(HostileCliTest, ATraceThatCouldNotBeWrittenEndsWithThreeAndTheSystemsError)
{
    SimProcess sim({"--station", exampleStation("demo_station.ini"), "--static"});
    ASSERT_TRUE(sim.ready()) << sim.readyLine().toStdString();
    const CliRun run = cli(sim, {"upload", "-o", path("station.ini")}, [] { test::FileSizeLimit::applyInChild(4096); });
    EXPECT_EQ(run.exitCode, 3) << run.err.toStdString();
    EXPECT_TRUE(run.errLines().contains(QStringLiteral("ondrix40-cli: the trace file is incomplete: File too large")))
        << run.err.toStdString();
}

// A FIFO (or anything else but a regular file) as the trace is refused before
// anything is opened or connected; nothing blocks.
TEST_F(HostileCliTest, ATraceThatIsNoRegularFileIsRefusedWithoutBlocking)
{
    const QString port = closedPort();
    ASSERT_FALSE(port.isEmpty());
    const QString fifo = path("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkpath(path("folder")));
    const struct {
        QString trace;
        const char *message;
    } cases[] = {
        {fifo, "it is a FIFO, not a regular file"},
        {path("folder"), "it is a folder, not a regular file"},
        {QStringLiteral("/dev/null"), "it is a device, not a regular file"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.trace.toStdString());
        const CliRun run = runCli({"--modbus-port", port, "--command-port", port, "--trace", c.trace, "info"}, 10000);
        EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("cannot open the trace file %1: %2").arg(c.trace, c.message)))
            << run.err.toStdString();
    }
}

// The user's own control characters come back escaped, as a controller's do.
TEST_F(HostileCliTest, SetEscapesTheControlCharactersOfTheUsersText)
{
    SimProcess sim({"--station", exampleStation("demo_station.ini"), "--static"});
    ASSERT_TRUE(sim.ready()) << sim.readyLine().toStdString();
    for (const QString &assignment : {QStringLiteral("0.high-alarm[2]=2\x1b[2J1"), QStringLiteral("0.hi\x1b]0;x\x07gh=1")}) {
        SCOPED_TRACE(assignment.toStdString());
        const CliRun run = cli(sim, {"set", assignment});
        EXPECT_NE(run.exitCode, 0);
        EXPECT_FALSE(run.err.contains(QChar(0x1B))) << run.err.toStdString();
        EXPECT_FALSE(run.err.contains(QChar(0x07)));
        EXPECT_TRUE(run.err.contains(QLatin1String("\\x1B"))) << run.err.toStdString();
        EXPECT_EQ(writtenSlots(trace()), QList<int>{});
    }
}

} // namespace
} // namespace ondrix::systest
