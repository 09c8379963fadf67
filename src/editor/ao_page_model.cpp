/*
 * Describes the analog output page's nine columns as field descriptors and keeps their enabled
 * state and defaults in step with the module and the chosen modes. Every value column converts
 * between stored registers and engineering text through the range code that its row's combo
 * currently shows, so a range change reinterprets the row's numbers. afterFill, choicePicked and
 * the two sub-page switches all re-apply applyModeRule, which decides from the power-on and fault
 * mode choices whether the matching value boxes may be edited. applyDefaults rebuilds each row
 * from its range's limits and ends with the mode rule applied.
 */
#include "editor/ao_page_model.h"

#include "editor/analog_alarm_rule.h"
#include "editor/engineering_value.h"
#include "editor/entry_number.h"
#include "editor/field_bindings.h"
#include "editor/field_context.h"
#include "editor/range_choice.h"
#include "model/range_codes.h"
#include "model/range_table.h"

namespace ondrix
{

namespace
{

// The combo's control name is shared: the value columns read it for their row's range code, and
// the alarm rule receives it to find the limits.
const QString kRangeCombo = QStringLiteral("cboCAORangeCode");
// Compared against the slot's inserted module in afterFill and applyDefaults; only this module
// gets the range combo enabled, and only its range is reset to kDefaultCode by applyDefaults.
const QString kRangeSelectable = QStringLiteral("Q-5420AU");
constexpr int16_t kDefaultCode = 49;

// Item 0 is Disable and item 1 is Enable, so the stored bit and the combo index coincide for the
// alarm and break-line columns.
const QStringList kDisableEnable = {QStringLiteral("Disable"), QStringLiteral("Enable")};

// The values of a row convert with the range its combo shows.
int16_t rowCode(const FieldContext &context)
{
    // Reads the combo's text, not the stored code, so a range pick that has not been set yet
    // already changes how the row's values convert and display.
    return RangeCodeFromText(context.module(), context.text(kRangeCombo));
}

// Binds a per-channel byte member, indexed by slot and then row, so that the stored byte and the
// combo index are the same number.
void bindModeByte(FieldDescriptor &d, PerChannel<uint8_t> NodeConfig::*member)
{
    d.read = [member](const NodeConfig &c, int slot, int row) {
        return double((c.*member)[size_t(slot)][size_t(row)]);
    };
    d.write = [member](NodeConfig &c, int slot, int row, double raw) {
        (c.*member)[size_t(slot)][size_t(row)] = uint8_t(raw);
    };
    // A mode byte the combo does not offer still selects an item, so that
    // "Set" can store the row; left alone, the byte itself is kept.
    d.toChoice = [](const FieldContext &context, double raw) {
        const int index = int(raw);
        // Example: a stored byte of 5 with the three fault-mode items shows item 0, OFF.
        return index >= 0 && index < context.items().size() ? index : 0;
    };
    d.fromChoice = [](const FieldContext &, int index) -> std::optional<double> {
        // A negative index means no item is selected and has no raw value.
        if (index < 0)
            return std::nullopt;
        return double(index);
    };
}

// Power-on and fault values: inside the range's nominal span.
void outputValueRule(EntryContext &context)
{
    // The limits come from the range the row's combo shows, so an entry is checked against the
    // range the user sees even before a range change is stored.
    const QString rangeText = context.text(kRangeCombo);
    const int16_t code = RangeCodeFromText(context.module(), rangeText);
    const RangeLimits limits = GetRealAndRangeAndManuVal(code);
    const QString message = QStringLiteral("IOM %1 Range: %2").arg(context.slot()).arg(rangeText);
    const QString own = context.ownText().trimmed();
    const std::optional<double> entered = entryNumber(own);
    const double value = entered.value_or(0.0);
    // Example: with a nominal span of 0 to 10, an empty box, "abc" or "12" is replaced by "0.0"
    // and refused with a message naming the slot and the range text; "7" passes this check.
    if (own.isEmpty() || !entered || value < limits.nominalLow || value > limits.nominalHigh) {
        context.setOwnText(oneDecimalText(limits.nominalLow));
        context.refuse(entryRefusalText(own, message));
    }
    // Runs on every path, so whichever text now stands, the entry or the substituted nominal low,
    // is rewritten with one decimal; "7" becomes "7.0".
    context.setOwnText(oneDecimalText(entryTextValue(context.ownText())));
}

// The shared base of the four numeric columns: a per-channel int16_t register whose text, unit and
// parsing all follow the row's range code through rowCode, with only analog keystrokes accepted.
FieldDescriptor valueField(const QString &control, const QString &heading, const QString &cliName,
                           int command, PerChannel<int16_t> NodeConfig::*member)
{
    FieldDescriptor d;
    d.controlName = control;
    d.heading = heading;
    d.cliName = cliName;
    d.kind = ControlKind::Text;
    d.keyFilter = KeyFilter::Analog;
    d.downloadCommand = command;
    bindChannelValue(d, member);
    d.unit = [](const FieldContext &context) { return engineeringUnit(rowCode(context)); };
    d.toText = [](const FieldContext &context, double raw) { return engineeringText(rowCode(context), raw); };
    d.fromText = [](const FieldContext &context, const QString &text) {
        return engineeringRaw(rowCode(context), text);
    };
    return d;
}

FieldDescriptor outputField(const QString &control, const QString &heading, const QString &cliName,
                            int command, PerChannel<int16_t> NodeConfig::*member)
{
    FieldDescriptor d = valueField(control, heading, cliName, command, member);
    // Enter skips rows whose box applyModeRule has disabled, because these boxes are editable only
    // when their mode is Preset.
    d.enterMove = EnterMove::NextEnabledRow;
    d.entryRule = outputValueRule;
    return d;
}

FieldDescriptor alarmField(AlarmBound bound)
{
    const bool low = bound == AlarmBound::Low;
    // Both bounds use download command 66 and differ only in control, heading, command-line name,
    // stored member and order message.
    FieldDescriptor d = valueField(low ? QStringLiteral("txtCAOLowAlarm") : QStringLiteral("txtCAOHighAlarm"),
                                   low ? QStringLiteral("Low Alarm") : QStringLiteral("High Alarm"),
                                   low ? QStringLiteral("low-alarm") : QStringLiteral("high-alarm"), 66,
                                   low ? &NodeConfig::LowAlarmVal : &NodeConfig::HighAlarmVal);
    // The mode rule never disables alarm boxes, so Enter simply moves to the next row.
    d.enterMove = EnterMove::NextRow;
    // Both bounds receive the same pair of box names, so each can check its value against the
    // other box of the same row.
    d.entryRule = analogAlarmRule(
        bound, {kRangeCombo, QStringLiteral("txtCAOLowAlarm"), QStringLiteral("txtCAOHighAlarm"),
                low ? QStringLiteral(" The low alarm value must be lower than the high alarm value.")
                    : QStringLiteral(" The high alarm value must be bigger than the low alarm value.")});
    return d;
}

// Choice columns get no value binding here; each caller binds the stored member and the index
// mapping it needs.
FieldDescriptor choiceField(const QString &control, const QString &heading, const QString &cliName,
                            const QStringList &items, int command)
{
    FieldDescriptor d;
    d.controlName = control;
    d.heading = heading;
    d.cliName = cliName;
    d.kind = ControlKind::Choice;
    d.choices = items;
    d.downloadCommand = command;
    return d;
}

std::vector<FieldDescriptor> aoFields()
{
    FieldDescriptor range =
        choiceField(kRangeCombo, QStringLiteral("Output Range"), QStringLiteral("range"), {}, 64);
    bindRangeChoice(range);

    FieldDescriptor alarmMode = choiceField(QStringLiteral("cboCAOAlarmMode"), QStringLiteral("Alarm Mode"),
                                            QStringLiteral("alarm-mode"), kDisableEnable, 67);
    bindChannelBit(alarmMode, &NodeConfig::AlarmMode);
    bindIndexChoice(alarmMode);

    // Power-on and fault modes share download command 50 and are stored as bytes through
    // bindModeByte rather than as channel bits, since a byte can also hold the third fault item,
    // HOLD.
    FieldDescriptor powerOnMode =
        choiceField(QStringLiteral("cboCAOPowerOnMode"), QStringLiteral("Power On Mode"),
                    QStringLiteral("power-on-mode"), {QStringLiteral("OFF"), QStringLiteral("Preset")}, 50);
    bindModeByte(powerOnMode, &NodeConfig::PowerOnValueMode);
    FieldDescriptor faultMode = choiceField(
        QStringLiteral("cboCAOFaultMode"), QStringLiteral("Fault Mode"), QStringLiteral("fault-mode"),
        {QStringLiteral("OFF"), QStringLiteral("Preset"), QStringLiteral("HOLD")}, 50);
    bindModeByte(faultMode, &NodeConfig::SafeValueMode);

    FieldDescriptor breakLine =
        choiceField(QStringLiteral("cboCAOPerChBreakLineMode"), QStringLiteral("BreakLine Detect"),
                    QStringLiteral("channel-break-line"), kDisableEnable, 81);
    bindChannelBit(breakLine, &NodeConfig::CHBreakLineMode);
    bindIndexChoice(breakLine);

    // The order of this list must match the Field enum (RangeCode, PowerOn, Safe, LowAlarm,
    // HighAlarm, AlarmMode, PowerOnMode, FaultMode, BreakLine), because the model addresses
    // columns by those indices; inserting a field anywhere else shifts every later index.
    return {range,
            outputField(QStringLiteral("txtCAOPowerOn"), QStringLiteral("PowerOn Val"),
                        QStringLiteral("power-on-value"), 48, &NodeConfig::PowerOnValue),
            outputField(QStringLiteral("txtCAOSafe"), QStringLiteral("Fault Value"),
                        QStringLiteral("fault-value"), 49, &NodeConfig::SafeValue),
            alarmField(AlarmBound::Low),
            alarmField(AlarmBound::High),
            alarmMode,
            powerOnMode,
            faultMode,
            breakLine};
}

} // namespace

AoPageModel::AoPageModel(Services services, QObject *parent)
    : PageModel(ConfigPage::AO, QStringLiteral("Configuration (AO)"), aoFields(), kRows, services, parent)
{
}

PageTexts AoPageModel::texts() const
{
    PageTexts t;
    t.setOk = QStringLiteral("Set AO IOM %1 configuration ok!");
    t.setError = QStringLiteral(" Set AO IOM %1 configuration error!!");
    t.defaultReportsOk = false;
    return t;
}

void AoPageModel::afterFill()
{
    // Only the Q-5420AU has a range to choose, and only its Download sends
    // the break-line bits: elsewhere a change would be stored and never sent.
    const bool selectable = station().ConfigReal.Module[size_t(slot())] == kRangeSelectable;
    enableField(RangeCode, selectable);
    enableField(BreakLine, selectable);
    applyModeRule();
    // The page opens on the mode sub-page after every fill, whichever sub-page was in front
    // before.
    m_valueShown = false;
}

void AoPageModel::applyModeRule()
{
    const auto s = size_t(slot());
    // A slot counts as the odd half of a duplex pair when its redundancy value is 1 and its index
    // is odd; slot 3 with redundancy 1, for example, has every power-on and fault box disabled.
    const bool oddDuplex = station().ConfigSetting.RedundancyToSlot[s] == 1 && slot() % 2 == 1;
    for (int row = 0; row < rowsInUse(); ++row) {
        const bool editable = !readOnly() && !oddDuplex;
        // Index 1 is Preset in both mode lists, so OFF, and HOLD for faults, disable the box;
        // fault mode HOLD (index 2) leaves the fault box disabled.
        setCellEnabled(PowerOn, row, editable && choice(PowerOnMode, row) == 1);
        setCellEnabled(Safe, row, editable && choice(FaultMode, row) == 1);
    }
}

void AoPageModel::showModeSubPage()
{
    applyModeRule();
    m_valueShown = false;
    // Both switches notify even when the flag is unchanged, so views pick up the re-applied enable
    // states.
    notifyChanged();
}

void AoPageModel::showValueSubPage()
{
    applyModeRule();
    m_valueShown = true;
    notifyChanged();
}

PageMessages AoPageModel::choicePicked(int field, int row)
{
    if (field == PowerOnMode || field == FaultMode) {
        applyModeRule();
    } else if (field == RangeCode && !pickedTheShownItem()) {
        rewriteRowForRange(RangeCode, row,
                           {{PowerOn, RangeLimit::NominalLow},
                            {Safe, RangeLimit::NominalLow},
                            {LowAlarm, RangeLimit::AlarmLow},
                            {HighAlarm, RangeLimit::AlarmHigh}});
    }
    return {};
}

void AoPageModel::applyDefaults()
{
    const QString module = station().ConfigReal.Module[size_t(slot())];
    for (int row = 0; row < rowsInUse(); ++row) {
        // On other modules the range stays as the combo shows it; only the Q-5420AU is forced to
        // kDefaultCode, with its combo items rebuilt for that code and the matching item selected.
        int16_t code = RangeCodeFromText(module, text(RangeCode, row));
        if (module == kRangeSelectable) {
            code = kDefaultCode;
            const RangeComboContent content = rangeComboContent(module, code);
            mutableCell(RangeCode, row).items = content.texts;
            setCellChoice(RangeCode, row, content.selectedIndex);
        }
        const RangeLimits limits = GetRealAndRangeAndManuVal(code);
        const bool bipolar = code == 51 || code == 53;
        // Codes 51 and 53 preset both output values to 0.0; every other code presets its nominal
        // low.
        const QString preset = bipolar ? QStringLiteral("0.0") : oneDecimalText(limits.nominalLow);
        setCellText(PowerOn, row, preset);
        setCellText(Safe, row, preset);
        setCellText(LowAlarm, row, oneDecimalText(limits.alarmLow));
        setCellText(HighAlarm, row, oneDecimalText(limits.alarmHigh));
        // Defaults by item index: power-on OFF, fault HOLD, alarm Disable, break line Enable.
        setCellChoice(PowerOnMode, row, 0);
        setCellChoice(FaultMode, row, 2);
        setCellChoice(AlarmMode, row, 0);
        setCellChoice(BreakLine, row, 1);
    }
    // With neither mode on Preset after these defaults, this disables every power-on and fault
    // box.
    applyModeRule();
}

} // namespace ondrix
