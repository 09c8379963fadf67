// Reviewing and undoing changes from the command line: diff, set --dry-run
// and the snapshots a Download leaves, against the simulator program.
#include "programs.h"

#include "support/file_faults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

const QString kHeader = QStringLiteral("Slot\tModule\tChannel\tField\tOld\tNew\tCommand");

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
    CliRun cli(const QStringList &command, const std::function<void()> &childSetup = {})
    {
        return runCli(sim.portOptions() + command, 60000, childSetup, path("home"));
    }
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
    EXPECT_EQ(dry.out, kHeader + QStringLiteral("\n0\tQ-5330A2\t2\tHigh Alarm\t22.0 mA\t21.5 mA\t66\n"));
    EXPECT_FALSE(dry.err.contains(QLatin1String("NMT to PreOp-Mode"))) << dry.err.toStdString();
    EXPECT_EQ(cli({"diff", path("before.ini")}).exitCode, 0) << "the dry run changed the controller";

    const CliRun set = cli({"set", "0.high-alarm[2]=21.5"});
    ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();
    const CliRun differs = cli({"diff", path("before.ini")});
    EXPECT_EQ(differs.exitCode, 4) << differs.err.toStdString();
    // The controller has the new value, the file the old one.
    EXPECT_EQ(differs.out, kHeader + QStringLiteral("\n0\tQ-5330A2\t2\tHigh Alarm\t21.5 mA\t22.0 mA\t66\n"));
}

TEST_F(ChangeReviewSystemTest, DiffOfAFileThatIsNoSettingsFileIsAUsageError)
{
    ASSERT_TRUE(putFileBytes(path("junk.ini"), "not a station\n"));
    const CliRun run = cli({"diff", path("junk.ini")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.isEmpty());
}

TEST_F(ChangeReviewSystemTest, DownloadKeepsTheStationAsUploadedBeforeIt)
{
    ASSERT_EQ(cli({"upload", "-o", path("before.ini")}).exitCode, 0);
    QString text = QString::fromUtf8(fileBytes(path("before.ini")));
    ASSERT_TRUE(setIniKey(text, QStringLiteral("Node0_Slot0"), QStringLiteral("HighAlarmVal_2"),
                          QStringLiteral("10938")));
    ASSERT_TRUE(putFileBytes(path("edited.ini"), text.toUtf8()));

    const CliRun download = cli({"download", path("edited.ini")});
    ASSERT_EQ(download.exitCode, 0) << download.err.toStdString();
    const QStringList saved = download.errLines().filter(QStringLiteral("Snapshot saved: "));
    ASSERT_EQ(saved.size(), 1) << download.err.toStdString();
    const QString snapshot = saved[0].mid(qsizetype(std::strlen("Snapshot saved: ")));
    EXPECT_EQ(QFileInfo(snapshot).absolutePath(), QFileInfo(snapshotFolder()).absoluteFilePath());
    EXPECT_EQ(snapshots().size(), 1);
    // The snapshot is the station before the Download, as an upload saves it.
    EXPECT_EQ(readIni(snapshot), readIni(path("before.ini")));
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
    ASSERT_TRUE(QFile::setPermissions(snapshotFolder(), QFile::ReadOwner | QFile::ExeOwner));
    // Root writes into a read-only folder: the disk is made full instead.
    const bool root = ::geteuid() == 0;
    const auto fullDisk = [root] {
        if (root)
            test::FileSizeLimit::applyInChild(0);
    };

    for (const QStringList &command :
         {QStringList{"download", path("edited.ini")}, QStringList{"set", "0.low-alarm[0]=4.0"}}) {
        SCOPED_TRACE(command.join(QLatin1Char(' ')).toStdString());
        const CliRun run = cli(command, fullDisk);
        EXPECT_EQ(run.exitCode, 3) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QLatin1String("the snapshot could not be saved, so nothing was sent")))
            << run.err.toStdString();
        EXPECT_FALSE(run.err.contains(QLatin1String("NMT to PreOp-Mode"))) << run.err.toStdString();
        EXPECT_EQ(cli({"diff", path("before.ini")}).exitCode, 0) << "something was downloaded";
    }
    EXPECT_TRUE(snapshots().isEmpty());

    // Told to go without one, it downloads.
    const CliRun forced = cli({"download", "--no-snapshot", path("edited.ini")}, fullDisk);
    EXPECT_EQ(forced.exitCode, 0) << forced.err.toStdString();
    EXPECT_EQ(cli({"diff", path("edited.ini")}).exitCode, 0);
    QFile::setPermissions(snapshotFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace
} // namespace ondrix::systest
