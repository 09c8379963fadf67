/*
 * Helpers of the command line's change review: printing a change list, building a station from a
 * settings file, and saving a snapshot before anything is sent. loadSettingsStation works on node
 * 0 only.
 */
#include "cli/change_review.h"

#include "model/record_operations.h"
#include "settings/settings_file.h"
#include "settings/snapshot_store.h"

#include <QDir>

namespace ondrix
{

void printChangeList(QTextStream &out, const std::vector<ChangeRow> &rows)
{
    out << changeListHeader() << '\n';
    for (const ChangeRow &row : rows)
        out << changeRowLine(row) << '\n';
    out.flush();
}

std::unique_ptr<Station> loadSettingsStation(const QString &path)
{
    auto station = std::make_unique<Station>();
    // Defaults first, then the file over them, then the real values copied into the setting, which
    // leaves each slot read from the file pending.
    SetConfigRealToDefault(*station, 0);
    LoadSettingsFile(*station, 0, path);
    SetConfig_RealToSetting(*station, 0);
    return station;
}

bool saveCliSnapshot(const NodeConfig &real, const QString &host, QTextStream &err)
{
    SnapshotStore store;
    const SnapshotResult saved = store.save(real, host);
    if (!saved) {
        err << "ondrix40-cli: the snapshot could not be saved, so nothing was sent: " << saved.errorText
            << " (--no-snapshot downloads without one)\n";
    } else {
        err << "Snapshot saved: " << QDir::toNativeSeparators(saved.path) << '\n';
    }
    err.flush();
    // Reports the outcome on err in both cases; callers send nothing when this returns false.
    return saved.ok;
}

} // namespace ondrix
