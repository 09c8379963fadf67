#include "example_stations.h"

#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace ondrix::test {
namespace {

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A save that cannot be written reports why and leaves what was there.
TEST(SettingsFile, FailedSaveReportsAndKeepsTheOldFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const Station station = exampleStations().front().station;
    const struct {
        const char *name;
        QString path;
    } cases[] = {
        {"folder missing", dir.filePath(QStringLiteral("missing/station.ini"))},
        {"path is a folder", dir.path()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const FileWriteResult result = SaveSettingsFile(station, 0, c.path);
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.errorText.isEmpty());
    }
    EXPECT_TRUE(QFileInfo(dir.path()).isDir());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("missing"))));
}

TEST(SettingsFile, SaveReplacesTheWholeFileAndLeavesNoTemporaryFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Ondrix-40_MCU.ini"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(50000, '\x01'));
    }
    const Station station = exampleStations().back().station;
    ASSERT_TRUE(SaveSettingsFile(station, 0, path).ok);
    const QByteArray written = contentsOf(path);
    EXPECT_TRUE(written.startsWith("[Config0]\r\n"));
    EXPECT_FALSE(written.contains('\x01'));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Ondrix-40_MCU.ini")});
}

TEST(SettingsFile, OnlyNodeZeroIsLoadedOrSaved)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("station.ini"));
    Station station = exampleStations().front().station;
    EXPECT_FALSE(SaveSettingsFile(station, 1, path).ok);
    EXPECT_FALSE(QFileInfo::exists(path));
    ASSERT_TRUE(SaveSettingsFile(station, 0, path).ok);
    const QString controller = station.ConfigReal.Controller;
    station.ConfigReal.Controller = QStringLiteral("changed");
    EXPECT_FALSE(LoadSettingsFile(station, 1, path));
    EXPECT_EQ(station.ConfigReal.Controller, QStringLiteral("changed"));
    EXPECT_TRUE(LoadSettingsFile(station, 0, path));
    EXPECT_EQ(station.ConfigReal.Controller, controller);
}

} // namespace
} // namespace ondrix::test
