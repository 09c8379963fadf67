#pragma once

#include "model/node_config.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace ondrix
{

class FieldContext;
class EntryContext;

// Whether a field has one control per channel row or one for the page.
enum class FieldScope { Channel, Page };

// The kind of control: a text box, a combo box, a group of option buttons
// (one per item, named controlName_<item>), a check box. Choice, Options and
// Check hold an item index; a check box is item 1 when checked, and its two
// `choices` name the states for the command line ("OFF", "ON").
enum class ControlKind { Text, Choice, Options, Check };

// Which typed characters a text box lets through (the others are dropped
// with a beep): Analog "0".."9", ".", "-"; Pulse "0".."9", "."; Backspace
// always.
enum class KeyFilter { None, Analog, Pulse };

// Where Enter moves the focus from row i of a column: to row i + 1, or to
// row 0 after the last row in use; NextEnabledRow only when that box is
// enabled.
enum class EnterMove { None, NextRow, NextEnabledRow };

// One field of a page: the control that shows it, how it reads its value
// from a record and writes it back, how the raw value becomes the control's
// content and back, the entry rule of its box, and which Download command
// carries it to the module. One table of these per page drives the fill, the
// entry checks, "Set", "Default", the views and the command line's `set`.
//
// Raw values travel as double: every model field (16- and 32-bit integers,
// bytes, the PI doubles, single bits) fits one exactly.
struct FieldDescriptor {
    QString controlName; // "txtCAIHighAlarm"; a control array adds "_<row>"
    QString heading;     // the column heading or label ("High Alarm")
    QString cliName;     // the command line's name ("high-alarm")
    FieldScope scope = FieldScope::Channel;
    ControlKind kind = ControlKind::Text;
    bool editable = true;         // false: shown, never enabled
    bool shown = true;            // false: never shown
    bool fillsUnselected = false; // a choice the fill leaves without selection
    KeyFilter keyFilter = KeyFilter::None;
    EnterMove enterMove = EnterMove::None;
    // The Download command that sends the field; 0 when none does (a field
    // kept only in the settings file). Only a difference in a carried field
    // marks the slot for Download.
    int downloadCommand = 0;

    // The field's raw value at (slot, row) of a record. An empty write makes
    // a field the page shows but never stores.
    std::function<double(const NodeConfig &, int slot, int row)> read;
    std::function<void(NodeConfig &, int slot, int row, double raw)> write;

    // Text fields: raw value -> text, text -> raw value. An empty result of
    // fromText is a value that cannot be stored (it does not convert or does
    // not fit): "Set" reports the page's error and stores nothing.
    std::function<QString(const FieldContext &, double raw)> toText;
    std::function<std::optional<double>(const FieldContext &, const QString &text)> fromText;
    // The unit of the text (empty: a plain number or a choice). Engineering
    // values take it from the row's range code.
    std::function<QString(const FieldContext &)> unit;

    // Choice and check fields: the items (fixed `choices`, or `items` when
    // they depend on the module and the value), raw value -> item index (-1:
    // none), item index -> raw value (empty: cannot be stored).
    QStringList choices;
    std::function<QStringList(const FieldContext &, double raw)> items;
    std::function<int(const FieldContext &, double raw)> toChoice;
    std::function<std::optional<double>(const FieldContext &, int index)> fromChoice;

    // The check of a finished entry, run when the box loses the focus.
    std::function<void(EntryContext &)> entryRule;
};

// What a control array element is called: "txtCAIHighAlarm_3".
QString controlArrayName(const QString &controlName, int row);

// A heading as the command line names it: lower case, blanks as '-', a unit
// in parentheses left out ("High Alarm" -> "high-alarm").
QString cliFieldName(const QString &heading);

} // namespace ondrix
