/*
 * Checks writeFileSafely and its two checks before a save, saveTargetProblem and
 * unsafeSaveTargetReason, on files in a fresh temporary folder. A save replaces or creates a
 * regular file, keeps its permission bits, writes through a symbolic link to the file behind it,
 * and leaves no other file in the folder. Anything that is not a regular file is refused with a
 * sentence that starts "Cannot save to" and names its kind, and unsafeSaveTargetReason returns
 * that same sentence. Writes that fail part-way, under a size limit or on a full small disk,
 * report the system's error and leave the old bytes.
 */
#include "settings/safe_file_writer.h"

#include "qstring_printer.h"
#include "support/file_faults.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <sys/stat.h>

namespace ondrix
{
namespace
{

using test::fileBytes;
using test::folderEntries;
using test::putFileBytes;

// Each test gets its own QTemporaryDir, so folder listings hold only the files that test made.
class SafeFileWriterTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const char *name) const { return dir.filePath(QLatin1String(name)); }

    QTemporaryDir dir;
};

TEST_F(SafeFileWriterTest, ReplacesOrCreatesTheFileAndLeavesNothingElse)
{
    const QString existing = path("station.ini");
    // The old file is far longer than the new text, so any old byte left at the end would show up
    // in the comparison.
    ASSERT_TRUE(putFileBytes(existing, QByteArray(50000, 'o')));
    ASSERT_TRUE(writeFileSafely(existing, "new\r\n").ok);
    EXPECT_EQ(fileBytes(existing), QByteArray("new\r\n"));

    // Empty content still creates an empty regular file.
    ASSERT_TRUE(writeFileSafely(path("fresh.txt"), "").ok);
    EXPECT_TRUE(QFileInfo(path("fresh.txt")).isFile());
    // Only the two saved files are listed, so no temporary file is left behind.
    EXPECT_EQ(folderEntries(dir.path()), (QStringList{"fresh.txt", "station.ini"}));
}

TEST_F(SafeFileWriterTest, KeepsThePermissionsOfTheReplacedFile)
{
    const QString file = path("summary.txt");
    ASSERT_TRUE(putFileBytes(file, "old"));
    // Mode 0640 differs from what a newly created file would usually get, so keeping it shows that
    // the mode was carried over.
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0640), 0);
    ASSERT_TRUE(writeFileSafely(file, "new").ok);
    struct stat status {
    };
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &status), 0);
    // The 07777 mask drops the file-type bits and keeps the permission bits together with the
    // setuid, setgid and sticky bits.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

// Saving through a link replaces the file it points to; the link stays.
TEST_F(SafeFileWriterTest, FollowsALinkToARegularFile)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("real")));
    const QString target = path("real/station.ini");
    ASSERT_TRUE(putFileBytes(target, "old"));
    // QFile::link makes link.ini a symbolic link to real/station.ini.
    ASSERT_TRUE(QFile::link(target, path("link.ini")));
    ASSERT_TRUE(writeFileSafely(path("link.ini"), "new").ok);
    EXPECT_TRUE(QFileInfo(path("link.ini")).isSymLink());
    EXPECT_EQ(fileBytes(target), QByteArray("new"));
    // The target's folder still holds only the target, so nothing is left behind next to the real
    // file.
    EXPECT_EQ(folderEntries(path("real")), QStringList{"station.ini"});
}

// Renaming a new file over a device or a FIFO would destroy it (a device node
// as root): anything but a regular file is refused, also behind a link.
TEST_F(SafeFileWriterTest, RefusesEverythingButARegularFile)
{
    const QString fifo = path("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(fifo, path("link-to-fifo")));
    // This link points at a name that does not exist.
    ASSERT_TRUE(QFile::link(path("nowhere"), path("link-to-nothing")));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    // Making a device node can fail without root; haveDevice decides whether the device cases run.
    const bool haveDevice = test::makeNullDevice(path("device"));
    if (haveDevice) {
        ASSERT_TRUE(QFile::link(path("device"), path("link-to-device")));
    }

    const struct {
        const char *name;
        const char *kind;
        bool needsDevice;
    } cases[] = {
        {"fifo", "it is a FIFO, not a regular file", false},
        {"link-to-fifo", "it is a FIFO, not a regular file", false},
        {"link-to-nothing", "it is a symbolic link to a missing file", false},
        {"folder", "it is a folder, not a regular file", false},
        {"device", "it is a device, not a regular file", true},
        {"link-to-device", "it is a device, not a regular file", true},
    };
    // A listing taken before the refused saves is compared after them: a refused save adds and
    // removes nothing.
    const QStringList before = folderEntries(dir.path());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsDevice && !haveDevice)
            continue; // creating a device node needs root
        const FileWriteResult result = writeFileSafely(path(c.name), "data");
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.errorText.startsWith(QStringLiteral("Cannot save to ") + path(c.name)))
            << result.errorText.toStdString();
        EXPECT_TRUE(result.errorText.contains(QLatin1String(c.kind))) << result.errorText.toStdString();
        // The check before a save gives word for word the sentence the refused save reports, so
        // both tell the user the same thing.
        EXPECT_EQ(unsafeSaveTargetReason(path(c.name)), result.errorText);
    }
    EXPECT_EQ(folderEntries(dir.path()), before);
    EXPECT_TRUE(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile());
    if (haveDevice) {
        struct stat status {
        };
        ASSERT_EQ(::stat(QFile::encodeName(path("device")).constData(), &status), 0);
        // The device is still a character device: the refused save did not replace it.
        EXPECT_TRUE(S_ISCHR(status.st_mode));
    }
    // A name that does not exist yet is not unsafe: the reason is empty.
    EXPECT_TRUE(unsafeSaveTargetReason(path("new-file")).isEmpty());
}

// The check before a save: what writeFileSafely refuses, and a folder that
// could not take the file, so that a program can refuse before it does
// anything else.
TEST_F(SafeFileWriterTest, TellsASaveThatCannotSucceedBeforeItIsTried)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo")).constData(), 0600), 0);
    ASSERT_TRUE(putFileBytes(path("plain"), "a file"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    const struct {
        const char *name;
        QString problem;
    } cases[] = {
        {"fifo", unsafeSaveTargetReason(path("fifo"))},
        {"folder", unsafeSaveTargetReason(path("folder"))},
        {"missing/out.ini",
         QStringLiteral("Cannot save to %1: the folder %2 does not exist; nothing was written.")
             .arg(path("missing/out.ini"), path("missing"))},
        {"plain/out.ini", QStringLiteral("Cannot save to %1: %2; nothing was written.")
                              .arg(path("plain/out.ini"), qt_error_string(ENOTDIR))},
        {"plain", {}},
        {"new.ini", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(saveTargetProblem(path(c.name)), c.problem);
    }
    // An empty path counts as a problem.
    EXPECT_FALSE(saveTargetProblem(QString()).isEmpty());
    EXPECT_FALSE(unsafeSaveTargetReason(path("fifo")).isEmpty());
}

TEST_F(SafeFileWriterTest, AFolderThatCannotTakeTheFileGivesTheSystemsError)
{
    // At save time a missing folder is reported as "Cannot create" with the system's ENOENT text,
    // not with the sentence of the earlier check.
    const FileWriteResult result = writeFileSafely(path("missing/station.ini"), "data");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(
        result.errorText,
        QStringLiteral("Cannot create %1: %2").arg(path("missing/station.ini"), qt_error_string(ENOENT)));
    EXPECT_FALSE(writeFileSafely(QString(), "data").ok);
}

// A write that fails part-way (here: past the file size limit, which fails as
// a full disk does, also for a file small enough to be buffered) leaves the
// old file byte for byte and says why.
TEST_F(SafeFileWriterTest, AFailedWriteKeepsTheOldFileByteForByte)
{
    const QString file = path("station.ini");
    const QByteArray old = "[Config0]\r\nController=Ondrix-77\r\n";
    ASSERT_TRUE(putFileBytes(file, old));
    FileWriteResult result;
    {
        // The size limit holds only inside this block, so the checks after it run without it.
        test::FileSizeLimit limit(1024);
        ASSERT_TRUE(limit.active());
        // 5000 bytes is past the 1024-byte limit, so the write fails with EFBIG.
        result = writeFileSafely(file, QByteArray(5000, 'n'));
    }
    EXPECT_FALSE(result.ok);
    // A failure while writing is reported as "Cannot write", not "Cannot create".
    EXPECT_EQ(result.errorText, QStringLiteral("Cannot write %1: %2").arg(file, qt_error_string(EFBIG)));
    EXPECT_EQ(fileBytes(file), old);
    // The failed write leaves no temporary file in the folder.
    EXPECT_EQ(folderEntries(dir.path()), QStringList{"station.ini"});
}

// This suite has no fixture: the small disk is its own folder.
TEST(SafeFileWriterOnAFullDisk, AFailedSaveKeepsTheOldFileAndTheNextOneSucceeds)
{
    const test::SmallDisk disk;
    // Mounting needs rights the test may not have, so without them the test is skipped, not
    // failed.
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a small tmpfs is not allowed here";
    const QString file = disk.filePath(QStringLiteral("station.ini"));
    const QByteArray old(1000, 'o');
    ASSERT_TRUE(putFileBytes(file, old));
    // After the disk is filled, the old 1000 bytes are still there, but the 8000 new bytes cannot
    // be written.
    ASSERT_TRUE(disk.fill(QStringLiteral("filler")));

    const FileWriteResult result = writeFileSafely(file, QByteArray(8000, 'n'));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.errorText, QStringLiteral("Cannot write %1: %2").arg(file, qt_error_string(ENOSPC)));
    EXPECT_EQ(fileBytes(file), old);
    // Only the filler and the old file remain: nothing from the failed save is left taking space.
    EXPECT_EQ(folderEntries(QFileInfo(file).path()), (QStringList{"filler", "station.ini"}));

    // Once space is freed, the same save succeeds: the failed save left nothing that stands in the
    // way of the next one.
    ASSERT_TRUE(QFile::remove(disk.filePath(QStringLiteral("filler"))));
    EXPECT_TRUE(writeFileSafely(file, QByteArray(8000, 'n')).ok);
    EXPECT_EQ(fileBytes(file), QByteArray(8000, 'n'));
}

} // namespace
} // namespace ondrix
