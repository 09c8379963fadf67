/*
 * Builds the AI configuration page from five field descriptors and hands them to PageModel. The
 * range combo only shows the stored range code. The two alarm fields convert between raw and
 * engineering values with that stored code, and check each entry through analogAlarmRule. The
 * alarm mode is a per-channel bit and the hidden filter mode a per-slot value. applyDefaults()
 * fills the rows from each range's alarm limits, and texts() gives the messages for a Set.
 */
#include "editor/ai_page_model.h"

#include "editor/analog_alarm_rule.h"
#include "editor/engineering_value.h"
#include "editor/entry_number.h"
#include "editor/field_bindings.h"
#include "editor/field_context.h"
#include "model/range_codes.h"
#include "model/range_table.h"

namespace ondrix
{

namespace
{

// Index 0 is Disable and 1 is Enable; applyDefaults selects 0 in both combos.
const QStringList kDisableEnable = {QStringLiteral("Disable"), QStringLiteral("Enable")};

// The AI page converts with the range code stored for the channel, not with
// its (never changed) combo.
int16_t storedCode(const FieldContext &context)
{
    // Indexed by the page's slot and the row being converted, so each channel is converted with
    // its own stored range.
    return context.setting().RangeCode[size_t(context.slot())][size_t(context.row())];
}

FieldDescriptor alarmField(AlarmBound bound)
{
    const bool low = bound == AlarmBound::Low;
    FieldDescriptor d;
    d.controlName = low ? QStringLiteral("txtCAILowAlarm") : QStringLiteral("txtCAIHighAlarm");
    d.heading = low ? QStringLiteral("Low Alarm") : QStringLiteral("High Alarm");
    d.cliName = cliFieldName(d.heading);
    d.kind = ControlKind::Text;
    d.keyFilter = KeyFilter::Analog;
    d.enterMove = EnterMove::NextRow;
    // Both alarm fields carry downloadCommand 66, while the alarm mode and filter fields below
    // carry their own numbers.
    d.downloadCommand = 66;
    bindChannelValue(d, low ? &NodeConfig::LowAlarmVal : &NodeConfig::HighAlarmVal);
    d.unit = [](const FieldContext &context) { return engineeringUnit(storedCode(context)); };
    d.toText = [](const FieldContext &context, double raw) {
        return engineeringText(storedCode(context), raw);
    };
    d.fromText = [](const FieldContext &context, const QString &text) {
        return engineeringRaw(storedCode(context), text);
    };
    // The rule finds the range combo and both alarm cells by control name, so these names must
    // match the descriptors built in this file.
    d.entryRule = analogAlarmRule(
        bound, {QStringLiteral("cboCAIRangeCode"), QStringLiteral("txtCAILowAlarm"),
                QStringLiteral("txtCAIHighAlarm"),
                low ? QStringLiteral(" The low alarm value must be small than the high alarm value.")
                    : QStringLiteral(" The high alarm value must be bigger than the low alarm value.")});
    return d;
}

std::vector<FieldDescriptor> aiFields()
{
    FieldDescriptor range;
    range.controlName = QStringLiteral("cboCAIRangeCode");
    range.heading = QStringLiteral("Input Range");
    range.cliName = cliFieldName(range.heading);
    range.kind = ControlKind::Choice;
    // Only read is set for this field, so it shows the stored range code; editable false keeps it
    // from being changed on this page.
    range.editable = false;
    range.read = [](const NodeConfig &c, int slot, int row) {
        return double(c.RangeCode[size_t(slot)][size_t(row)]);
    };
    // items and toChoice both come from rangeComboContent for the slot's module, so the listed
    // texts and the selected index agree for the stored code.
    range.items = [](const FieldContext &context, double raw) {
        return rangeComboContent(context.module(), int(raw)).texts;
    };
    range.toChoice = [](const FieldContext &context, double raw) {
        return rangeComboContent(context.module(), int(raw)).selectedIndex;
    };
    range.toText = [](const FieldContext &, double raw) { return RangeText(int(raw)); };

    FieldDescriptor mode;
    mode.controlName = QStringLiteral("cboCAIAlarmMode");
    mode.heading = QStringLiteral("Alarm Mode");
    mode.cliName = cliFieldName(mode.heading);
    mode.kind = ControlKind::Choice;
    mode.choices = kDisableEnable;
    mode.downloadCommand = 67;
    bindChannelBit(mode, &NodeConfig::AlarmMode);
    bindIndexChoice(mode);

    // Hidden, and without a selection until "Default" gives it one: an
    // untouched "Set" keeps the module's filter mode.
    FieldDescriptor filter;
    filter.controlName = QStringLiteral("cboCAIFilterMode");
    filter.heading = QStringLiteral("FilterMode");
    filter.cliName = cliFieldName(filter.heading);
    filter.scope = FieldScope::Page;
    filter.kind = ControlKind::Choice;
    filter.choices = kDisableEnable;
    filter.shown = false;
    filter.fillsUnselected = true;
    filter.downloadCommand = 82;
    // Bound per slot rather than per channel, matching FieldScope::Page; applyDefaults therefore
    // sets it on row 0 only.
    bindSlotValue(filter, &NodeConfig::AIDigitalFilterMode);
    bindIndexChoice(filter);

    return {range, alarmField(AlarmBound::Low), alarmField(AlarmBound::High), mode, filter};
}

} // namespace

AiPageModel::AiPageModel(Services services, QObject *parent)
    : PageModel(ConfigPage::AI, QStringLiteral("Configuration (AI)"), aiFields(), kRows, services, parent)
{
}

PageTexts AiPageModel::texts() const
{
    PageTexts t;
    t.setOk = QStringLiteral(" Set IOM %1 configuration ok!");
    t.setError = QStringLiteral(" Set AI IOM %1 configuration error!!");
    return t;
}

void AiPageModel::applyDefaults()
{
    const QString module = station().ConfigReal.Module[size_t(slot())];
    for (int row = 0; row < rowsInUse(); ++row) {
        // The code is taken back from the range cell's text for this module, so the defaults
        // follow the range the row shows.
        const int16_t code = RangeCodeFromText(module, text(RangeCode, row));
        // A code without limits keeps the stored values: its defaults would
        // be 0 for both alarms.
        if (rangeHasScale(code)) {
            const RangeLimits limits = GetRealAndRangeAndManuVal(code);
            setCellText(LowAlarm, row, oneDecimalText(limits.alarmLow));
            setCellText(HighAlarm, row, oneDecimalText(limits.alarmHigh));
        }
        // Alarm mode goes to choice 0, Disable, on every row in use, whatever the range.
        setCellChoice(AlarmMode, row, 0);
    }
    setCellChoice(FilterMode, 0, 0);
}

} // namespace ondrix
