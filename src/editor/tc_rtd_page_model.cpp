/*
 * Describes the temperature-input page: its nine fields, their entry rules and how each one stores
 * into the station's per-channel or per-slot configuration. tcRtdFields builds the descriptors
 * that the constructor hands to PageModel. The value fields convert through the range the row's
 * combo currently shows, so a row's range decides how its scale and alarms are read and written.
 * The scale rules pull the alarm pair back inside the scale after each scale edit. The page hooks
 * mark the slot as digitally filtered, and for any module that is not a thermocouple they force
 * CJC and filter bandwidth to their first item and hide them.
 */
#include "editor/tc_rtd_page_model.h"

#include "editor/engineering_value.h"
#include "editor/entry_number.h"
#include "editor/field_bindings.h"
#include "editor/field_context.h"
#include "editor/range_choice.h"
#include "model/range_codes.h"
#include "model/range_table.h"

#include <algorithm>

namespace ondrix
{

namespace
{

// Control names shared by the descriptors and the entry rules, which read the other boxes by these
// names.
const QString kRangeCombo = QStringLiteral("cboCAISRangeCode");
const QString kScaleLow = QStringLiteral("txtCAISScaleLowRange");
const QString kScaleHigh = QStringLiteral("txtCAISScaleHighRange");
const QString kLowAlarm = QStringLiteral("txtCAISLowAlarm");
const QString kHighAlarm = QStringLiteral("txtCAISHighAlarm");
// applyDefaults gives this module kRtdDefault; every other module there gets kTcDefault.
const QString kRtd = QStringLiteral("Q-5310");
constexpr int16_t kRtdDefault = 132;
constexpr int16_t kTcDefault = 15;

// Item 0 is Disable and item 1 is Enable for the index-bound choices.
const QStringList kDisableEnable = {QStringLiteral("Disable"), QStringLiteral("Enable")};

bool isThermocouple(const QString &module)
{
    // Only these two modules count as thermocouple. Any other module, an empty name included,
    // takes the RTD path in caption, afterFill and the CJC default.
    return module == QLatin1String("Q-5340") || module == QLatin1String("Q-5350");
}

// The values of a row convert with the range its combo shows.
int16_t rowCode(const FieldContext &context)
{
    // Uses the combo's text rather than the stored code, so values follow a range the user has
    // just picked but not yet stored.
    return RangeCodeFromText(context.module(), context.text(kRangeCombo));
}

// The unit a row's values are shown with: the thermocouple and RTD ranges
// are temperatures (the range table names some "DegC", the RTD ranges not at
// all); the millivolt ranges of a Q-5350 keep theirs.
QString rowUnit(const FieldContext &context)
{
    const int16_t code = rowCode(context);
    // A range without a scale gets no unit.
    if (!rangeHasScale(code))
        return {};
    const QString unit = engineeringUnit(code);
    // An empty unit or "DegC" is shown as the degree-Celsius sign; any other unit, such as a
    // millivolt range's, is kept as it is.
    return unit.isEmpty() || unit == QLatin1String("DegC") ? QStringLiteral("\u00B0C") : unit;
}

// Keeps the alarm pair inside the scale and ordered, whichever limit moved.
void keepAlarmsInScale(EntryContext &context)
{
    const double scaleLow = entryTextValue(context.text(kScaleLow));
    const double scaleHigh = entryTextValue(context.text(kScaleHigh));
    double low = entryTextValue(context.text(kLowAlarm));
    double high = entryTextValue(context.text(kHighAlarm));
    // Nothing changes when the pair already lies inside the scale in order.
    if (low >= scaleLow && high <= scaleHigh && low < high)
        return;
    // Clamping first keeps any alarm that still fits. If the clamped pair meets or crosses, both
    // alarms widen to the full scale: scale 0..100 with alarms 120 and 150 clamps to 100 and 100,
    // so they become 0.0 and 100.0.
    low = std::clamp(low, scaleLow, scaleHigh);
    high = std::clamp(high, scaleLow, scaleHigh);
    if (low >= high) {
        low = scaleLow;
        high = scaleHigh;
    }
    // Both boxes are rewritten with one decimal, even when only one of them moved.
    context.setText(kLowAlarm, oneDecimalText(low));
    context.setText(kHighAlarm, oneDecimalText(high));
}

// Scale boxes: inside the range's full scale, low below high; the alarm on
// the moved side follows the scale.
std::function<void(EntryContext &)> scaleRule(bool lowBox)
{
    // The rule runs on the box just edited; lowBox decides which nominal limit replaces a refused
    // entry.
    return [lowBox](EntryContext &context) {
        const QString rangeText = context.text(kRangeCombo);
        const RangeLimits limits = GetRealAndRangeAndManuVal(RangeCodeFromText(context.module(), rangeText));
        const QString message = QStringLiteral("IOM %1 Range: %2").arg(context.slot()).arg(rangeText);
        const double replacement = lowBox ? limits.nominalLow : limits.nominalHigh;
        const QString typed = context.ownText();
        const std::optional<double> entered = entryNumber(typed);
        // An entry that does not parse, or that lies outside the range's full scale, is replaced
        // by the nominal limit and refused with a message that names the range.
        if (!entered || *entered < limits.fullLow || *entered > limits.fullHigh) {
            context.setOwnText(oneDecimalText(replacement));
            context.refuse(entryRefusalText(typed, message));
        }
        // This check reads the boxes after any replacement above. A low scale at or above the high
        // scale also falls back to the nominal limit.
        if (entryTextValue(context.text(kScaleLow)) >= entryTextValue(context.text(kScaleHigh))) {
            context.setOwnText(oneDecimalText(replacement));
            context.refuse(message);
        }
        // The kept text is normalised to one decimal before the alarms are pulled into the new
        // scale.
        context.setOwnText(oneDecimalText(entryTextValue(context.ownText())));
        keepAlarmsInScale(context);
    };
}

// Alarm boxes: inside the row's scale, low below high.
std::function<void(EntryContext &)> scaledAlarmRule(bool lowBox)
{
    return [lowBox](EntryContext &context) {
        const QString scaleLowText = context.text(kScaleLow);
        const QString scaleHighText = context.text(kScaleHigh);
        // A refused alarm falls back to the scale limit on its own side, copied as text from the
        // scale box.
        const QString replacement = lowBox ? scaleLowText : scaleHighText;
        const std::optional<double> entered = entryNumber(context.ownText());
        // Alarms are bounded by the row's scale boxes, not by the range's full scale.
        if (!entered || *entered < entryTextValue(scaleLowText) || *entered > entryTextValue(scaleHighText)) {
            context.refuse(entryRefusalText(context.ownText(), QStringLiteral("IOM %1 Scale Range: %2 ~ %3")
                                                                   .arg(context.slot())
                                                                   .arg(scaleLowText, scaleHighText)));
            context.setOwnText(replacement);
        }
        // Equal alarms count as crossed: a low of 10.0 with a high of 10.0 is refused.
        if (entryTextValue(context.text(kHighAlarm)) <= entryTextValue(context.text(kLowAlarm))) {
            context.refuse(lowBox ? QStringLiteral("The low alarm value must lower than high alarm value")
                                  : QStringLiteral("The high alarm value must bigger than low alarm value"));
            context.setOwnText(replacement);
        }
        context.setOwnText(oneDecimalText(entryTextValue(context.ownText())));
    };
}

// Builds a per-channel analog text box bound to a NodeConfig member. Shown text and stored raw
// value convert both ways through the row's current range code, and the unit comes from the same
// code.
FieldDescriptor valueField(const QString &control, const QString &heading, const QString &cliName,
                           int command, PerChannel<int16_t> NodeConfig::*member)
{
    FieldDescriptor d;
    d.controlName = control;
    d.heading = heading;
    d.cliName = cliName;
    d.kind = ControlKind::Text;
    d.keyFilter = KeyFilter::Analog;
    d.enterMove = EnterMove::NextRow;
    d.downloadCommand = command;
    bindChannelValue(d, member);
    d.unit = rowUnit;
    d.toText = [](const FieldContext &context, double raw) { return engineeringText(rowCode(context), raw); };
    d.fromText = [](const FieldContext &context, const QString &text) {
        return engineeringRaw(rowCode(context), text);
    };
    return d;
}

// A choice field with no binding yet; each caller adds the binding and the mapping between item
// index and stored value.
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

// The order of the returned list must match the Field enum, because the enum values index these
// fields.
std::vector<FieldDescriptor> tcRtdFields()
{
    // The items start empty; bindRangeChoice supplies them from the module and the stored code.
    FieldDescriptor range =
        choiceField(kRangeCombo, QStringLiteral("Input Range"), QStringLiteral("range"), {}, 64);
    bindRangeChoice(range);

    // Both scale boxes share download command 65, and both alarm boxes share 66.
    FieldDescriptor scaleLow = valueField(kScaleLow, QStringLiteral("Scale_Low"), QStringLiteral("scale-low"),
                                          65, &NodeConfig::UserDefLRange);
    scaleLow.entryRule = scaleRule(true);
    FieldDescriptor scaleHigh = valueField(kScaleHigh, QStringLiteral("Scale_High"),
                                           QStringLiteral("scale-high"), 65, &NodeConfig::UserDefHRange);
    scaleHigh.entryRule = scaleRule(false);
    FieldDescriptor lowAlarm = valueField(kLowAlarm, QStringLiteral("Low Alarm"), QStringLiteral("low-alarm"),
                                          66, &NodeConfig::LowAlarmVal);
    lowAlarm.entryRule = scaledAlarmRule(true);
    FieldDescriptor highAlarm = valueField(kHighAlarm, QStringLiteral("High Alarm"),
                                           QStringLiteral("high-alarm"), 66, &NodeConfig::HighAlarmVal);
    highAlarm.entryRule = scaledAlarmRule(false);

    FieldDescriptor alarmMode = choiceField(QStringLiteral("cboCAISAlarmMode"), QStringLiteral("Alarm Mode"),
                                            QStringLiteral("alarm-mode"), kDisableEnable, 67);
    bindChannelBit(alarmMode, &NodeConfig::AlarmMode);
    bindIndexChoice(alarmMode);

    FieldDescriptor breakLine =
        choiceField(QStringLiteral("cboCAISPerChBreakLineMode"), QStringLiteral("BreakLine Detect"),
                    QStringLiteral("channel-break-line"), kDisableEnable, 81);
    bindChannelBit(breakLine, &NodeConfig::CHBreakLineMode);
    bindIndexChoice(breakLine);

    FieldDescriptor cjc = choiceField(QStringLiteral("cboCJCSetting"), QStringLiteral("CJC"),
                                      QStringLiteral("cjc"), kDisableEnable, 80);
    // CJC and filter bandwidth are one setting per slot, held in row 0 of the page.
    cjc.scope = FieldScope::Page;
    bindSlotValue(cjc, &NodeConfig::CJCSetting);
    // Any stored value other than 1 shows as Disable, and Disable stores 0.
    cjc.toChoice = [](const FieldContext &, double raw) { return raw == 1 ? 1 : 0; };
    cjc.fromChoice = [](const FieldContext &, int index) -> std::optional<double> {
        return index == 1 ? 1.0 : 0.0;
    };

    FieldDescriptor transformer = choiceField(
        QStringLiteral("cboTransformerSetting"), QStringLiteral("Filter Bandwidth"),
        QStringLiteral("filter-bandwidth"), {QStringLiteral("50 Hz"), QStringLiteral("60 Hz")}, 82);
    transformer.scope = FieldScope::Page;
    bindSlotValue(transformer, &NodeConfig::TransformerSetting);
    // Only a stored 50 shows as 50 Hz; any other value, 0 included, shows as 60 Hz.
    transformer.toChoice = [](const FieldContext &, double raw) { return raw == 50 ? 0 : 1; };
    transformer.fromChoice = [](const FieldContext &, int index) -> std::optional<double> {
        return index == 0 ? 50.0 : 60.0;
    };

    return {range, scaleLow, scaleHigh, lowAlarm, highAlarm, alarmMode, breakLine, cjc, transformer};
}

} // namespace

TcRtdPageModel::TcRtdPageModel(Services services, QObject *parent)
    : PageModel(ConfigPage::TcRtd, QStringLiteral("Configuration (TC)"), tcRtdFields(), kRows, services,
                parent)
{
}

bool TcRtdPageModel::thermocouple() const
{
    // Reads the module from the uploaded configuration, so edits to the wanted configuration do
    // not change how the page behaves.
    return isThermocouple(station().ConfigReal.Module[size_t(slot())]);
}

QString TcRtdPageModel::caption() const
{
    return thermocouple() ? QStringLiteral("Configuration (TC)") : QStringLiteral("Configuration (RTD)");
}

PageTexts TcRtdPageModel::texts() const
{
    PageTexts t;
    t.setOk = QStringLiteral(" Set Sensor IOM %1 configuration ok!");
    t.setError = QStringLiteral(" Set Sensor IOM configuration error!!");
    return t;
}

void TcRtdPageModel::afterFill()
{
    // Each fill reopens the page on the value sub-page.
    m_modeShown = false;
    const auto s = size_t(slot());
    if (thermocouple()) {
        // The thermocouple modules always filter digitally; this is not a
        // change the user made, so the slot is not marked for Download.
        station().ConfigSetting.AIDigitalFilterMode[s] = 1;
        return;
    }
    // The RTD module has no cold junction and no filter choice.
    setCellChoice(Cjc, 0, 0);
    setCellChoice(Transformer, 0, 0);
    setCellShown(Cjc, 0, false);
    setCellShown(Transformer, 0, false);
}

void TcRtdPageModel::showModeSubPage()
{
    m_modeShown = true;
    notifyChanged();
}

void TcRtdPageModel::showValueSubPage()
{
    m_modeShown = false;
    notifyChanged();
}

PageMessages TcRtdPageModel::choicePicked(int field, int row)
{
    // Picking the item already shown keeps the row's typed scale and alarms. A different range
    // rewrites all four from that range's nominal and alarm limits.
    if (field == RangeCode && !pickedTheShownItem()) {
        rewriteRowForRange(RangeCode, row,
                           {{ScaleLow, RangeLimit::NominalLow},
                            {ScaleHigh, RangeLimit::NominalHigh},
                            {LowAlarm, RangeLimit::AlarmLow},
                            {HighAlarm, RangeLimit::AlarmHigh}});
    }
    return {};
}

bool TcRtdPageModel::storeExtras()
{
    // Set stores digital filtering for the slot whatever the module, matching what afterFill does
    // for thermocouple modules.
    station().ConfigSetting.AIDigitalFilterMode[size_t(slot())] = 1;
    return false;
}

void TcRtdPageModel::applyDefaults()
{
    // The defaults depend on the uploaded module: Q-5310 takes code 132, and any other module
    // takes code 15.
    const QString module = station().ConfigReal.Module[size_t(slot())];
    const int16_t code = module == kRtd ? kRtdDefault : kTcDefault;
    const RangeComboContent content = rangeComboContent(module, code);
    const RangeLimits limits = GetRealAndRangeAndManuVal(code);
    // Only the rows in use are reset; rows past the module's channel count keep their cells.
    for (int row = 0; row < rowsInUse(); ++row) {
        // Items are replaced before the choice is set, so selectedIndex refers to the default
        // code's list.
        mutableCell(RangeCode, row).items = content.texts;
        setCellChoice(RangeCode, row, content.selectedIndex);
        setCellText(ScaleLow, row, oneDecimalText(limits.nominalLow));
        setCellText(ScaleHigh, row, oneDecimalText(limits.nominalHigh));
        setCellText(LowAlarm, row, oneDecimalText(limits.alarmLow));
        setCellText(HighAlarm, row, oneDecimalText(limits.alarmHigh));
        // Alarms start disabled and break-line detection starts enabled.
        setCellChoice(AlarmMode, row, 0);
        setCellChoice(BreakLine, row, 1);
    }
    // The RTD module keeps its (hidden) CJC off.
    setCellChoice(Cjc, 0, thermocouple() ? 1 : 0);
    setCellChoice(Transformer, 0, 0);
}

} // namespace ondrix
