/*
 * Checks SaveSettingsFile and LoadSettingsFile on a Station for one node index, which only node 0
 * accepts. A save writes the station's ConfigReal, never ConfigSetting, and replaces the whole
 * file without leaving temporary files. A save that cannot be written or fails part-way reports
 * why and keeps the old bytes. A file without controller and MCU names loads its slots but marks
 * the controller as not supported, and saving it again writes no slot sections.
 */
#include "example_stations.h"
#include "settings_text.h"

#include "model/record_operations.h"

#include "settings/settings_file.h"

#include "qstring_printer.h"
#include "support/file_faults.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace ondrix::test
{
namespace
{

// A file that cannot be opened gives an empty array.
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

// The window's Save and the command line's upload both save here: a write
// that fails part-way (as on a full disk) leaves the old file byte for byte.
TEST(SettingsFile, AFailedWriteKeepsTheOldFileByteForByte)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Ondrix-40_MCU.ini"));
    const Station station = exampleStations().back().station;
    // The old file is saved from the first example, then the last example is saved over it under
    // the limit.
    ASSERT_TRUE(SaveSettingsFile(exampleStations().front().station, 0, path).ok);
    const QByteArray old = contentsOf(path);
    FileWriteResult result;
    {
        // 100 bytes is too few for the saved text, so the write fails part-way.
        FileSizeLimit limit(100);
        ASSERT_TRUE(limit.active());
        result = SaveSettingsFile(station, 0, path);
    }
    EXPECT_FALSE(result.ok);
    // The wording matches writeFileSafely's "Cannot write" sentence with the system's EFBIG text.
    EXPECT_EQ(result.errorText, QStringLiteral("Cannot write %1: File too large").arg(path));
    EXPECT_EQ(contentsOf(path), old);
    EXPECT_EQ(folderEntries(dir.path()), QStringList{QStringLiteral("Ondrix-40_MCU.ini")});
}

TEST(SettingsFile, SaveReplacesTheWholeFileAndLeavesNoTemporaryFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Ondrix-40_MCU.ini"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // 50000 bytes of 0x01 are more than the new text, so any byte left from the old file would
        // show up as 0x01.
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
    // A save for node 1 fails and does not create the file.
    EXPECT_FALSE(SaveSettingsFile(station, 1, path).ok);
    EXPECT_FALSE(QFileInfo::exists(path));
    ASSERT_TRUE(SaveSettingsFile(station, 0, path).ok);
    const QString controller = station.ConfigReal.Controller;
    // The controller name is changed so that a load's effect can be seen.
    station.ConfigReal.Controller = QStringLiteral("changed");
    // Loading for node 1 fails and leaves the station as it was.
    EXPECT_FALSE(LoadSettingsFile(station, 1, path));
    EXPECT_EQ(station.ConfigReal.Controller, QStringLiteral("changed"));
    EXPECT_TRUE(LoadSettingsFile(station, 0, path));
    EXPECT_EQ(station.ConfigReal.Controller, controller);
}

// The file is written from the Real copy: edits on the pages that were
// neither downloaded nor uploaded again stay out of it.
TEST(SettingsFile, SaveWritesTheRealCopyOnly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("station.ini"));
    Station station = roundTripStation();
    // The expected bytes are the Real copy taken before any edit.
    const QByteArray realOnly = savedText(station.ConfigReal);
    // After SetConfig_RealToSetting, the edits below touch ConfigSetting only.
    SetConfig_RealToSetting(station, 0);
    station.ConfigSetting.RangeCode[0][0] = 13;
    station.ConfigSetting.Module[7] = QStringLiteral("Q-5120");
    station.ConfigSetting.ModuleExist[3] = kFalse;
    station.ConfigSetting.Controller = QStringLiteral("edited");
    ASSERT_TRUE(SaveSettingsFile(station, 0, path).ok);
    EXPECT_EQ(contentsOf(path), realOnly);
}

// Without a controller name and MCU names the controller does not count as
// supported, so the slots a file brings in are not written out again.
TEST(SettingsFile, SlotsOfAFileWithoutControllerOrMcuNamesAreNotSavedAgain)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("station.ini"));
    // The three nested withKey calls remove Controller from [Config0], and MCU0 and MCU1 from
    // [Node_0].
    const QByteArray withoutNames =
        withKey(withKey(withKey(savedText(roundTripStation().ConfigReal), QStringLiteral("Config0"),
                                QStringLiteral("Controller"), std::nullopt),
                        QStringLiteral("Node_0"), QStringLiteral("MCU0"), std::nullopt),
                QStringLiteral("Node_0"), QStringLiteral("MCU1"), std::nullopt);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(withoutNames);
    }
    Station station;
    // The Real copy is set to its defaults before the load.
    SetConfigRealToDefault(station, 0);
    ASSERT_TRUE(LoadSettingsFile(station, 0, path));
    // The controller is marked not supported, yet the slots were loaded: slot 0 exists and slot 7
    // holds Q-5121T.
    EXPECT_EQ(station.ConfigReal.ControllerSupported, kFalse);
    EXPECT_EQ(station.ConfigReal.ModuleExist[0], kTrue);
    EXPECT_EQ(station.ConfigReal.Module[7], QStringLiteral("Q-5121T"));

    ASSERT_TRUE(SaveSettingsFile(station, 0, path).ok);
    // Only Config0 and Node_0 are written again; none of the loaded slot sections is.
    EXPECT_EQ(sectionNames(contentsOf(path)),
              QStringList({QStringLiteral("Config0"), QStringLiteral("Node_0")}));
    // The other keys of [Node_0], such as Power0, are still written.
    EXPECT_TRUE(contentsOf(path).contains("Power0=QPW-R7720\r\n"));
}

} // namespace
} // namespace ondrix::test
