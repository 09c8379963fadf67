// Reviewing and undoing changes from the command line: diff, set --dry-run
// and the snapshots a Download leaves, against the simulator program.
#include "programs.h"

#include "support/file_faults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

#include <unistd.h>

namespace ondrix::systest
{
namespace
{

using test::fileBytes;
using test::putFileBytes;

// The first line of every diff and set --dry-run output; a run that finds nothing to change prints
// this line and a newline alone. Old is the controller's value, New the value the file or
// assignment brings.
const QString kHeader = QStringLiteral("Slot\tModule\tChannel\tField\tOld\tNew\tCommand");

// Each test gets its own folder and a simulator serving the demo station with --static; SetUp
// stops the test if either is missing, printing the simulator's ready line.
class ChangeReviewSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(sim.ready()) << sim.readyLine().toStdString();
    }
    QString path(const char *name) const { return dir.filePath(QLatin1String(name)); }
    QString snapshotFolder() const { return path("home/Ondrix-40/snapshots"); }
    // Every run gets the simulator's ports before the command, a 60 s limit, and path("home") as
    // the last argument of runCli, under which the tool's snapshots land in snapshotFolder();
    // childSetup, if given, is passed on for the child process.
    CliRun cli(const QStringList &command, const std::function<void()> &childSetup = {})
    {
        return runCli(sim.portOptions() + command, 60000, childSetup, path("home"));
    }
    // Only the .ini files in the snapshot folder; a folder not yet made gives an empty list.
    QStringList snapshots() const
    {
        return QDir(snapshotFolder()).entryList({QStringLiteral("*.ini")}, QDir::Files);
    }

    QTemporaryDir dir;
    SimProcess sim{{"--station", exampleStation("demo_station.ini"), "--static"}};
};

TEST_F(ChangeReviewSystemTest, DiffFindsNothingInTheFileJustUploadedAndOneRowAfterASet)
{
    ASSERT_EQ(cli({"upload", "-o", path("before.ini")}).exitCode, 0);
    const CliRun same = cli({"diff", path("before.ini")});
    EXPECT_EQ(same.exitCode, 0) << same.err.toStdString();
    EXPECT_EQ(same.out, kHeader + QLatin1Char('\n'));

    // A dry run lists what set would send and sends nothing.
    const CliRun dry = cli({"set", "--dry-run", "0.high-alarm[2]=21.5"});
    EXPECT_EQ(dry.exitCode, 0) << dry.err.toStdString();
    // The row is slot 0, its module, channel 2, the field, the controller's 22.0 mA, the requested
    // 21.5 mA and 66 in the Command column.
    EXPECT_EQ(dry.out, kHeader + QStringLiteral("\n0\tQ-5330A2\t2\tHigh Alarm\t22.0 mA\t21.5 mA\t66\n"));
    EXPECT_FALSE(dry.err.contains(QLatin1String("NMT to PreOp-Mode"))) << dry.err.toStdString();
    // Exit 0 from the same diff shows the controller still holds every value of before.ini.
    EXPECT_EQ(cli({"diff", path("before.ini")}).exitCode, 0) << "the dry run changed the controller";

    const CliRun set = cli({"set", "0.high-alarm[2]=21.5"});
    ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();
    const CliRun differs = cli({"diff", path("before.ini")});
    // Exit 4 is how diff reports that at least one row differs.
    EXPECT_EQ(differs.exitCode, 4) << differs.err.toStdString();
    // The controller has the new value, the file the old one.
    EXPECT_EQ(differs.out, kHeader + QStringLiteral("\n0\tQ-5330A2\t2\tHigh Alarm\t21.5 mA\t22.0 mA\t66\n"));
}

TEST_F(ChangeReviewSystemTest, DiffOfAFileThatIsNoSettingsFileIsAUsageError)
{
    // Text without the settings layout; diff refuses it with exit 1 and prints not even the
    // header.
    ASSERT_TRUE(putFileBytes(path("junk.ini"), "not a station\n"));
    const CliRun run = cli({"diff", path("junk.ini")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.isEmpty());
}

TEST_F(ChangeReviewSystemTest, DownloadKeepsTheStationAsUploadedBeforeIt)
{
    ASSERT_EQ(cli({"upload", "-o", path("before.ini")}).exitCode, 0);
    QString text = QString::fromUtf8(fileBytes(path("before.ini")));
    // One changed key in slot 0 makes edited.ini differ from the controller.
    ASSERT_TRUE(setIniKey(text, QStringLiteral("Node0_Slot0"), QStringLiteral("HighAlarmVal_2"),
                          QStringLiteral("10938")));
    ASSERT_TRUE(putFileBytes(path("edited.ini"), text.toUtf8()));

    const CliRun download = cli({"download", path("edited.ini")});
    ASSERT_EQ(download.exitCode, 0) << download.err.toStdString();
    // Exactly one status line names the snapshot; its path is the rest of that line after the
    // prefix.
    const QStringList saved = download.errLines().filter(QStringLiteral("Snapshot saved: "));
    ASSERT_EQ(saved.size(), 1) << download.err.toStdString();
    const QString snapshot = saved[0].mid(qsizetype(std::strlen("Snapshot saved: ")));
    EXPECT_EQ(QFileInfo(snapshot).absolutePath(), QFileInfo(snapshotFolder()).absoluteFilePath());
    EXPECT_EQ(snapshots().size(), 1);
    // The snapshot is the station before the Download, as an upload saves it.
    EXPECT_EQ(readIni(snapshot), readIni(path("before.ini")));
    // Equal both key by key and byte by byte, so a snapshot can serve as an uploaded file.
    EXPECT_EQ(fileBytes(snapshot), fileBytes(path("before.ini")));

    // Restoring it is a Download of the snapshot.
    EXPECT_EQ(cli({"diff", snapshot}).exitCode, 4);
    ASSERT_EQ(cli({"download", "--no-snapshot", snapshot}).exitCode, 0);
    EXPECT_EQ(cli({"diff", path("before.ini")}).exitCode, 0);
    EXPECT_EQ(snapshots().size(), 1) << "--no-snapshot saved one";
}

TEST_F(ChangeReviewSystemTest, ASnapshotThatCannotBeSavedStopsTheDownloadBeforeAnythingIsSent)
{
    ASSERT_EQ(cli({"upload", "-o", path("before.ini")}).exitCode, 0);
    QString text = QString::fromUtf8(fileBytes(path("before.ini")));
    ASSERT_TRUE(
        setIniKey(text, QStringLiteral("Node0_Slot0"), QStringLiteral("LowAlarmVal_0"), QStringLiteral("0")));
    ASSERT_TRUE(putFileBytes(path("edited.ini"), text.toUtf8()));

    ASSERT_TRUE(QDir().mkpath(snapshotFolder()));
    // The owner may read and enter the folder but not write in it, so a tool run by a normal user
    // cannot create the snapshot.
    ASSERT_TRUE(QFile::setPermissions(snapshotFolder(), QFile::ReadOwner | QFile::ExeOwner));
    // Root writes into a read-only folder: the disk is made full instead.
    const bool root = ::geteuid() == 0;
    // Root is not held back by the folder's permissions, so each child run gets a file size limit
    // of 0 and any write of the snapshot fails with EFBIG; for other users the lambda does
    // nothing.
    const auto fullDisk = [root] {
        if (root)
            test::FileSizeLimit::applyInChild(0);
    };

    // Both download and set save a snapshot before sending; each is checked to exit 3, name the
    // reason and leave the controller as before.ini.
    for (const QStringList &command :
         {QStringList{"download", path("edited.ini")}, QStringList{"set", "0.low-alarm[0]=4.0"}}) {
        SCOPED_TRACE(command.join(QLatin1Char(' ')).toStdString());
        const CliRun run = cli(command, fullDisk);
        EXPECT_EQ(run.exitCode, 3) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QLatin1String("the snapshot could not be saved, so nothing was sent")))
            << run.err.toStdString();
        // The same check the dry run above uses to show that nothing was sent.
        EXPECT_FALSE(run.err.contains(QLatin1String("NMT to PreOp-Mode"))) << run.err.toStdString();
        EXPECT_EQ(cli({"diff", path("before.ini")}).exitCode, 0) << "something was downloaded";
    }
    EXPECT_TRUE(snapshots().isEmpty());

    // Told to go without one, it downloads.
    const CliRun forced = cli({"download", "--no-snapshot", path("edited.ini")}, fullDisk);
    EXPECT_EQ(forced.exitCode, 0) << forced.err.toStdString();
    // Exit 0 against edited.ini proves the edit reached the controller.
    EXPECT_EQ(cli({"diff", path("edited.ini")}).exitCode, 0);
    // Write permission is given back so the temporary folder and its contents can be removed when
    // the test ends.
    QFile::setPermissions(snapshotFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The demo station turned into one whose alarms are on, with a Q-5350 on a
// controller that sends it its filter values and raw values beyond their
// range's limits on channels nobody touches.
QString alarmStationText()
{
    QString text = QString::fromUtf8(fileBytes(exampleStation("demo_station.ini")));
    // A key that cannot be set fails the test, naming section and key, but the rest of the text is
    // still built.
    const auto set = [&text](const char *section, const char *key, const char *value) {
        EXPECT_TRUE(setIniKey(text, QLatin1String(section), QLatin1String(key), QLatin1String(value)))
            << section << "/" << key;
    };
    set("Config0", "MCU Version", "301");
    set("Node0_Slot0", "AlarmMode", "40965");
    set("Node0_Slot0", "HighAlarmVal_9", "32767");
    set("Node0_Slot0", "LowAlarmVal_10", "-32768");
    set("Node0_Slot1", "AlarmMode", "255");
    set("Node0_Slot2", "AlarmMode", "6");
    // The three keys go in just before the [Node0_Slot2] header, so they end the section above it,
    // with the file's CRLF line ends.
    text.replace(QStringLiteral("[Node0_Slot2]"),
                 QStringLiteral("AIDigitalFilterMode=1\r\nAIFilterAux=7\r\nTransformerSetting=60\r\n[Node0_Slot2]"));
    return text;
}

// Slot numbers of the rows of diff or dry-run output: the header line is skipped and each row
// gives its first tab-separated field, so "0\tQ-5330A2\t2..." adds 0; a header alone gives an
// empty set.
QSet<int> slotsOfRows(const QString &out)
{
    QSet<int> found;
    const QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (qsizetype i = 1; i < lines.size(); ++i)
        found.insert(lines[i].section(QLatin1Char('\t'), 0, 0).toInt());
    return found;
}

// Slots named in the "Write IOM n " status lines of stderr, OK or Error alike; the pattern takes a
// single digit, so "Write IOM 7 configuration OK!" adds 7.
QSet<int> slotsWritten(const QString &err)
{
    QSet<int> found;
    static const QRegularExpression written(QStringLiteral("^Write IOM (\\d) "),
                                            QRegularExpression::MultilineOption);
    for (auto it = written.globalMatch(err); it.hasNext();)
        found.insert(it.next().captured(1).toInt());
    return found;
}

// Tests here start their own simulator, each with the station it needs, and share only the
// temporary folder.
class RoundTripSystemTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const char *name) const { return dir.filePath(QLatin1String(name)); }
    CliRun cli(SimProcess &sim, const QStringList &command)
    {
        return runCli(sim.portOptions() + command, 60000, {}, path("home"));
    }
    QTemporaryDir dir;
};

// Upload, save and Download the file again: the controller ends as it was,
// alarms, filter values and out-of-range raw values included.
TEST_F(RoundTripSystemTest, ADownloadOfTheUploadedFileWritesBackWhatWasRead)
{
    ASSERT_TRUE(putFileBytes(path("alarms.ini"), alarmStationText().toUtf8()));
    // The plain demo station and the alarm variant each get a fresh simulator, so the second
    // starts from its own file.
    for (const QString &station : {exampleStation("demo_station.ini"), path("alarms.ini")}) {
        SCOPED_TRACE(station.toStdString());
        SimProcess sim{{"--station", station, "--static"}};
        ASSERT_TRUE(sim.ready()) << sim.readyLine().toStdString();
        ASSERT_EQ(cli(sim, {"upload", "-o", path("read.ini")}).exitCode, 0);
        const CliRun download = cli(sim, {"download", "--no-snapshot", path("read.ini")});
        ASSERT_EQ(download.exitCode, 0) << download.err.toStdString();
        // The controller's own station is what it still holds.
        const CliRun diff = cli(sim, {"diff", station});
        EXPECT_EQ(diff.exitCode, 0) << diff.out.toStdString();
        EXPECT_EQ(diff.out, kHeader + QLatin1Char('\n'));
        ASSERT_EQ(cli(sim, {"upload", "-o", path("again.ini")}).exitCode, 0);
        // A second upload after the Download gives the same bytes as the first, so nothing read
        // was lost or changed on the way back.
        EXPECT_EQ(fileBytes(path("again.ini")), fileBytes(path("read.ini")));
    }
}

// A file of an older version has no "AlarmMode" for the inputs: diff names
// every alarm a Download of it would switch off.
TEST_F(RoundTripSystemTest, AnOlderFileWithoutAlarmModesShowsTheAlarmsItSwitchesOff)
{
    ASSERT_TRUE(putFileBytes(path("alarms.ini"), alarmStationText().toUtf8()));
    SimProcess sim{{"--station", path("alarms.ini"), "--static"}};
    ASSERT_TRUE(sim.ready()) << sim.readyLine().toStdString();
    ASSERT_EQ(cli(sim, {"upload", "-o", path("read.ini")}).exitCode, 0);
    // Upload writes CRLF line ends, so splitting on them and joining with them below rebuilds the
    // file with only the dropped lines missing.
    QStringList lines = QString::fromUtf8(fileBytes(path("read.ini"))).split(QStringLiteral("\r\n"));
    QString section;
    QStringList older;
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1Char('[')))
            section = line;
        // Only slots 0 and 2 are the inputs whose AlarmMode the older file lacks; slot 1 keeps its
        // AlarmMode line.
        const bool input = section == QLatin1String("[Node0_Slot0]") || section == QLatin1String("[Node0_Slot2]");
        if (!(input && line.startsWith(QLatin1String("AlarmMode="))))
            older << line;
    }
    // Exactly two lines went, one AlarmMode per input section.
    ASSERT_EQ(older.size(), lines.size() - 2);
    ASSERT_TRUE(putFileBytes(path("older.ini"), older.join(QStringLiteral("\r\n")).toUtf8()));
    // Slot 0: channels 0, 2, 13, 15 (40965); slot 2: channels 1, 2 (6).
    const CliRun diff = cli(sim, {"diff", path("older.ini")});
    EXPECT_EQ(diff.exitCode, 4);
    QStringList expected = {kHeader};
    for (int ch : {0, 2, 13, 15})
        expected << QStringLiteral("0\tQ-5330A2\t%1\tAlarm Mode\tEnable\tDisable\t67").arg(ch);
    for (int ch : {1, 2})
        expected << QStringLiteral("2\tQ-5310\t%1\tAlarm Mode\tEnable\tDisable\t67").arg(ch);
    EXPECT_EQ(diff.out, expected.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

// `set --dry-run X` lists a slot exactly when `set X` writes it.
TEST_F(RoundTripSystemTest, ADryRunListsTheSlotsTheSetWrites)
{
    ASSERT_TRUE(putFileBytes(path("alarms.ini"), alarmStationText().toUtf8()));
    const struct {
        const char *name;
        QStringList assignments;
        QSet<int> written;
    } cases[] = {
        {"no-op", {"0.high-alarm[2]=22.0"}, {}},
        {"one alarm", {"0.high-alarm[2]=21.5"}, {0}},
        {"the range a channel has", {"3.range[0]=+4.0 To +20.0 mA"}, {}},
        {"a channel's break-line", {"3.channel-break-line[1]=Disable"}, {3}},
        {"a slot's break-line and a TC alarm", {"2.break-line=ON", "1.alarm-mode[0]=Disable"}, {1, 2}},
    };
    // A new simulator per case, so the set of one case does not change what the next starts from.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SimProcess sim{{"--station", path("alarms.ini"), "--static"}};
        ASSERT_TRUE(sim.ready()) << sim.readyLine().toStdString();
        const CliRun dry = cli(sim, QStringList{"set", "--dry-run"} + c.assignments);
        ASSERT_EQ(dry.exitCode, 0) << dry.err.toStdString();
        const CliRun set = cli(sim, QStringList{"set", "--no-snapshot"} + c.assignments);
        ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();
        // The dry run must list exactly the slots the real set then writes, and those must match
        // the case's expected slots.
        EXPECT_EQ(slotsOfRows(dry.out), slotsWritten(set.err)) << dry.out.toStdString() << set.err.toStdString();
        EXPECT_EQ(slotsWritten(set.err), c.written) << set.err.toStdString();
    }
}


// A controller that expects another module in slot 3 than the one inserted:
// the Upload leaves that slot pending, so a Download writes it in full. The
// round trip still writes back what was read, and `set --dry-run` of a no-op
// elsewhere lists slot 3 because `set` writes it.
TEST_F(RoundTripSystemTest, ASlotWhoseExpectedModuleDiffersIsListedAndWrittenAlike)
{
    ASSERT_TRUE(putFileBytes(path("alarms.ini"), alarmStationText().toUtf8()));
    const QStringList options = {"--station", path("alarms.ini"), "--static", "--predefined", "3=Q-5420U"};
    {
        SimProcess sim{options};
        ASSERT_TRUE(sim.ready()) << sim.readyLine().toStdString();
        ASSERT_EQ(cli(sim, {"upload", "-o", path("read.ini")}).exitCode, 0);
        const CliRun download = cli(sim, {"download", "--no-snapshot", path("read.ini")});
        ASSERT_EQ(download.exitCode, 0) << download.err.toStdString();
        ASSERT_EQ(cli(sim, {"upload", "-o", path("again.ini")}).exitCode, 0);
        EXPECT_EQ(fileBytes(path("again.ini")), fileBytes(path("read.ini")));
    }
    SimProcess sim{options};
    ASSERT_TRUE(sim.ready()) << sim.readyLine().toStdString();
    const QStringList noOp = {"0.high-alarm[2]=22.0"};
    const CliRun dry = cli(sim, QStringList{"set", "--dry-run"} + noOp);
    ASSERT_EQ(dry.exitCode, 0) << dry.err.toStdString();
    const CliRun set = cli(sim, QStringList{"set", "--no-snapshot"} + noOp);
    ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();
    // The no-op on slot 0 writes nothing there, yet slot 3 is listed and written because its
    // module differs from the expected one.
    EXPECT_EQ(slotsOfRows(dry.out), QSet<int>{3}) << dry.out.toStdString();
    EXPECT_EQ(slotsWritten(set.err), QSet<int>{3}) << set.err.toStdString();
}

} // namespace
} // namespace ondrix::systest
