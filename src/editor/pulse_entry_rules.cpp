/*
 * Builds the focus-out closures that the pulse pages attach to their text boxes. Each closure
 * edits only its own box's text, reading other boxes of the row by control name.
 */
#include "editor/pulse_entry_rules.h"

#include "editor/entry_number.h"
#include "editor/field_context.h"
#include "model/rounding.h"

#include <cmath>

namespace ondrix
{

namespace
{

// The largest millisecond count a 16-bit register holds, used to bound a whole cycle.
constexpr double kLargestMilliseconds = 65535;

void replaceEmpty(EntryContext &context, const QString &emptyText)
{
    // A box holding only spaces counts as empty.
    if (context.ownText().trimmed().isEmpty())
        context.setOwnText(emptyText);
}

double ownValue(const EntryContext &context)
{
    return entryTextValue(context.ownText());
}

} // namespace

std::function<void(EntryContext &)> pulseEntryRule(PulseLimits limits)
{
    return [limits](EntryContext &context) {
        replaceEmpty(context, limits.emptyText);
        // The upper bound is checked before the lower, and each check reads the text the previous
        // step left.
        if (limits.upper && ownValue(context) > *limits.upper)
            context.setOwnText(limits.upperText);
        if (limits.lower && ownValue(context) < *limits.lower)
            context.setOwnText(limits.lowerText);
    };
}

std::function<void(EntryContext &)> cycleStepsRule(const QString &timeBaseControl)
{
    return [timeBaseControl](EntryContext &context) {
        replaceEmpty(context, QStringLiteral("2"));
        // The time base is read from the other box's text, rounded half to even.
        const double timeBase = roundHalfEven(entryTextValue(context.text(timeBaseControl)));
        if (std::isfinite(timeBase) && timeBase >= 1) {
            // Example: a time base of 20 gives trunc(65535 / 20) = 3276, so "4000" becomes "3276".
            const double largest = std::trunc(kLargestMilliseconds / timeBase);
            if (ownValue(context) > largest)
                context.setOwnText(QString::number(qint64(largest)));
        }
        // This lower limit applies even when the time base set no upper limit, so "0" or "1"
        // always becomes "2".
        if (ownValue(context) < 2)
            context.setOwnText(QStringLiteral("2"));
    };
}

std::function<void(EntryContext &)> dutyStepsRule(const QString &cycleControl)
{
    return [cycleControl](EntryContext &context) {
        replaceEmpty(context, QStringLiteral("1"));
        const QString cycleText = context.text(cycleControl);
        // Example: with a cycle of "10", a duty of "15" takes the text "10".
        if (ownValue(context) > entryTextValue(cycleText))
            context.setOwnText(cycleText);
        if (ownValue(context) < 0)
            context.setOwnText(QStringLiteral("0"));
    };
}

} // namespace ondrix
