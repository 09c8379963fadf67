/*
 * Checks settingsFileProblem, which gives std::nullopt for a file that looks like one the settings
 * writer writes and otherwise a sentence naming the file and the reason. The content cases are
 * written in turn to one file: a saved file, names in other letter cases, LF line ends, and the
 * [Config0] keys alone pass; empty, zero, binary, UTF-16 or foreign INI content fails, as does a
 * file past the size limit. Missing files, folders, FIFOs and devices are reported without
 * blocking.
 */
#include "settings/settings_file_check.h"

#include "example_stations.h"

#include "settings/ini_file.h"
#include "settings/settings_file.h"

#include "qstring_printer.h"
#include "support/file_faults.h"

#include <gtest/gtest.h>

#include <QStringEncoder>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace ondrix::test
{
namespace
{

// Files that would load as an empty station are told apart from the files the
// settings writer writes, before anything is sent to a controller.
TEST(SettingsFileCheck, TellsSettingsFilesFromOtherFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString saved = dir.filePath(QStringLiteral("saved.ini"));
    // SaveSettingsFile with node 0 writes the first example station, so the first case is the
    // writer's own output.
    ASSERT_TRUE(SaveSettingsFile(exampleStations().front().station, 0, saved).ok);
    const QByteArray savedBytes = fileBytes(saved);
    // The same text in UTF-16LE with a byte-order mark has a zero byte after each ASCII character,
    // so "[Config0]" is no longer found as bytes.
    QStringEncoder toUtf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    const QByteArray utf16 = toUtf16.encode(QString::fromUtf8(savedBytes));
    QByteArray binary(3000, '\0');
    // 131 is odd, so (i * 131 + 7) & 0xFF runs through all 256 byte values in every 256 indices;
    // for example i = 0, 1, 2 give 7, 138, 13.
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = char((i * 131 + 7) & 0xFF);

    const struct {
        const char *name;
        QByteArray bytes;
        // An empty string marks a file that must pass.
        const char *problem; // empty: a settings file
    } cases[] = {
        {"saved by the tool", savedBytes, ""},
        {"names in other letter cases", "[CONFIG0]\nnetid=3\n", ""},
        {"controller keys only", "[Config0]\r\nController=Ondrix-77\r\n", ""},
        {"empty", "", "it has no [Config0] section with the controller's keys"},
        {"all zeros", QByteArray(4096, '\0'), "it has no [Config0] section"},
        {"binary", binary, "it has no [Config0] section"},
        {"UTF-16", utf16, "it has no [Config0] section"},
        {"another program's INI file", "[General]\nTheme=dark\n", "it has no [Config0] section"},
        {"the section without its keys", "[Config0]\r\n[Node_0]\r\nMCU0=QCU-XTCP\r\n",
         "it has no [Config0] section"},
        {"larger than any settings file", savedBytes + QByteArray(kMaxIniFileBytes, ';'),
         "it is larger than 4 MB"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case overwrites the same file, so only the bytes differ from case to case.
        const QString path = dir.filePath(QStringLiteral("case.ini"));
        ASSERT_TRUE(putFileBytes(path, c.bytes));
        const std::optional<QString> problem = settingsFileProblem(path);
        // Tests for the empty C string, the mark of a case that must pass.
        if (!*c.problem) {
            EXPECT_EQ(problem, std::nullopt);
            continue;
        }
        ASSERT_TRUE(problem.has_value());
        EXPECT_TRUE(problem->startsWith(QStringLiteral("The file %1 is not a settings file: ").arg(path)))
            << problem->toStdString();
        EXPECT_TRUE(problem->contains(QLatin1String(c.problem))) << problem->toStdString();
    }
}

// None of these may block or read without end.
TEST(SettingsFileCheck, NamesFilesThatCannotBeRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath(QStringLiteral("fifo.ini"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString missing = dir.filePath(QStringLiteral("missing.ini"));

    const struct {
        const char *name;
        QString path;
        QString problem;
    } cases[] = {
        {"missing", missing, QStringLiteral("Cannot read the settings file %1: ").arg(missing)},
        {"folder", dir.path(),
         QStringLiteral("The file %1 is not a settings file: it is not a regular file.").arg(dir.path())},
        {"FIFO", fifo,
         QStringLiteral("The file %1 is not a settings file: it is not a regular file.").arg(fifo)},
        {"device", QStringLiteral("/dev/zero"),
         QStringLiteral("The file /dev/zero is not a settings file: it is not a regular file.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QString> problem = settingsFileProblem(c.path);
        ASSERT_TRUE(problem.has_value());
        EXPECT_TRUE(problem->startsWith(c.problem)) << problem->toStdString();
    }
    // Loading such a file gives an empty document instead of blocking.
    EXPECT_TRUE(readIniDocument(fifo).sectionNames().isEmpty());
}

} // namespace
} // namespace ondrix::test
