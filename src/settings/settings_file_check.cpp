/*
 * Decides whether a file can be loaded as a settings file before it is read in.
 * settingsFileProblem refuses paths that exist but are not regular files, files it cannot open and
 * files over kMaxIniFileBytes. It then parses the bytes and asks isSettingsDocument whether
 * [Config0] holds any key the writer always writes.
 */
#include "settings/settings_file_check.h"

#include "settings/ini_file.h"
#include "settings/settings_layout.h"

#include <QFile>
#include <QFileInfo>

namespace ondrix
{

namespace
{

// The keys the settings writer puts into [Config0] for every station.
const char *const kControllerKeys[] = {"Controller",  "TotalSlot",      "IP Address",
                                       "MCU Version", "MCULib Version", "NetID"};

QString notASettingsFile(const QString &path, const QString &why)
{
    return QStringLiteral("The file %1 is not a settings file: %2.").arg(path, why);
}

} // namespace

// One key is enough: a file whose [Config0] has only NetID passes.
bool isSettingsDocument(const IniDocument &doc)
{
    const QString section = configSectionName(0);
    for (const char *key : kControllerKeys)
        if (doc.contains(section, QString::fromLatin1(key)))
            return true;
    return false;
}

std::optional<QString> settingsFileProblem(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return notASettingsFile(path, QStringLiteral("it is not a regular file"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("Cannot read the settings file %1: %2.").arg(path, file.errorString());
    // Reading one byte past the limit tells an oversized file apart from one of exactly the limit,
    // without reading the whole file.
    const QByteArray bytes = file.read(kMaxIniFileBytes + 1);
    if (bytes.size() > kMaxIniFileBytes)
        return notASettingsFile(path, QStringLiteral("it is larger than %1 MB").arg(kMaxIniFileBytes >> 20));
    if (!isSettingsDocument(IniDocument::fromBytes(bytes)))
        return notASettingsFile(
            path,
            QStringLiteral("it has no [%1] section with the controller's keys").arg(configSectionName(0)));
    return std::nullopt;
}

} // namespace ondrix
