/*
 * Loads the key table from a file and parses its text. load() checks, in order, that the file
 * exists, that it is a regular file and that it opens. It then reads through the opened descriptor
 * at most one byte more than kMaxFileBytes, and hands the UTF-8 text to parse(). defaultPath() and
 * pathIn() choose the first folder that holds the key file. FirmwareXorPass applies the key to
 * 256-byte chunks.
 */
#include "fwupgrade/firmware_key.h"

#include "fwupgrade/regular_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <unistd.h>

namespace ondrix::fw
{

std::optional<FirmwareKey> FirmwareKey::load(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.exists()) {
        if (error)
            *error =
                QStringLiteral("The firmware key file %1 is missing.").arg(QDir::toNativeSeparators(path));
        return std::nullopt;
    }
    const RegularFile opened = openRegularFile(path);
    if (opened.notRegular) {
        if (error)
            *error = QStringLiteral("The firmware key file %1 is not a regular file.")
                         .arg(QDir::toNativeSeparators(path));
        return std::nullopt;
    }
    // If QFile cannot take over the opened descriptor, it does not close it, so the descriptor is
    // closed here.
    if (!opened.ok() || !file.open(opened.fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (opened.ok())
            ::close(opened.fd);
        if (error)
            *error = QStringLiteral("The firmware key file %1 cannot be read.")
                         .arg(QDir::toNativeSeparators(path));
        return std::nullopt;
    }
    // The size is what the read gives, not what the file system reports.
    const QByteArray bytes = file.read(kMaxFileBytes + 1);
    // A file of exactly 65536 bytes passes; if 65537 bytes come back, the file is larger and is
    // rejected.
    if (bytes.size() > kMaxFileBytes) {
        if (error)
            *error = QStringLiteral("The firmware key file %1 is larger than %2 KB: it is not a key file.")
                         .arg(QDir::toNativeSeparators(path))
                         .arg(kMaxFileBytes / 1024);
        return std::nullopt;
    }
    QString parseError;
    auto key = parse(QString::fromUtf8(bytes), &parseError);
    if (!key && error)
        *error = QStringLiteral("The firmware key file %1 is not valid: %2")
                     .arg(QDir::toNativeSeparators(path), parseError);
    return key;
}

std::optional<FirmwareKey> FirmwareKey::parse(const QString &text, QString *error)
{
    // The table starts zeroed, and count is the number of bytes filled so far.
    std::array<uint8_t, kSize> table{};
    int count = 0;
    static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
    // Key files come from every kind of editor: CR, LF and CR LF all end a
    // line, so that a comment never runs on into the bytes.
    static const QRegularExpression lineEnds(QStringLiteral("\\r\\n|\\r|\\n"));
    for (QString line : text.split(lineEnds)) {
        const qsizetype hash = line.indexOf(QLatin1Char('#'));
        // Everything from '#' to the end of the line is dropped before the words are split.
        if (hash >= 0)
            line.truncate(hash);
        for (const QString &word : line.split(separators, Qt::SkipEmptyParts)) {
            QString digits = word;
            // The "0x" prefix is optional and case-insensitive, so "0xA5", "A5" and "a5" give the
            // same byte.
            if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
                digits = digits.mid(2);
            bool ok = false;
            const uint value = digits.toUInt(&ok, 16);
            // One or two hexadecimal digits and nothing else: the number
            // reader would also take a sign ("+F").
            static const QRegularExpression hexByte(QStringLiteral("^[0-9A-Fa-f]{1,2}$"));
            // For example, "0x1FF" (three digits) and "+F" (a sign) are both rejected here.
            if (!ok || !hexByte.match(digits).hasMatch() || value > 0xFF) {
                if (error)
                    *error = QStringLiteral("\"%1\" is not a byte in hexadecimal.").arg(word);
                return std::nullopt;
            }
            // A 65th byte fails at once, before it is stored.
            if (count == kSize) {
                if (error)
                    *error = QStringLiteral("more than %1 bytes.").arg(kSize);
                return std::nullopt;
            }
            table[size_t(count++)] = uint8_t(value);
        }
    }
    // Too few bytes also fail; for example, 63 bytes give "63 bytes instead of 64."
    if (count != kSize) {
        if (error)
            *error = QStringLiteral("%1 bytes instead of %2.").arg(count).arg(kSize);
        return std::nullopt;
    }
    return FirmwareKey(table);
}

QString FirmwareKey::defaultPath()
{
    return pathIn({QCoreApplication::applicationDirPath(), QString::fromLatin1(kSystemFolder)});
}

// Returns the first folder that holds the file. If none does, it returns the path in the first
// folder. With no folders it returns the bare file name.
QString FirmwareKey::pathIn(const QStringList &folders)
{
    const QString name = QString::fromLatin1(kFileName);
    for (const QString &folder : folders) {
        const QString path = QDir(folder).filePath(name);
        if (QFileInfo::exists(path))
            return path;
    }
    return folders.isEmpty() ? name : QDir(folders.first()).filePath(name);
}

void FirmwareXorPass(std::array<uint8_t, 256> &chunk, int a, int m, const FirmwareKey &key)
{
    // The selector is read once before the loop, and i starts at 1, so index a is not part of the
    // loop's first step. For example, with a = 250 and m = 10 the loop changes indexes 251 to 255
    // and then 0 to 3.
    const int selector = chunk[size_t(a & 0xFF)];
    for (int i = 1; i < m; ++i) {
        uint8_t &byte = chunk[size_t((a + i) & 0xFF)];
        byte = uint8_t(byte ^ key[(selector + i) % FirmwareKey::kSize]);
    }
}

} // namespace ondrix::fw
