#pragma once

#include "model/station.h"

#include <QString>

#include <vector>

namespace ondrix
{

// What a row of the change list says about a slot a Download writes.
enum class ChangeKind {
    Value,     // a field whose value differs, in engineering units
    Registers, // a command whose registers differ where no field names it
    Module,    // the slot holds another module (a settings file for another station)
    Rewritten, // the slot is written although no value differs, with the reason
};

// One row of the change list: where it is, the field as its page heads it,
// the value the module has and the one it would get (in engineering units
// with their unit where the field has one, a choice as its item text), and
// the Download command that carries it.
struct ChangeRow {
    int slot = 0;
    QString module;
    int channel = -1; // -1: a value of the slot, not of one channel
    QString field;
    QString oldValue;
    QString newValue;
    int command = 0; // 0: no one command (a module row, a slot written again)
    ChangeKind kind = ChangeKind::Value;

    bool operator==(const ChangeRow &) const = default;
};

// What a Download of `wanted` would do to a controller that holds `present`:
// the slots the Download writes (those whose command-block writes the
// Download builds from `wanted`), each with its rows. The writes of each slot
// are built from both records with the Download's own encoder and compared
// command by command; a differing command is shown through the fields of it
// that differ (a field's old value in the old range's units, its new value in
// the new range's units, so that a range change lists every value it moves),
// or by its registers when no field names it. A slot written although no
// value differs gets one row with the reason. Every written slot has at
// least one row; a slot the Download leaves alone has none. Ordered by slot,
// then channel (slot values first), then the page's field order.
std::vector<ChangeRow> downloadChanges(const NodeConfig &present, const NodeConfig &wanted);

// The change list of the station's Download: ConfigSetting against what the
// controller holds (ConfigController, or ConfigReal while that is unknown).
// "Review changes...", `set --dry-run` and the Download itself all go by it.
std::vector<ChangeRow> pendingChanges(const Station &station);

// How `target` (a settings file) differs from `present` (the controller): the
// rows a Download of every slot of the file would bring, without the slots
// written again unchanged; a slot with a module on one side only is a Module
// row.
std::vector<ChangeRow> configurationChanges(const NodeConfig &present, const NodeConfig &target);

// The slots a Download of the record writes, ascending.
std::vector<int> slotsToWrite(const NodeConfig &setting);
// Whether a Download of the record would write at least one slot.
bool anySlotPending(const NodeConfig &setting);

// The rows as the command line prints them: a header line, then one
// tab-separated line per row.
QString changeListHeader();
QString changeRowLine(const ChangeRow &row);

} // namespace ondrix
