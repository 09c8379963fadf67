/*
 * Builds the entry check that runs on an analog alarm cell. It looks up the alarm limits for the
 * row's range code. For a range without a scale, any change is refused and the stored text
 * restored. Otherwise the typed value is held inside the limits and below or above the other
 * alarm. The cell always ends with its value rewritten to one decimal.
 */
#include "editor/analog_alarm_rule.h"

#include "editor/engineering_value.h"
#include "editor/entry_number.h"
#include "editor/field_context.h"
#include "editor/page_model.h"
#include "model/range_codes.h"
#include "model/range_table.h"

namespace ondrix
{

std::function<void(EntryContext &)> analogAlarmRule(AlarmBound bound, AnalogAlarmControls controls)
{
    return [bound, controls](EntryContext &context) {
        const int16_t code = RangeCodeFromText(context.module(), context.text(controls.range));
        const RangeLimits limits = GetRealAndRangeAndManuVal(code);
        const QString unit = UnitText(code);
        const QString rangeMessage =
            QStringLiteral("IOM %1 Alarm Val. Range: %2%3 ~ %4%5")
                .arg(context.slot())
                .arg(shortestNumberText(limits.alarmLow), unit, shortestNumberText(limits.alarmHigh), unit);
        const double replacement = bound == AlarmBound::Low ? limits.alarmLow : limits.alarmHigh;

        if (!rangeHasScale(code)) {
            const QString stored = context.storedText();
            if (context.ownText() != stored) {
                context.refuse(rangeMessage);
                context.setOwnText(stored);
            }
            return;
        }

        const QString typed = context.ownText();
        const std::optional<double> entered = entryNumber(typed);
        // Example: with limits 0 to 20, a typed 25 sets the cell to 0.0 for a low alarm or 20.0
        // for a high one, with the range message. The order check below still runs on that
        // replaced text.
        if (!entered || *entered < limits.alarmLow || *entered > limits.alarmHigh) {
            context.setOwnText(oneDecimalText(replacement));
            context.refuse(entryRefusalText(typed, rangeMessage));
        }
        const double low = entryTextValue(context.text(controls.low));
        const double high = entryTextValue(context.text(controls.high));
        if (high <= low) {
            context.setOwnText(oneDecimalText(replacement));
            context.refuse(controls.orderMessage);
        }
        // Also reached after either refusal, so the cell always ends in one-decimal form, whether
        // the value was typed or replaced.
        context.setOwnText(oneDecimalText(entryTextValue(context.ownText())));
    };
}

} // namespace ondrix
