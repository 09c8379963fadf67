/*
 * Builds the DO page's four fields (two 32-box patterns and two mode options) and the rules that
 * enable the pattern boxes from the chosen modes. Pattern boxes read and write single bits of a
 * slot's low and high words and go out with Download command 32. The modes are byte 0 of the
 * slot's per-channel mode arrays and go out with command 33. afterFill and choicePicked re-run the
 * enable rules. applyDefaults clears the used boxes, sets power-on mode OFF and fault mode Hold,
 * then re-applies the rules.
 */
#include "editor/do_page_model.h"

#include "editor/field_bindings.h"
#include "editor/field_context.h"

namespace ondrix
{

namespace
{

// The DO patterns travel in one Download command; the mode bytes in another.
constexpr int kPatternCommand = 32;
constexpr int kModeCommand = 33;

// Guards every read and write below: the slot must be 0..kUsedSlots-1 and the row 0..31. A read
// outside these gives 0 and a write does nothing.
bool validBox(int slot, int row)
{
    return slot >= 0 && slot < kUsedSlots && row >= 0 && row < DoPageModel::kRows;
}

// Box i of a pattern is bit i of the low word (0..15) or bit i - 16 of the
// high word; only the low 16 bits of each word are used.
FieldDescriptor patternField(const QString &controlName, const QString &heading, const QString &cliName,
                             PerSlot<int32_t> NodeConfig::*low, PerSlot<int32_t> NodeConfig::*high)
{
    FieldDescriptor d;
    d.controlName = controlName;
    d.heading = heading;
    d.cliName = cliName;
    d.kind = ControlKind::Check;
    d.choices = {QStringLiteral("off"), QStringLiteral("on")};
    d.downloadCommand = kPatternCommand;
    d.read = [low, high](const NodeConfig &c, int slot, int row) {
        if (!validBox(slot, row))
            return 0.0;
        // The row picks the word: rows 0..15 the low word, 16..31 the high word. For example, row
        // 20 reads bit 4 of the high word. The mask ignores any bits above 16 that the stored word
        // holds.
        const auto word = uint32_t((c.*(row < 16 ? low : high))[size_t(slot)]) & 0xFFFFu;
        return double((word >> (row % 16)) & 1u);
    };
    d.write = [low, high](NodeConfig &c, int slot, int row, double raw) {
        if (!validBox(slot, row))
            return;
        int32_t &word = (c.*(row < 16 ? low : high))[size_t(slot)];
        // Only one bit is set or cleared, and only the low 16 bits are stored back, so upper bits
        // of the word are dropped on the first write. For example, word 0x0005 with row 1 turned
        // on becomes 0x0007.
        auto bits = uint32_t(word) & 0xFFFFu;
        const uint32_t bit = 1u << (row % 16);
        bits = raw != 0 ? (bits | bit) : (bits & ~bit);
        word = int32_t(bits);
    };
    // Any nonzero raw value shows as index 1, "on".
    d.toChoice = [](const FieldContext &, double raw) { return raw != 0 ? 1 : 0; };
    // A box no fill has reached yet is unchecked.
    d.fromChoice = [](const FieldContext &, int index) -> std::optional<double> {
        return index == 1 ? 1.0 : 0.0;
    };
    return d;
}

// Mode byte 0 of the slot; a value the options do not have shows "OFF".
FieldDescriptor modeField(const QString &controlName, const QString &heading, const QString &cliName,
                          QStringList items, PerChannel<uint8_t> NodeConfig::*member)
{
    FieldDescriptor d;
    d.controlName = controlName;
    d.heading = heading;
    d.cliName = cliName;
    d.scope = FieldScope::Page;
    d.kind = ControlKind::Options;
    d.choices = std::move(items);
    d.downloadCommand = kModeCommand;
    // The field is page-scoped: the row argument is ignored and only channel 0's byte is used, so
    // validBox(slot, 0) checks just the slot.
    d.read = [member](const NodeConfig &c, int slot, int) {
        return validBox(slot, 0) ? double((c.*member)[size_t(slot)][0]) : 0.0;
    };
    d.write = [member](NodeConfig &c, int slot, int, double raw) {
        if (validBox(slot, 0))
            (c.*member)[size_t(slot)][0] = uint8_t(raw);
    };
    // A raw value that is not a whole number, or not an index of the cell's current items, shows
    // as index 0, "OFF". For example, raw 2 shows "Hold" on the fault options but "OFF" on the
    // two-item power-on options.
    d.toChoice = [](const FieldContext &context, double raw) {
        const int index = int(raw);
        return double(index) == raw && index >= 0 && index < context.items().size() ? index : 0;
    };
    // A negative index, meaning nothing is picked, stores 0.
    d.fromChoice = [](const FieldContext &, int index) -> std::optional<double> {
        return index < 0 ? 0.0 : double(index);
    };
    return d;
}

// The list order is the Field enum's order (SafeValue, PowerOnValue, SafeMode, PowerOnMode),
// because the model addresses fields by those enum values.
std::vector<FieldDescriptor> doFields()
{
    return {patternField(QStringLiteral("chkDOSafeVal"), QStringLiteral("Fault Value"),
                         QStringLiteral("safe"), &NodeConfig::DO_SafeValue_Low,
                         &NodeConfig::DO_SafeValue_High),
            patternField(QStringLiteral("chkDOPowerOnVal"), QStringLiteral("PowerOn Value"),
                         QStringLiteral("power-on"), &NodeConfig::DO_PowerONValue_Low,
                         &NodeConfig::DO_PowerONValue_High),
            modeField(QStringLiteral("OptDOSafeValueMode"), QStringLiteral("Fault Mode"),
                      QStringLiteral("fault-mode"),
                      {QStringLiteral("OFF"), QStringLiteral("Preset"), QStringLiteral("Hold")},
                      &NodeConfig::SafeValueMode),
            modeField(QStringLiteral("OptDOPowerOnMode"), QStringLiteral("PowerOn Mode"),
                      QStringLiteral("power-on-mode"), {QStringLiteral("OFF"), QStringLiteral("Preset")},
                      &NodeConfig::PowerOnValueMode)};
}

} // namespace

DoPageModel::DoPageModel(Services services, QObject *parent)
    : PageModel(ConfigPage::DO, QStringLiteral("Configuration  (DO)"), doFields(), kRows, services, parent)
{
}

PageTexts DoPageModel::texts() const
{
    PageTexts t;
    t.setOk = QStringLiteral(" Set DO IOM %1 configuration ok!");
    t.setError = QStringLiteral(" Set DO IOM %1 configuration error!");
    t.defaultConfirm = QStringLiteral("Would you want ot set IOM parameters to default setting?");
    return t;
}

void DoPageModel::enablePattern(int field, bool enabled)
{
    // All 32 rows are set each time. Rows past rowsInUse(), and every row of a read-only page, end
    // up disabled whatever `enabled` says.
    for (int row = 0; row < kRows; ++row)
        setCellEnabled(field, row, enabled && row < rowsInUse() && !readOnly());
}

void DoPageModel::applyPowerOnRule()
{
    // Any power-on mode past OFF, here only Preset, opens the power-on pattern.
    enablePattern(PowerOnValue, choice(PowerOnMode) > 0);
}

void DoPageModel::applySafeRule()
{
    // Only fault mode Preset opens the fault pattern; OFF and Hold close it.
    enablePattern(SafeValue, choice(SafeMode) == SafePreset);
}

void DoPageModel::afterFill()
{
    applyPowerOnRule();
    applySafeRule();
    // A fault mode of "Preset" in the model opens both patterns, whatever
    // the power-on mode.
    if (!readOnly() && cell(SafeMode).filledRaw == double(SafePreset)) {
        enablePattern(SafeValue, true);
        enablePattern(PowerOnValue, true);
    }
}

PageMessages DoPageModel::choicePicked(int field, int)
{
    // Only the two mode fields change which boxes are enabled. Picking a pattern box, or a mode,
    // never returns a message.
    if (field == PowerOnMode)
        applyPowerOnRule();
    else if (field == SafeMode)
        applySafeRule();
    return {};
}

void DoPageModel::applyDefaults()
{
    // Only the rows in use are cleared; boxes past rowsInUse() keep their values.
    for (int row = 0; row < rowsInUse(); ++row) {
        setCellChoice(SafeValue, row, 0);
        setCellChoice(PowerOnValue, row, 0);
    }
    setCellChoice(PowerOnMode, 0, 0);
    setCellChoice(SafeMode, 0, SafeHold);
    // With power-on mode OFF and fault mode Hold, both rules now disable both patterns.
    applyPowerOnRule();
    applySafeRule();
}

} // namespace ondrix
