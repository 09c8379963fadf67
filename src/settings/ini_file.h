#pragma once

#include "settings/file_write_result.h"
#include "settings/ini_document.h"

#include <QString>

namespace ondrix
{

// Files larger than this are read only up to it: a settings file is a few
// tens of kilobytes, and no input may exhaust the memory.
inline constexpr qint64 kMaxIniFileBytes = 4 * 1024 * 1024;

// Reads the file at path; a missing or unreadable file, or one that is not a
// regular file (a FIFO, a device), reads as an empty document.
IniDocument readIniDocument(const QString &path);

// Replaces the file at path with the document through writeFileSafely: a
// failure at any point leaves the old file untouched.
FileWriteResult writeIniDocument(const IniDocument &doc, const QString &path);

// The INI component of the tool: a path, and reads and writes of single keys.
// Every write updates the file on disk at once, replacing it atomically.
class IniFile
{
public:
    IniFile() = default;
    explicit IniFile(QString path) : m_path(std::move(path)) {}

    void setPath(const QString &path) { m_path = path; }
    const QString &path() const { return m_path; }

    // The value text, or the empty text when the file, section or key does
    // not exist.
    QString read(const QString &section, const QString &key) const;

    // Creates the file, the section and the key as needed and replaces an
    // existing value. A file too large to be read whole is not rewritten.
    FileWriteResult write(const QString &section, const QString &key, const QString &value);

private:
    QString m_path;
};

} // namespace ondrix
