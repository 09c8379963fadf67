/*
 * Tests SnapshotStore, which writes a station's real configuration into a folder as a settings
 * file and prunes that folder. Each test gets a fresh temporary directory from the fixture and
 * points the store at a subfolder inside it. save takes the record, a fallback host address and a
 * time, and returns a result that converts to bool and carries either a path or an error text.
 * snapshots() lists the files the store keeps, newest first, and the tests compare that list with
 * the paths save returned. Helpers from file_faults read and write raw bytes, list folder entries
 * and cap file sizes.
 */
#include "settings/snapshot_store.h"

#include "example_stations.h"
#include "settings/settings_file.h"

#include "qstring_printer.h"
#include "support/file_faults.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimeZone>

namespace ondrix::test
{
namespace
{

// Fixed UTC time with a millisecond part, so the time part of each expected file name is known in
// advance; the milliseconds appear in the name as well.
const QDateTime kNoon(QDate(2026, 3, 12), QTime(10, 15, 2, 123), QTimeZone::utc());

class SnapshotStoreTest : public ::testing::Test
{
protected:
    // If the temporary directory could not be made, every path below would point nowhere, so the
    // test stops here.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // The store's folder lies two levels below the temporary directory and does not exist yet; the
    // first test shows that save creates it.
    QString folder() const { return dir.filePath(QStringLiteral("Ondrix-40/snapshots")); }

    // QTemporaryDir removes itself and its contents when the fixture is destroyed, so saved files
    // never outlive a test.
    QTemporaryDir dir;
};

TEST_F(SnapshotStoreTest, SavesTheRecordAsASettingsFileNamedByControllerAddressAndTime)
{
    // Starts from a full example record so the byte comparison below covers a whole configuration,
    // then overrides the two fields the file name is built from.
    NodeConfig config = exampleStations().front().station.ConfigReal;
    config.Controller = QStringLiteral("Ondrix40-A");
    config.IPAddress = QStringLiteral("127.0.0.1");
    SnapshotStore store(folder());
    // An empty host argument leaves the record's own IPAddress to name the file.
    const SnapshotResult saved = store.save(config, QString(), kNoon);
    ASSERT_TRUE(saved) << saved.errorText.toStdString();
    // Both sides go through QFileInfo so that a relative form or trailing separator of either path
    // does not affect the comparison.
    EXPECT_EQ(QFileInfo(saved.path).absolutePath(), QFileInfo(folder()).absoluteFilePath());
    // The name joins controller, address and time with underscores and adds .ini.
    EXPECT_EQ(QFileInfo(saved.path).fileName(),
              QStringLiteral("Ondrix40-A_127.0.0.1_20260312-101502-123.ini"));
    // Byte for byte what "Save setting as ..." writes of the same record.
    Station station;
    station.ConfigReal = config;
    // The reference copy goes in the temporary directory itself, outside the snapshot folder, so
    // the listing check on the last line still sees a single snapshot.
    ASSERT_TRUE(SaveSettingsFile(station, 0, dir.filePath(QStringLiteral("saved.ini"))));
    EXPECT_EQ(fileBytes(saved.path), fileBytes(dir.filePath(QStringLiteral("saved.ini"))));
    EXPECT_EQ(store.snapshots(), QStringList{saved.path});
}

TEST_F(SnapshotStoreTest, NamePartsThatAreNoPlainFileNamesAreReplaced)
{
    NodeConfig config;
    // Each row holds a raw controller name, a raw address and the prefix the resulting file name
    // must start with.
    const struct {
        const char *controller;
        const char *address;
        const char *name;
    } cases[] = {
        {"Line 3/Pump\n", "10.0.0.7", "Line-3-Pump_10.0.0.7_"},
        {"..", "", "unknown_unknown_"},
        {"A_b-9", "fe80::1", "A_b-9_fe80--1_"},
    };
    SnapshotStore store(folder());
    for (const auto &c : cases) {
        // All rows share one loop, so the trace names the row that failed.
        SCOPED_TRACE(c.controller);
        config.Controller = QString::fromLatin1(c.controller);
        config.IPAddress = QString::fromLatin1(c.address);
        const SnapshotResult saved = store.save(config, QString(), kNoon);
        ASSERT_TRUE(saved) << saved.errorText.toStdString();
        // Only the prefix is checked, because the time part is the same for every row and the
        // first test already covers it.
        EXPECT_TRUE(QFileInfo(saved.path).fileName().startsWith(QLatin1String(c.name)))
            << saved.path.toStdString();
        // A controller of ".." or one with a slash must not place the file outside the snapshot
        // folder.
        EXPECT_EQ(QFileInfo(saved.path).absolutePath(), QFileInfo(folder()).absoluteFilePath());
    }
    // The address the station was read from names it when the record has none.
    config.Controller = QStringLiteral("Bench");
    config.IPAddress.clear();
    // The host argument names the file only because IPAddress was just cleared.
    const SnapshotResult fromHost = store.save(config, QStringLiteral("127.0.0.1"), kNoon);
    ASSERT_TRUE(fromHost);
    EXPECT_EQ(QFileInfo(fromHost.path).fileName(), QStringLiteral("Bench_127.0.0.1_20260312-101502-123.ini"));
}

TEST_F(SnapshotStoreTest, KeepsTheNewestHundredAndLeavesOtherFilesAlone)
{
    // The folder is made first so that an unrelated .ini file is already there when the store
    // starts pruning.
    ASSERT_TRUE(QDir().mkpath(folder()));
    const QString notes = QDir(folder()).filePath(QStringLiteral("notes.ini"));
    // The store did not write this settings-like file, and it must still exist after the pruning
    // below.
    ASSERT_TRUE(putFileBytes(notes, "[Config0]\n"));
    NodeConfig config;
    config.Controller = QStringLiteral("Bench");
    SnapshotStore store(folder());
    QStringList written;
    // Makes kKept + 3 saves one second apart, three more than the limit. Each path is prepended,
    // so written runs newest first.
    for (int i = 0; i < SnapshotStore::kKept + 3; ++i) {
        const SnapshotResult saved = store.save(config, QString(), kNoon.addSecs(i));
        ASSERT_TRUE(saved) << saved.errorText.toStdString();
        written.prepend(saved.path);
    }
    // Two saves within one millisecond keep both.
    const SnapshotResult twin = store.save(config, QString(), kNoon.addSecs(SnapshotStore::kKept + 2));
    ASSERT_TRUE(twin);
    EXPECT_NE(twin.path, written.front());
    written.prepend(twin.path);

    const QStringList kept = store.snapshots();
    // kKept + 4 files were written in all. The listing must be exactly the newest kKept of them,
    // newest first, so the four oldest are gone.
    EXPECT_EQ(kept, written.mid(0, SnapshotStore::kKept));
    // written.last() is the very first save, which makes it the oldest file.
    EXPECT_FALSE(QFileInfo::exists(written.last()));
    EXPECT_TRUE(QFileInfo::exists(notes));
}

// Snapshots whose names carry a later time (a clock that was ahead, files
// copied from another computer) do not push out the one just saved: the
// files are pruned by modification time, and the new one is always kept.
TEST_F(SnapshotStoreTest, TheSnapshotJustSavedIsKeptAmongOthersNamedLater)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    // The new snapshot gets the real current time as its modification time, not kNoon, so thirty
    // days back ranks every prepared file below it.
    const QDateTime longAgo = QDateTime::currentDateTime().addDays(-30);
    QStringList later;
    for (int i = 0; i < SnapshotStore::kKept; ++i) {
        // The %1 part grows with i, so the order of the names follows i.
        const QString name = QDir(folder()).filePath(
            QStringLiteral("Bench_unknown_2099%1-120000-000.ini").arg(1001 + i, 4, 10, QLatin1Char('0')));
        ASSERT_TRUE(putFileBytes(name, "[Config0]\r\n"));
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Named in time order, written in the opposite one: the first name
        // is the newest file.
        ASSERT_TRUE(file.setFileTime(longAgo.addSecs(SnapshotStore::kKept - i), QFileDevice::FileModificationTime));
        later << name;
    }
    NodeConfig config;
    config.Controller = QStringLiteral("Bench");
    SnapshotStore store(folder());
    // The folder now holds kKept + 1 files, one over the limit.
    const SnapshotResult saved = store.save(config, QString(), kNoon);
    ASSERT_TRUE(saved) << saved.errorText.toStdString();
    EXPECT_TRUE(QFileInfo(saved.path).isFile());
    const QStringList kept = store.snapshots();
    ASSERT_EQ(kept.size(), SnapshotStore::kKept);
    // The new file leads the listing even though its name sorts first, and the rest follow by
    // modification time, which here is the order of their names.
    EXPECT_EQ(kept.front(), saved.path);
    EXPECT_EQ(kept.mid(1), later.mid(0, SnapshotStore::kKept - 1));
    EXPECT_FALSE(QFileInfo::exists(later.last())) << "the oldest file was kept";
}

TEST_F(SnapshotStoreTest, AFolderThatCannotBeMadeOrAFullDiskSaysWhyAndLeavesNoFile)
{
    NodeConfig config;
    // A plain file sits where the parent folder should be, so making blocked/snapshots must fail.
    ASSERT_TRUE(putFileBytes(dir.filePath(QStringLiteral("blocked")), "a file, not a folder"));
    // Called with no time argument, so save has a default for it.
    const SnapshotResult blocked =
        SnapshotStore(dir.filePath(QStringLiteral("blocked/snapshots"))).save(config, QString());
    EXPECT_FALSE(blocked);
    EXPECT_TRUE(blocked.path.isEmpty());
    // The error text names the path that got in the way.
    EXPECT_TRUE(blocked.errorText.contains(QLatin1String("blocked"))) << blocked.errorText.toStdString();

    SnapshotStore store(folder());
    ASSERT_TRUE(QDir().mkpath(folder()));
    // Caps the size of files this process writes at zero bytes while in scope, as a full disk
    // would. The folder already exists, so only the file write fails.
    FileSizeLimit full(0);
    ASSERT_TRUE(full.active());
    const SnapshotResult saved = store.save(config, QString());
    EXPECT_FALSE(saved);
    EXPECT_FALSE(saved.errorText.isEmpty());
    // A failed write must leave no partial or temporary file behind in the folder.
    EXPECT_TRUE(folderEntries(folder()).isEmpty()) << folderEntries(folder()).join(' ').toStdString();
}

TEST_F(SnapshotStoreTest, TheDefaultFolderIsInTheUsersDataFolder)
{
    // The old value is saved so the variable can be put back for later tests; the default folder
    // is read between the two qputenv calls.
    const QByteArray old = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path()));
    const QString folder = SnapshotStore::defaultFolder();
    qputenv("XDG_DATA_HOME", old);
    // The default is the data-home folder followed by the same two-level subfolder the fixture
    // uses.
    EXPECT_EQ(folder, QDir(dir.path()).filePath(QStringLiteral("Ondrix-40/snapshots")));
}

} // namespace
} // namespace ondrix::test
