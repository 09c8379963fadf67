#pragma once

#include "editor/change_list.h"
#include "model/station.h"

#include <QTextStream>

#include <memory>
#include <vector>

namespace ondrix
{

// The header line and one tab-separated line per change.
void printChangeList(QTextStream &out, const std::vector<ChangeRow> &rows);

// A settings file as "Load setting from ..." reads it: ConfigReal from the
// file, every slot in it pending in ConfigSetting.
std::unique_ptr<Station> loadSettingsStation(const QString &path);

// Saves what the controller at `host` holds into the snapshot folder and
// names the file on err; false (with the reason on err) when it could not be
// saved.
bool saveCliSnapshot(const NodeConfig &real, const QString &host, QTextStream &err);

} // namespace ondrix
