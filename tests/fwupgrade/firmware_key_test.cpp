/*
 * Checks the firmware key: parsing 64 hexadecimal bytes from text, refusing any other count or
 * value, loading from a path, choosing among folders, and the XOR pass it drives over a 256-byte
 * chunk. rampKey gives a key whose every byte is known (3i + 1), so the expected XOR results can
 * be worked out by hand.
 */
#include "fwupgrade/firmware_key.h"

#include "fwupgrade/test_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ondrix::fw;

namespace
{

// Values run 1, 4, 7 up to 190 at index 63, so no entry overflows a byte and no two entries are
// equal.
FirmwareKey rampKey()
{
    std::array<uint8_t, 64> table{};
    for (int i = 0; i < 64; ++i)
        table[size_t(i)] = uint8_t(3 * i + 1);
    return FirmwareKey(table);
}

// Spells the rampKey bytes as two-digit lowercase hex words with the separator between them, for
// example "01 04 07 ..." with a blank.
QString sixtyFourBytes(const QString &separator)
{
    QStringList words;
    for (int i = 0; i < 64; ++i)
        words << QString::number(3 * i + 1, 16).rightJustified(2, QLatin1Char('0'));
    return words.join(separator);
}

TEST(FirmwareKey, ParsesSixtyFourHexBytesInSeveralSpellings)
{
    struct Case {
        const char *name;
        QString text;
    };
    const Case cases[] = {
        {"blanks", sixtyFourBytes(QStringLiteral(" "))},
        {"commas and line breaks", sixtyFourBytes(QStringLiteral(",\r\n"))},
        {"comments", QStringLiteral("# header line\n") + sixtyFourBytes(QStringLiteral(" ")) +
                         QStringLiteral(" # trailing comment FF\n")},
        {"0x prefixes", QStringLiteral("0x") + sixtyFourBytes(QStringLiteral(" 0X"))},
    };
    const FirmwareKey expected = rampKey();
    for (const auto &c : cases) {
        QString error;
        const auto key = FirmwareKey::parse(c.text, &error);
        ASSERT_TRUE(key) << c.name << ": " << error.toStdString();
        for (int i = 0; i < 64; ++i)
            EXPECT_EQ((*key)[i], expected[i]) << c.name << " byte " << i;
    }
}

TEST(FirmwareKey, RefusesAnythingButSixtyFourBytes)
{
    struct Case {
        const char *name;
        QString text;
    };
    const Case cases[] = {
        {"empty", QString()},
        {"63 bytes", sixtyFourBytes(QStringLiteral(" ")).left(63 * 3 - 1)},
        {"65 bytes", sixtyFourBytes(QStringLiteral(" ")) + QStringLiteral(" 00")},
        {"a value above a byte", QStringLiteral("100 ") + sixtyFourBytes(QStringLiteral(" ")).mid(3)},
        {"not hexadecimal", QStringLiteral("zz ") + sixtyFourBytes(QStringLiteral(" ")).mid(3)},
        {"a sign", QStringLiteral("+F ") + sixtyFourBytes(QStringLiteral(" ")).mid(3)},
        {"a sign after 0x", QStringLiteral("0x+F ") + sixtyFourBytes(QStringLiteral(" ")).mid(3)},
    };
    for (const auto &c : cases) {
        QString error;
        EXPECT_FALSE(FirmwareKey::parse(c.text, &error)) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
    }
}

TEST(FirmwareKey, LoadNamesTheMissingFile)
{
    QTemporaryDir dir;
    QString error;
    EXPECT_FALSE(FirmwareKey::load(dir.filePath(QStringLiteral("none.key")), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("none.key"))) << error.toStdString();
    EXPECT_TRUE(FirmwareKey::load(test::testKeyPath(), &error)) << error.toStdString();

    // A folder or a device is refused by name, before anything is read.
    for (const QString &path : {dir.path(), QStringLiteral("/dev/zero")}) {
        EXPECT_FALSE(FirmwareKey::load(path, &error)) << path.toStdString();
        EXPECT_EQ(error, QStringLiteral("The firmware key file %1 is not a regular file.").arg(path));
    }
}

TEST(FirmwareKey, KeyBesideTheProgramComesFirstThenTheSystemFolder)
{
    QTemporaryDir program;
    QTemporaryDir system;
    ASSERT_TRUE(program.isValid() && system.isValid());
    const QString name = QString::fromLatin1(FirmwareKey::kFileName);
    const QStringList folders{program.path(), system.path()};

    // Neither: the place beside the program, where a missing key is reported.
    EXPECT_EQ(FirmwareKey::pathIn(folders), program.filePath(name));

    QFile installed(system.filePath(name));
    ASSERT_TRUE(installed.open(QIODevice::WriteOnly));
    installed.close();
    EXPECT_EQ(FirmwareKey::pathIn(folders), system.filePath(name));

    QFile beside(program.filePath(name));
    ASSERT_TRUE(beside.open(QIODevice::WriteOnly));
    beside.close();
    // With both files present the program folder wins, so the first folder in the list is
    // preferred.
    EXPECT_EQ(FirmwareKey::pathIn(folders), program.filePath(name));
}

TEST(FirmwareXorPass, ScramblesAllButTheSelectorByte)
{
    // rampKey: key[i] = 3i + 1
    struct Case {
        const char *name;
        int a;
        int m;
        std::vector<std::pair<int, uint8_t>> before; // index, value
        std::vector<std::pair<int, uint8_t>> after;
    };
    // Each list pairs an index with a value. The byte at a is the selector s and keeps its value,
    // and byte a + k becomes itself XOR key[(s + k) % 64]. For example, selector 5 turns 0x00 into
    // key[6] = 19 and 0xFF into 0xFF ^ key[7].
    const Case cases[] = {
        {"selector 5 picks key 6 and 7",
         0,
         3,
         {{0, 5}, {1, 0x00}, {2, 0xFF}},
         {{0, 5}, {1, 19}, {2, 0xFF ^ 22}}},
        {"key offset wraps at 64",
         128,
         3,
         {{128, 62}, {129, 0}, {130, 0}},
         {{128, 62}, {129, 190}, {130, 1}}},
        {"chunk index wraps at 256", 255, 3, {{255, 0}, {0, 0}, {1, 0}}, {{255, 0}, {0, 4}, {1, 7}}},
        {"a pass of one byte changes nothing", 7, 1, {{7, 9}, {8, 0}}, {{7, 9}, {8, 0}}},
    };
    const FirmwareKey key = rampKey();
    for (const auto &c : cases) {
        std::array<uint8_t, 256> chunk{};
        for (auto [i, v] : c.before)
            chunk[size_t(i)] = v;
        FirmwareXorPass(chunk, c.a, c.m, key);
        for (auto [i, v] : c.after)
            EXPECT_EQ(chunk[size_t(i)], v) << c.name << " index " << i;
    }
}

TEST(FirmwareXorPass, SamePassRestoresTheChunk)
{
    const FirmwareKey key = test::testKey();
    ASSERT_TRUE(key.isValid());
    std::array<uint8_t, 256> chunk{};
    for (int i = 0; i < 256; ++i)
        chunk[size_t(i)] = uint8_t(i * 31 + 7);
    const auto original = chunk;
    // The selector byte is left untouched, so the second pass picks the same key offset and XORs
    // the same bytes back.
    FirmwareXorPass(chunk, 128, 128, key);
    EXPECT_NE(chunk, original);
    FirmwareXorPass(chunk, 128, 128, key);
    EXPECT_EQ(chunk, original);
}

} // namespace
