/*
 * Checks FirmwareFile::read on paths that must fail, each giving ok() false and an exact error
 * text. It also checks two written files whose module identifier and image must come back as
 * written.
 */
#include "fwupgrade/firmware_file.h"

#include "fwupgrade/test_support.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ondrix::fw;

namespace
{

TEST(FirmwareFile, RefusesPathsAndFilesWithoutAnImage)
{
    QTemporaryDir dir;
    // Writes the bytes under the given name in the temporary folder and returns the full path; the
    // file is closed when the lambda returns.
    auto write = [&dir](const QString &name, const QByteArray &bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    const QString missing = dir.filePath(QStringLiteral("missing.fw"));
    struct Case {
        const char *name;
        QString path;
        QString error;
    };
    // A 5-byte file and a 16-byte file must give the same text as an empty one. A folder and a
    // device exist but are refused by their type.
    const Case cases[] = {
        {"empty path", QString(), QStringLiteral("The path of the file is not correct.")},
        {"missing file", missing, QStringLiteral("Can't open file %1, error = 2").arg(missing)},
        {"empty file", write(QStringLiteral("empty.fw"), {}),
         QStringLiteral("Failed to read firmware file.")},
        {"part of a header", write(QStringLiteral("short.fw"), QByteArray(5, 1)),
         QStringLiteral("Failed to read firmware file.")},
        {"header without image", write(QStringLiteral("header.fw"), QByteArray(16, 1)),
         QStringLiteral("Failed to read firmware file.")},
        {"a folder", dir.path(), QStringLiteral("Can't open file %1: it is not a regular file.").arg(dir.path())},
        {"a device", QStringLiteral("/dev/zero"), QStringLiteral("Can't open file /dev/zero: it is not a regular file.")},
    };
    for (const auto &c : cases) {
        const FirmwareFile file = FirmwareFile::read(c.path);
        EXPECT_FALSE(file.ok()) << c.name;
        EXPECT_EQ(file.error, c.error) << c.name;
    }
}

TEST(FirmwareFile, ReadsModuleIdentifierHighByteFirstAndTheImage)
{
    QTemporaryDir dir;
    const QByteArray image = test::sampleImage(1);
    const QString path = test::writeFirmwareFile(dir, QStringLiteral("one.fw"), 0x0048, image);
    const FirmwareFile file = FirmwareFile::read(path);
    ASSERT_TRUE(file.ok()) << file.error.toStdString();
    EXPECT_EQ(file.moduleId, 0x0048);
    EXPECT_EQ(file.image, image);

    // 0x8401 has its high bit set and differs from its byte-swapped value 0x0184, so reading the
    // identifier in the wrong byte order fails here.
    const FirmwareFile other = FirmwareFile::read(
        test::writeFirmwareFile(dir, QStringLiteral("two.fw"), 0x8401, test::sampleImage(300)));
    EXPECT_EQ(other.moduleId, 0x8401);
    EXPECT_EQ(other.image.size(), 300);
}

} // namespace
