/*
 * Builds the field table for the pulse output page and drives its per-row enabling. Signed 16-bit
 * step fields and unsigned 16-bit word fields share one text-field template, and they differ only
 * in how they read, write and bound what is typed. Each box's focus-out rule comes from the pulse
 * entry rules, and the cycle and duty rules read the neighbouring box of the same row. The output
 * mode decides which cells are enabled. A user's pick of a non-PWM mode also resets the counter,
 * while a fill only re-enables cells.
 */
#include "editor/po_page_model.h"

#include "editor/entry_number.h"
#include "editor/field_context.h"
#include "editor/pulse_entry_rules.h"
#include "editor/range_choice.h"
#include "model/rounding.h"

#include <cmath>

namespace ondrix
{

namespace
{

// The Download commands: the output modes, the time bases, offsets with
// counters, cycle with duty steps, the fault modes.
constexpr int kModeCommand = 64;
// Cycle and duty steps share kStepsCommand, and offset and counter share kOffsetCommand.
constexpr int kTimeBaseCommand = 112;
constexpr int kOffsetCommand = 113;
constexpr int kStepsCommand = 114;
constexpr int kFaultCommand = 115;
// The stored fault byte that means "HOLD"; any other byte shows "OFF".
constexpr uint8_t kHoldByte = 2;

const QString kTimeBaseBox = QStringLiteral("txtPOReferenceTime");
const QString kCycleBox = QStringLiteral("txtPOOutputCycle");

// A slot or row out of range reads as 0.0 and is never written.
bool validCell(int slot, int row)
{
    return slot >= 0 && slot < kUsedSlots && row >= 0 && row < PoPageModel::kRows;
}

// A box's value rounded halves to even, when it lies in [low, high]; a value
// outside cannot be stored.
std::optional<double> roundedWithin(const QString &text, double low, double high)
{
    // The number is rounded before the range check. Example: "12.5" gives 12, and "70000" against
    // a high of 65535 gives nullopt, so nothing is stored.
    const double value = roundHalfEven(entryTextValue(text));
    if (!std::isfinite(value) || value < low || value > high)
        return std::nullopt;
    return value;
}

FieldDescriptor numberField(const QString &control, const QString &heading, int command)
{
    FieldDescriptor d;
    d.controlName = control;
    d.heading = heading;
    d.cliName = cliFieldName(heading);
    d.kind = ControlKind::Text;
    d.keyFilter = KeyFilter::Pulse;
    d.downloadCommand = command;
    // The stored number is shown truncated to an integer.
    d.toText = [](const FieldContext &, double raw) { return QString::number(qint64(raw)); };
    return d;
}

// Time base, cycle and duty steps: signed 16-bit fields.
FieldDescriptor stepField(const QString &control, const QString &heading, int command,
                          PerChannel<int16_t> NodeConfig::*member)
{
    FieldDescriptor d = numberField(control, heading, command);
    d.read = [member](const NodeConfig &c, int slot, int row) {
        // The member is indexed first by slot, then by channel row.
        return validCell(slot, row) ? double((c.*member)[size_t(slot)][size_t(row)]) : 0.0;
    };
    d.write = [member](NodeConfig &c, int slot, int row, double raw) {
        if (validCell(slot, row))
            (c.*member)[size_t(slot)][size_t(row)] = int16_t(raw);
    };
    // The accepted range is that of int16_t, so the cast in write never has to wrap.
    d.fromText = [](const FieldContext &, const QString &text) { return roundedWithin(text, -32768, 32767); };
    return d;
}

// The offset and the counter: the low 16 bits of the field, unsigned (a
// value stored signed by an older Upload or settings file shows as the
// module has it).
template <typename T>
FieldDescriptor unsignedWordField(const QString &control, const QString &heading, int command,
                                  PerChannel<T> NodeConfig::*member)
{
    FieldDescriptor d = numberField(control, heading, command);
    d.read = [member](const NodeConfig &c, int slot, int row) {
        // The uint16_t cast shows a stored -1 as 65535.
        return validCell(slot, row) ? double(uint16_t((c.*member)[size_t(slot)][size_t(row)])) : 0.0;
    };
    d.write = [member](NodeConfig &c, int slot, int row, double raw) {
        if (validCell(slot, row))
            (c.*member)[size_t(slot)][size_t(row)] = T(uint16_t(raw));
    };
    d.fromText = [](const FieldContext &, const QString &text) { return roundedWithin(text, 0, 65535); };
    return d;
}

// The fields must come back in the order of PoPageModel::Field.
std::vector<FieldDescriptor> poFields()
{
    FieldDescriptor mode;
    mode.controlName = QStringLiteral("cboCPOChannelMode");
    mode.heading = QStringLiteral("Output Mode");
    mode.cliName = cliFieldName(mode.heading);
    mode.kind = ControlKind::Choice;
    mode.downloadCommand = kModeCommand;
    bindRangeChoice(mode);

    FieldDescriptor timeBase =
        stepField(kTimeBaseBox, QStringLiteral("BaseTime (ms)"), kTimeBaseCommand, &NodeConfig::RefTime);
    // Empty becomes "20", above 30000 becomes "30000", and below 5 becomes "5".
    timeBase.entryRule =
        pulseEntryRule({QStringLiteral("20"), 30000, QStringLiteral("30000"), 5, QStringLiteral("5")});
    FieldDescriptor cycle =
        stepField(kCycleBox, QStringLiteral("Cycle Steps"), kStepsCommand, &NodeConfig::CyclicSteps);
    // The cycle limit depends on the time base box of the same row; see cycleStepsRule.
    cycle.entryRule = cycleStepsRule(kTimeBaseBox);
    FieldDescriptor duty = stepField(QStringLiteral("txtPODytyCycle"), QStringLiteral("Duty Steps"),
                                     kStepsCommand, &NodeConfig::DutySteps);
    // The duty steps may not exceed the cycle steps typed in the cycle box of the same row.
    duty.entryRule = dutyStepsRule(kCycleBox);

    FieldDescriptor offset = unsignedWordField(QStringLiteral("txtPOOffset"), QStringLiteral("Offset (ms)"),
                                               kOffsetCommand, &NodeConfig::OffsetTime);
    offset.entryRule =
        pulseEntryRule({QStringLiteral("0"), 65535, QStringLiteral("65535"), 0, QStringLiteral("0")});
    FieldDescriptor counter = unsignedWordField(QStringLiteral("txtPOCounter"), QStringLiteral("Counter"),
                                                kOffsetCommand, &NodeConfig::PWMCount);
    // The counter has no lower limit; an empty box becomes "0".
    counter.entryRule = pulseEntryRule({QStringLiteral("0"), 65535, QStringLiteral("65535"), {}, {}});

    FieldDescriptor fault;
    fault.controlName = QStringLiteral("cboCPOFaultMode");
    fault.heading = QStringLiteral("Fault Mode");
    fault.cliName = cliFieldName(fault.heading);
    fault.kind = ControlKind::Choice;
    fault.choices = {QStringLiteral("OFF"), QStringLiteral("HOLD")};
    fault.downloadCommand = kFaultCommand;
    fault.read = [](const NodeConfig &c, int slot, int row) {
        return validCell(slot, row) ? double(c.SafeValueMode[size_t(slot)][size_t(row)]) : 0.0;
    };
    fault.write = [](NodeConfig &c, int slot, int row, double raw) {
        if (validCell(slot, row))
            c.SafeValueMode[size_t(slot)][size_t(row)] = uint8_t(raw);
    };
    // Example: byte 2 shows index 1 ("HOLD"), while bytes 0, 1 or 3 all show index 0.
    fault.toChoice = [](const FieldContext &, double raw) { return raw == kHoldByte ? 1 : 0; };
    fault.fromChoice = [](const FieldContext &, int index) -> std::optional<double> {
        // With no selection, nothing is written.
        if (index < 0)
            return std::nullopt;
        return index == 1 ? double(kHoldByte) : 0.0;
    };

    return {mode, timeBase, cycle, duty, offset, counter, fault};
}

} // namespace

PoPageModel::PoPageModel(Services services, QObject *parent)
    : PageModel(ConfigPage::PO, QStringLiteral("Configuration (PO)"), poFields(), kRows, services, parent)
{
}

PageTexts PoPageModel::texts() const
{
    PageTexts t;
    t.setOk = QStringLiteral(" Set PO IOM %1 configuration ok!");
    t.setError = QStringLiteral(" Set PO IOM %1 configuration error!!");
    t.defaultConfirm = QStringLiteral("Would you want to set IOM parameters to default setting");
    // Default on this page shows no ok message.
    t.defaultReportsOk = false;
    return t;
}

void PoPageModel::enableByOutputMode(int row)
{
    if (readOnly())
        return;
    const int mode = choice(OutputMode, row);
    // With no selection, the current enables stay as they are.
    if (mode < 0)
        return;
    for (int f : {TimeBase, CycleSteps, DutySteps, Offset})
        setCellEnabled(f, row, mode != OneShot);
    // Example: "Continuous" enables time base, cycle, duty and offset but disables the counter.
    setCellEnabled(Counter, row, mode == Pwm);
}

void PoPageModel::afterFill()
{
    // The fill enables by the stored modes without the counter reset of a
    // user's choice: an unedited "Set" stores what the module has.
    for (int row = 0; row < kRows; ++row) {
        if (row < rowsInUse()) {
            enableByOutputMode(row);
            continue;
        }
        // Unused rows have every column disabled, the mode and fault choices included.
        for (int f = 0; f < fieldCount(); ++f)
            setCellEnabled(f, row, false);
    }
}

PageMessages PoPageModel::choicePicked(int field, int row)
{
    // A read-only page neither resets the counter nor changes enables.
    if (field != OutputMode || readOnly())
        return {};
    // The counter is zeroed before it is disabled, so a mode without PWM never keeps a stale
    // count.
    if (choice(OutputMode, row) != Pwm)
        setCellText(Counter, row, QStringLiteral("0"));
    enableByOutputMode(row);
    return {};
}

void PoPageModel::applyDefaults()
{
    for (int row = 0; row < rowsInUse(); ++row) {
        setCellChoice(OutputMode, row, OneShot);
        // Calling choicePicked zeroes the counter and disables the One Shot row's step cells, just
        // as a user's pick would.
        choicePicked(OutputMode, row);
        setCellText(TimeBase, row, QStringLiteral("20"));
        setCellText(CycleSteps, row, QStringLiteral("2"));
        setCellText(DutySteps, row, QStringLiteral("0"));
        setCellText(Offset, row, QStringLiteral("0"));
        setCellText(Counter, row, QStringLiteral("0"));
        // Index 1 is "HOLD", which stores byte 2.
        setCellChoice(FaultMode, row, 1);
    }
}

} // namespace ondrix
