/*
 * Checks IniFile against real files in a temporary folder: reads driven by a table of cases on one
 * CRLF file, a series of writes that builds a file up and replaces values in it, and writes that
 * fail. The read cases show that section and key names match in any letter case, and that a
 * missing key, section or file, an empty path and a folder path all read as empty text. After each
 * write the test reads the bytes back from disk. A file larger than kMaxIniFileBytes is refused,
 * not rewritten from a cut-off read.
 */
#include "settings/ini_file.h"

#include "qstring_printer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace ondrix
{
namespace
{

// A file that cannot be opened gives an empty array, so here a missing file compares equal to an
// empty one.
QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE in a void helper returns only from this helper, so a failed open is recorded but the
// calling test goes on.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

TEST(IniFile, ReadGivesTheEmptyTextForWhatDoesNotExist)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("station.ini"));
    // The key with an empty value lets the test show that an empty value and a missing key both
    // read as the same empty text.
    writeBytes(path, "[Config0]\r\nController=Ondrix-77\r\nEmpty=\r\n");
    // Each case carries its own path so the missing-file, empty-path and folder cases can run
    // beside the cases on the written file.
    const struct {
        const char *name;
        QString path;
        const char *section;
        const char *key;
        const char *expected;
    } cases[] = {
        {"present", path, "Config0", "Controller", "Ondrix-77"},
        {"other letter case", path, "CONFIG0", "controller", "Ondrix-77"},
        {"empty value", path, "Config0", "Empty", ""},
        {"missing key", path, "Config0", "TotalSlot", ""},
        {"missing section", path, "Node_0", "Controller", ""},
        {"missing file", dir.filePath(QStringLiteral("none.ini")), "Config0", "Controller", ""},
        {"no path", QString(), "Config0", "Controller", ""},
        {"path is a folder", dir.path(), "Config0", "Controller", ""},
    };
    for (const auto &c : cases) {
        // read is called on a const IniFile, so a read cannot change the object.
        const IniFile ini(c.path);
        EXPECT_EQ(ini.read(QString::fromLatin1(c.section), QString::fromLatin1(c.key)),
                  QString::fromLatin1(c.expected))
            << c.name;
    }
}

// Each write lands on disk at once: a new file, a new section at the end, a
// new key at the end of its section, an existing value replaced in place.
TEST(IniFile, WritesCreateTheFileSectionAndKeyAndReplaceValues)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A default-built IniFile gets its path later through setPath, and path() gives back exactly
    // what was set.
    IniFile ini;
    ini.setPath(dir.filePath(QStringLiteral("station.ini")));
    EXPECT_EQ(ini.path(), dir.filePath(QStringLiteral("station.ini")));

    // The first write creates the file with the section header and the key, each line ended by
    // CRLF.
    ASSERT_TRUE(
        ini.write(QStringLiteral("Config0"), QStringLiteral("Controller"), QStringLiteral("Ondrix-77")).ok);
    EXPECT_EQ(contentsOf(ini.path()), QByteArray("[Config0]\r\nController=Ondrix-77\r\n"));

    ASSERT_TRUE(ini.write(QStringLiteral("Node_0"), QStringLiteral("MCU0"), QStringLiteral("QCU-XTCP")).ok);
    // The lower-case "config0" finds the existing [Config0]: TotalSlot is added at the end of that
    // section, before [Node_0], and the header keeps its first spelling.
    ASSERT_TRUE(ini.write(QStringLiteral("config0"), QStringLiteral("TotalSlot"), QStringLiteral("8")).ok);
    // "CONTROLLER" replaces the value of Controller in place; the expected text shows that the key
    // keeps its first spelling.
    ASSERT_TRUE(
        ini.write(QStringLiteral("Config0"), QStringLiteral("CONTROLLER"), QStringLiteral("Other")).ok);
    EXPECT_EQ(contentsOf(ini.path()), QByteArray("[Config0]\r\nController=Other\r\nTotalSlot=8\r\n"
                                                 "[Node_0]\r\nMCU0=QCU-XTCP\r\n"));
    EXPECT_EQ(ini.read(QStringLiteral("Config0"), QStringLiteral("Controller")), QStringLiteral("Other"));
    // Exactly one file in the folder: the writes leave no extra file beside the INI file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("station.ini")});
}

TEST(IniFile, AFailedWriteReportsAndLeavesWhatWasThere)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    // The parent folder does not exist; the write must fail with a reason and must not create that
    // folder.
    IniFile missingFolder(dir.filePath(QStringLiteral("missing/station.ini")));
    const FileWriteResult folderResult =
        missingFolder.write(QStringLiteral("Config0"), QStringLiteral("Controller"), QStringLiteral("x"));
    EXPECT_FALSE(folderResult.ok);
    EXPECT_FALSE(folderResult.errorText.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("missing"))));

    // A file too large to be read whole would lose the keys beyond the limit.
    const QString large = dir.filePath(QStringLiteral("large.ini"));
    const QByteArray tail = "\r\n[Config0]\r\nController=Ondrix-77\r\n";
    // The file is kMaxIniFileBytes semicolons followed by a real section, so its last keys lie
    // past the read limit.
    writeBytes(large, QByteArray(kMaxIniFileBytes, ';') + tail);
    IniFile tooLarge(large);
    const FileWriteResult largeResult =
        tooLarge.write(QStringLiteral("Config0"), QStringLiteral("TotalSlot"), QStringLiteral("8"));
    EXPECT_FALSE(largeResult.ok);
    EXPECT_FALSE(largeResult.errorText.isEmpty());
    EXPECT_TRUE(contentsOf(large).endsWith(tail));
    // The size check shows that not one byte was added, removed or replaced.
    EXPECT_EQ(QFileInfo(large).size(), kMaxIniFileBytes + tail.size());
}

} // namespace
} // namespace ondrix
