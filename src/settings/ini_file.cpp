#include "settings/ini_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace ondrix
{

IniDocument readIniDocument(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return IniDocument();
    return IniDocument::fromBytes(file.read(kMaxIniFileBytes));
}

FileWriteResult writeIniDocument(const IniDocument &doc, const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {false, file.errorString()};
    const QByteArray bytes = doc.toBytes();
    if (file.write(bytes) != bytes.size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return {false, error};
    }
    if (!file.commit())
        return {false, file.errorString()};
    return {true, {}};
}

QString IniFile::read(const QString &section, const QString &key) const
{
    return readIniDocument(m_path).value(section, key);
}

FileWriteResult IniFile::write(const QString &section, const QString &key, const QString &value)
{
    IniDocument doc;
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
