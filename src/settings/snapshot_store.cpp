#include "settings/snapshot_store.h"

#include "settings/ini_file.h"
#include "settings/settings_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <utility>

namespace ondrix
{

namespace
{

const QString kTimeFormat = QStringLiteral("yyyyMMdd-HHmmss-zzz");

// The end of every snapshot name: the time, a counter when two saves fall
// into one millisecond, the settings file's extension.
const QRegularExpression &snapshotNameEnd()
{
    static const QRegularExpression end(QStringLiteral("_(\\d{8}-\\d{6}-\\d{3})(?:-(\\d+))?\\.ini$"));
    return end;
}

// A controller name or address as part of a file name: letters, digits,
// '.', '-' and '_' stay; anything else (a path separator, a blank, a control
// character) becomes '-'. An empty part reads "unknown".
QString namePart(const QString &text)
{
    QString part;
    for (const QChar c : text.trimmed()) {
        const bool plain = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                           (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                           (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') ||
                           c == QLatin1Char('-') || c == QLatin1Char('_');
        part += plain ? c : QLatin1Char('-');
    }
    // A name of dots alone would be the folder itself or its parent.
    if (part.isEmpty() || part.count(QLatin1Char('.')) == part.size())
        return QStringLiteral("unknown");
    return part.left(64);
}

struct SnapshotFile {
    QString path;
    QDateTime modified;
    QString time;
    int counter = 0;
};

} // namespace

QString SnapshotStore::defaultFolder()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(data).filePath(QStringLiteral("Ondrix-40/snapshots"));
}

SnapshotStore::SnapshotStore(QString folder) : m_folder(std::move(folder)) {}

SnapshotResult SnapshotStore::save(const NodeConfig &config, const QString &address, const QDateTime &when)
{
    if (m_folder.isEmpty())
        return {false, {}, QStringLiteral("There is no folder for snapshots.")};
    QDir dir(m_folder);
    if (!dir.exists() && !dir.mkpath(QStringLiteral("."))) {
        return {
            false,
            {},
            QStringLiteral("Cannot create the snapshot folder %1.").arg(QDir::toNativeSeparators(m_folder))};
    }
    const QString host = config.IPAddress.trimmed().isEmpty() ? address : config.IPAddress;
    const QString stem =
        QStringLiteral("%1_%2_%3")
            .arg(namePart(config.Controller), namePart(host), when.toUTC().toString(kTimeFormat));
    QString path = dir.filePath(stem + QStringLiteral(".ini"));
    for (int counter = 2; QFileInfo::exists(path); ++counter) {
        if (counter > 1000)
            return {false, {}, QStringLiteral("Too many snapshots named %1.").arg(stem)};
        path = dir.filePath(QStringLiteral("%1-%2.ini").arg(stem).arg(counter));
    }
    const FileWriteResult written = writeIniDocument(settingsDocumentOf(config), path);
    if (!written)
        return {false, {}, written.errorText};
    keepNewest(path);
    // The Download that follows relies on it: make sure it is there.
    if (!QFileInfo(path).isFile())
        return {false, {}, QStringLiteral("The snapshot %1 is gone after it was saved.").arg(path)};
    return {true, path, {}};
}

QStringList SnapshotStore::snapshots() const
{
    std::vector<SnapshotFile> files;
    const QFileInfoList entries =
        QDir(m_folder).entryInfoList({QStringLiteral("*.ini")}, QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo &info : entries) {
        const QRegularExpressionMatch match = snapshotNameEnd().match(info.fileName());
        if (match.hasMatch())
            files.push_back({info.filePath(), info.lastModified(), match.captured(1),
                             match.captured(2).toInt()});
    }
    // By the time each was written: a name may carry any time (a clock that
    // was ahead, files copied from another computer).
    std::sort(files.begin(), files.end(), [](const SnapshotFile &a, const SnapshotFile &b) {
        if (a.modified != b.modified)
            return a.modified > b.modified;
        if (a.time != b.time)
            return a.time > b.time;
        if (a.counter != b.counter)
            return a.counter > b.counter;
        return a.path > b.path;
    });
    QStringList paths;
    for (const SnapshotFile &f : files)
        paths << f.path;
    return paths;
}

void SnapshotStore::keepNewest(const QString &justSaved)
{
    QStringList older = snapshots();
    older.removeAll(justSaved);
    // The one just saved is kept whatever its time says, and the newest of
    // the others with it. An old snapshot that cannot be deleted stays.
    for (qsizetype i = kKept - 1; i < older.size(); ++i)
        QFile::remove(older[i]);
}

} // namespace ondrix
