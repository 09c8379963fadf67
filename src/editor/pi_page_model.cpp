/*
 * Builds the field table for the pulse input page and drives its per-row enabling. The edge,
 * impedance and filter choices of all channels share one module word each, so they are bound
 * through PackedWord, whose read and write shift a channel's bits in and out of that word. The
 * input mode choice decides which of a row's other choices are enabled, both after a fill and when
 * the user picks a mode. Before a Set, storeExtras clears the bits of absent channels and reports
 * whether the packed words differ from the controller's or the module's configuration.
 */
#include "editor/pi_page_model.h"

#include "editor/entry_number.h"
#include "editor/field_bindings.h"
#include "editor/field_context.h"
#include "editor/pulse_entry_rules.h"
#include "editor/range_choice.h"
#include "model/range_codes.h"
#include "model/rounding.h"

#include <algorithm>
#include <cmath>

namespace ondrix
{

namespace
{

// The Download commands: the input modes, the filter interval, the filter
// and edge words, the impedance word.
constexpr int kModeCommand = 64;
// Edge trigger and LPF mode both carry kFilterCommand.
constexpr int kIntervalCommand = 97;
constexpr int kFilterCommand = 98;
constexpr int kImpedanceCommand = 99;
constexpr int16_t kUpCounterCode = 83;
constexpr uint32_t kWordMask = 0xFFFF;

// Guards every per-channel access: a slot or row out of range reads as 0.0 and is never written.
bool validRow(int slot, int row)
{
    return slot >= 0 && slot < kUsedSlots && row >= 0 && row < PiPageModel::kRows;
}

// The edge word as the module holds it: 16 unsigned bits, so that "Dual" on
// channel 7 does not make it negative.
uint32_t edgeWord(const NodeConfig &c, size_t s)
{
    return uint32_t(c.Pi_EdgeTrig[s]) & kWordMask;
}

// The impedance is kept as a real holding a whole number; the module gets it
// rounded to a 32-bit integer.
uint32_t roundedImpedance(const NodeConfig &c, size_t s)
{
    // A NaN or infinite value gives word 0; other values are clamped into the int32 range before
    // rounding, so the int32_t cast cannot overflow. Example: 6.5 rounds to 6, and -1 becomes
    // 0xFFFFFFFF.
    const double value = c.PI_Impendance[s];
    if (!std::isfinite(value))
        return 0;
    const double rounded = roundHalfEven(std::clamp(value, -2147483648.0, 2147483647.0));
    return uint32_t(int32_t(rounded));
}

uint32_t impedanceWord(const NodeConfig &c, size_t s)
{
    // Only the low 16 bits reach the page and the stored word, so a negative impedance like -1
    // reads as 0xFFFF.
    return roundedImpedance(c, s) & kWordMask;
}

// A word with `bits` bits per channel, channel 0 in the lowest.
struct PackedWord {
    // Reads the whole word of a slot.
    uint32_t (*get)(const NodeConfig &, size_t slot);
    // Writes the whole word back into the configuration.
    void (*put)(NodeConfig &, size_t slot, uint32_t word);
    // The width of one channel's field; row r occupies bits r*bits up to (r+1)*bits-1.
    int bits;
};

void bindPackedWord(FieldDescriptor &d, PackedWord word)
{
    // For 2 bits the mask is 3, for 1 bit it is 1.
    const uint32_t mask = (1u << word.bits) - 1;
    d.read = [word, mask](const NodeConfig &c, int slot, int row) {
        if (!validRow(slot, row))
            return 0.0;
        // Example: word 0x0024 with 2 bits per channel gives row 1 = 1 and row 2 = 2.
        return double((word.get(c, size_t(slot)) >> (row * word.bits)) & mask);
    };
    d.write = [word, mask](NodeConfig &c, int slot, int row, double raw) {
        if (!validRow(slot, row))
            return;
        const int shift = row * word.bits;
        // A raw value outside the field's range is clamped, so 5 in a 2-bit field stores 3, and a
        // negative one stores 0.
        const uint32_t value = uint32_t(std::clamp(raw, 0.0, double(mask)));
        const uint32_t old = word.get(c, size_t(slot));
        // Only the row's own bits change. Example: writing 2 to row 1 of 0x0024 clears bits 2 and
        // 3 (0x0020) and ORs in 0x8, giving 0x0028.
        word.put(c, size_t(slot), (old & ~(mask << shift)) | (value << shift));
    };
}

const PackedWord kEdgeWord{edgeWord,
                           [](NodeConfig &c, size_t s, uint32_t w) { c.Pi_EdgeTrig[s] = int32_t(w); }, 2};
const PackedWord kImpedanceWord{
    impedanceWord, [](NodeConfig &c, size_t s, uint32_t w) { c.PI_Impendance[s] = double(w); }, 2};
// The filter word is a single byte, one bit per channel, which covers the eight rows.
const PackedWord kFilterWord{[](const NodeConfig &c, size_t s) { return uint32_t(c.Pi_LPFMode[s]); },
                             [](NodeConfig &c, size_t s, uint32_t w) { c.Pi_LPFMode[s] = uint8_t(w); }, 1};

// Shared setup of a choice column; the caller still binds read, write and the choice mapping.
FieldDescriptor choiceField(const QString &control, const QString &heading, const QStringList &items,
                            int command)
{
    FieldDescriptor d;
    d.controlName = control;
    d.heading = heading;
    d.cliName = cliFieldName(heading);
    d.kind = ControlKind::Choice;
    d.choices = items;
    d.downloadCommand = command;
    return d;
}

// The fields must come back in the order of PiPageModel::Field, since the page addresses them by
// those indices.
std::vector<FieldDescriptor> piFields()
{
    // No fixed items are given here; applyDefaults sets each row's mode list from
    // rangeComboContent.
    FieldDescriptor mode =
        choiceField(QStringLiteral("cboCPIChannelMode"), QStringLiteral("Input Mode"), {}, kModeCommand);
    bindRangeChoice(mode);

    FieldDescriptor edge = choiceField(
        QStringLiteral("cboPITrigMode"), QStringLiteral("Edge Trigger"),
        {QStringLiteral("Raising"), QStringLiteral("Falling"), QStringLiteral("Dual")}, kFilterCommand);
    bindPackedWord(edge, kEdgeWord);
    // toChoice is assigned after bindIndexChoice, so any toChoice that call set is replaced by the
    // mapping below.
    bindIndexChoice(edge);
    // The fourth value of the two bits has no item: it shows "Raising".
    edge.toChoice = [](const FieldContext &, double raw) { return raw == 1 || raw == 2 ? int(raw) : 0; };

    FieldDescriptor impedance = choiceField(QStringLiteral("cboPIImpendance"), QStringLiteral("Impedance"),
                                            {QStringLiteral("NONE"), QStringLiteral("200 ohm"),
                                             QStringLiteral("500 ohm"), QStringLiteral("1000 ohm")},
                                            kImpedanceCommand);
    bindPackedWord(impedance, kImpedanceWord);
    bindIndexChoice(impedance);

    FieldDescriptor filter =
        choiceField(QStringLiteral("cboPILPFMode"), QStringLiteral("LPF Mode"),
                    {QStringLiteral("Disable"), QStringLiteral("Enable")}, kFilterCommand);
    bindPackedWord(filter, kFilterWord);
    bindIndexChoice(filter);

    // The interval is one value per module: read and write ignore the row, and validRow(slot, 0)
    // checks the slot alone.
    FieldDescriptor interval;
    interval.controlName = QStringLiteral("txtPILPFInterval");
    interval.heading = QStringLiteral("LPF Interval (us)");
    interval.cliName = cliFieldName(interval.heading);
    interval.scope = FieldScope::Page;
    interval.kind = ControlKind::Text;
    interval.downloadCommand = kIntervalCommand;
    interval.read = [](const NodeConfig &c, int slot, int) {
        return validRow(slot, 0) ? c.PI_FilterInterval[size_t(slot)] : 0.0;
    };
    interval.write = [](NodeConfig &c, int slot, int, double raw) {
        if (validRow(slot, 0))
            c.PI_FilterInterval[size_t(slot)] = raw;
    };
    interval.toText = [](const FieldContext &, double raw) { return shortestNumberText(raw); };
    // The box takes every key: its value is the number its text starts with.
    interval.fromText = [](const FieldContext &, const QString &text) -> std::optional<double> {
        // A text that yields no finite number is rejected, and the stored interval stays
        // unchanged.
        const double value = entryTextValue(text);
        if (!std::isfinite(value))
            return std::nullopt;
        return value;
    };
    // Empty becomes "1", above 32767 becomes "32767", and below 0 becomes "1". Example: "40000"
    // leaves as "32767" and "-5" as "1".
    interval.entryRule =
        pulseEntryRule({QStringLiteral("1"), 32767, QStringLiteral("32767"), 0, QStringLiteral("1")});

    return {mode, edge, impedance, filter, interval};
}

} // namespace

PiPageModel::PiPageModel(Services services, QObject *parent)
    : PageModel(ConfigPage::PI, QStringLiteral("Configuration (PI)"), piFields(), kRows, services, parent)
{
}

PageTexts PiPageModel::texts() const
{
    PageTexts t;
    t.setOk = QStringLiteral(" Set PI IOM %1 configuration ok!");
    t.setError = QStringLiteral(" Set PI IOM %1 configuration error!!");
    // "Default" sets the interval even for a module without channels, but
    // reports only when it has rewritten channel rows.
    t.defaultNeedsChannels = false;
    // With zero channels, Default still writes the interval but shows no ok message.
    t.defaultReportsOk = channelCount() >= 1;
    return t;
}

void PiPageModel::applyInputModeRule(int row)
{
    if (readOnly())
        return;
    // A choice of -1 (no selection) falls to default and leaves the enables as they are.
    switch (choice(InputMode, row)) {
    case Frequency:
        setCellEnabled(EdgeTrigger, row, false);
        setCellEnabled(LpfMode, row, false);
        break;
    case UpCounter:
        setCellEnabled(EdgeTrigger, row, true);
        setCellEnabled(Impedance, row, true);
        setCellEnabled(LpfMode, row, true);
        break;
    default:
        break;
    }
}

void PiPageModel::afterFill()
{
    // All eight rows are visited because every row is shown.
    for (int row = 0; row < kRows; ++row) {
        if (row < rowsInUse()) {
            applyInputModeRule(row);
            continue;
        }
        // Rows past the module's channels get their four choice cells disabled; the interval is
        // page-scoped and is left alone.
        for (int f : {InputMode, EdgeTrigger, Impedance, LpfMode})
            setCellEnabled(f, row, false);
    }
}

PageMessages PiPageModel::choicePicked(int field, int row)
{
    // Only the mode column affects other cells; no pick produces a message.
    if (field == InputMode)
        applyInputModeRule(row);
    return {};
}

void PiPageModel::applyDefaults()
{
    // The mode list for a row depends on the module in this slot; kUpCounterCode picks the item
    // that rangeComboContent marks as selected.
    const RangeComboContent upCounter =
        rangeComboContent(station().ConfigReal.Module[size_t(slot())], kUpCounterCode);
    for (int row = 0; row < rowsInUse(); ++row) {
        mutableCell(InputMode, row).items = upCounter.texts;
        setCellChoice(InputMode, row, upCounter.selectedIndex);
        setCellChoice(EdgeTrigger, row, 0);
        setCellChoice(Impedance, row, 0);
        setCellChoice(LpfMode, row, 0);
        // The rule runs after the mode is set, so each row's enables match its new mode.
        applyInputModeRule(row);
    }
    // The interval is page-scoped, so only row 0 is set.
    setCellText(LpfInterval, 0, QStringLiteral("50"));
}

bool PiPageModel::storeExtras()
{
    NodeConfig &setting = station().ConfigSetting;
    const NodeConfig &real = controllerOrReal(station());
    const auto s = size_t(slot());
    // The module does not use the frequency mode byte; the Download sends 0.
    setting.Pi_FreqMode[s] = 0;
    // The words hold the stored channels alone: bits of channels the module
    // does not have (and bits above the 16-bit word) are cleared.
    const int channels = rowsInUse();
    // Example: 4 channels give 0xFF for the 2-bit words and 0xF for the filter byte; 8 channels
    // give 0xFFFF and 0xFF; 0 channels clear all three.
    const uint32_t twoBitChannels = (1u << (2 * channels)) - 1;
    const uint32_t oneBitChannels = (1u << channels) - 1;
    setting.Pi_EdgeTrig[s] = int32_t(edgeWord(setting, s) & twoBitChannels);
    setting.PI_Impendance[s] = double(impedanceWord(setting, s) & twoBitChannels);
    setting.Pi_LPFMode[s] = uint8_t(setting.Pi_LPFMode[s] & oneBitChannels);
    // The result is true when a packed word differs from the controller's or real configuration.
    // The impedance is compared in full after rounding, not just its low 16 bits.
    return edgeWord(setting, s) != edgeWord(real, s) ||
           roundedImpedance(setting, s) != roundedImpedance(real, s) ||
           setting.Pi_LPFMode[s] != real.Pi_LPFMode[s];
}

} // namespace ondrix
