#pragma once

#include "model/node_config.h"
#include "settings/file_write_result.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace ondrix
{

// What a snapshot save gives: the file written, or why nothing was.
struct SnapshotResult {
    bool ok = false;
    QString path;
    QString errorText;

    explicit operator bool() const { return ok; }
};

// The configurations kept before they are overwritten: each one a settings
// file in one folder, named by controller, address and time
// ("Ondrix40-A_127.0.0.1_20260312-101502-123.ini", the time in UTC), so that the file sorts
// by station and reads as what it is. After each save the newest kKept files
// by modification time are kept, the one just saved always among them, and
// older ones are deleted. Files of other names in the folder are never
// touched.
class SnapshotStore
{
public:
    static constexpr int kKept = 100;

    // The user's data folder: <XDG data home>/Ondrix-40/snapshots.
    static QString defaultFolder();

    explicit SnapshotStore(QString folder = defaultFolder());

    const QString &folder() const { return m_folder; }

    // Saves the record (a station as uploaded from `address`) with the given
    // time in its name. The record's own IPAddress names it when it has one.
    // Creates the folder when it is missing. Succeeds only when the file is
    // on disk after the older snapshots were pruned.
    SnapshotResult save(const NodeConfig &config, const QString &address,
                        const QDateTime &when = QDateTime::currentDateTime());

    // The snapshot files of the folder, the last modified first (the time in
    // the name, then its counter, decides between equal times).
    QStringList snapshots() const;

private:
    void keepNewest(const QString &justSaved);

    QString m_folder;
};

} // namespace ondrix
