#pragma once

#include "model/station.h"

#include <QString>

#include <vector>

namespace ondrix
{

// One value a Download would change on a module: where it is, the field as
// its page heads it, the value the module has and the one it would get (in
// engineering units with their unit where the field has one, a choice as its
// item text), and the Download command that carries it.
struct ChangeRow {
    int slot = 0;
    QString module;
    int channel = -1; // -1: a value of the slot, not of one channel
    QString field;
    QString oldValue;
    QString newValue;
    int command = 0; // 0: the module itself differs (a settings file for another station)

    bool operator==(const ChangeRow &) const = default;
};

// What a Download of the station would change: every slot marked pending,
// ConfigSetting against ConfigReal. Fields no Download command carries for
// the slot's module are left out. Ordered by slot, then channel (slot values
// first), then the page's field order.
std::vector<ChangeRow> pendingChanges(const Station &station);

// The same for every slot with a module: `target` (a settings file, say)
// against `present` (the controller as uploaded).
std::vector<ChangeRow> configurationChanges(const NodeConfig &present, const NodeConfig &target);

// Whether a Download of the record would write at least one slot.
bool anySlotPending(const NodeConfig &setting);

// The rows as the command line prints them: a header line, then one
// tab-separated line per row.
QString changeListHeader();
QString changeRowLine(const ChangeRow &row);

} // namespace ondrix
