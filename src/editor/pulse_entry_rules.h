#pragma once

#include "editor/field_descriptor.h"

#include <optional>

namespace ondrix
{

// The focus-out checks of the pulse pages' boxes. They show no message: a
// box left empty takes its start text, a value beyond a limit the limit's
// text. Each step works on the text the step before left; a text within the
// limits stays as typed.
struct PulseLimits {
    QString emptyText;
    std::optional<double> upper; // a value above it becomes upperText
    QString upperText;
    std::optional<double> lower; // a value below it becomes lowerText
    QString lowerText;
};
std::function<void(EntryContext &)> pulseEntryRule(PulseLimits limits);

// Cycle steps ("2" when empty, at least 2): at most 65535 integer-divided by
// the row's time base rounded to an integer, so that a whole cycle fits the
// module's 16-bit millisecond count. A time base that rounds to 0 or below
// (one its own check has not repaired yet) sets no upper limit.
std::function<void(EntryContext &)> cycleStepsRule(const QString &timeBaseControl);

// Duty steps ("1" when empty, at least 0): never more than the row's cycle;
// a larger value takes the cycle box's text.
std::function<void(EntryContext &)> dutyStepsRule(const QString &cycleControl);

} // namespace ondrix
