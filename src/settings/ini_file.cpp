#include "settings/ini_file.h"

#include "settings/safe_file_writer.h"

#include <QFile>
#include <QFileInfo>

namespace ondrix
{

IniDocument readIniDocument(const QString &path)
{
    // A FIFO would block the program and a device never ends: only regular
    // files are read.
    if (!QFileInfo(path).isFile())
        return IniDocument();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return IniDocument();
    return IniDocument::fromBytes(file.read(kMaxIniFileBytes));
}

FileWriteResult writeIniDocument(const IniDocument &doc, const QString &path)
{
    return writeFileSafely(path, doc.toBytes());
}

QString IniFile::read(const QString &section, const QString &key) const
{
    return readIniDocument(m_path).value(section, key);
}

FileWriteResult IniFile::write(const QString &section, const QString &key, const QString &value)
{
    IniDocument doc;
    if (const QString refusal = unsafeSaveTargetReason(m_path); !refusal.isEmpty())
        return {false, refusal};
    const QFileInfo info(m_path);
    if (info.exists()) {
        // Never replace a file whose keys could not all be read.
        if (info.size() > kMaxIniFileBytes)
            return {false, QStringLiteral("The file is too large to be rewritten.")};
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly))
            return {false, file.errorString()};
        doc = IniDocument::fromBytes(file.readAll());
    }
    doc.setValue(section, key, value);
    return writeIniDocument(doc, m_path);
}

} // namespace ondrix
