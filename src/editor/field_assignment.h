#pragma once

#include "editor/page_catalog.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace ondrix
{

// The vocabulary of `ondrix40-cli set` and `fields`: a page field addressed
// as SLOT.FIELD[CH]=VALUE, where FIELD is the field's command-line name,
// CH the channel (left out for a page-level field and on the common IOM
// page, whose rows are the slots) and VALUE what a user would type into the
// box or the text of the item to pick.
struct FieldAssignment {
    int slot = 0;
    QString field;
    std::optional<int> channel;
    QString value;
    QString text; // as written
};

struct AssignmentParse {
    std::optional<FieldAssignment> assignment;
    QString error;
};
AssignmentParse parseFieldAssignment(const QString &text);

// Whether a page of the catalog has a field of this command-line name.
bool isKnownFieldName(const QString &name);

// The text `ondrix40-cli fields` prints: every page with the modules it
// serves and its fields.
QString fieldsListing();

struct AssignmentResult {
    bool ok = true;
    QString error;     // why the assignments were refused (ok false)
    QStringList notes; // messages a page showed on its way that refused nothing
};

// Applies the assignments as a user would at the window: clicks the slot (or
// the MCU picture for the common page), types or picks each value, leaves
// the box (its entry rule runs) and presses "Set" before going on to another
// page or slot and after the last assignment. A value the page would refuse
// or repair, a field the slot's page does not have or cannot change, and a
// slot without a page end the run with the reason; what was stored before
// stays in ConfigSetting, so the caller must not download after a refusal.
AssignmentResult applyFieldAssignments(PageModels &pages, Station &station,
                                       const QList<FieldAssignment> &assignments);

} // namespace ondrix
