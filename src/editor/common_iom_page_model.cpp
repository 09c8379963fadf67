/*
 * Runs the common IOM page: one row per slot, holding its duplex mode and break-line switch.
 * afterFill disables the rows of empty slots and shows each even/odd pair with a single duplex
 * state. applyPairRule then either makes the partner follow, or refuses the pair with a warning
 * when the two slots hold different modules. set converts every row before storing any, writes
 * both values into ConfigSetting, marks a slot for Download where it now differs from the
 * controller, and copies the pair's configuration when a pair becomes duplex.
 */
#include "editor/common_iom_page_model.h"

#include "editor/duplex_copy.h"
#include "editor/field_bindings.h"
#include "model/duplex_pair.h"

#include <algorithm>
#include <array>

namespace ondrix
{

namespace
{

// Choice indices; index 0 also stands for OFF in the break-line list.
constexpr int kSingle = 0;
constexpr int kDuplex = 1;

std::vector<FieldDescriptor> commonFields()
{
    FieldDescriptor redundancy;
    redundancy.controlName = QStringLiteral("CobRedundancyMode");
    redundancy.heading = QStringLiteral("Duplex Mode");
    redundancy.cliName = QStringLiteral("redundancy");
    redundancy.kind = ControlKind::Choice;
    redundancy.choices = {QStringLiteral("Single"), QStringLiteral("Duplex")};
    redundancy.downloadCommand = 16;
    // Row binding: a page row is a slot, not a channel.
    bindRowSlotValue(redundancy, &NodeConfig::RedundancyToSlot);
    bindFlagChoice(redundancy);

    FieldDescriptor breakLine;
    breakLine.controlName = QStringLiteral("CobBreakLineFunc");
    breakLine.heading = QStringLiteral("Break Line");
    // The command-line name is derived from the heading, unlike the redundancy field's fixed name.
    breakLine.cliName = cliFieldName(breakLine.heading);
    breakLine.kind = ControlKind::Choice;
    breakLine.choices = {QStringLiteral("OFF"), QStringLiteral("ON")};
    breakLine.downloadCommand = 17;
    bindRowSlotValue(breakLine, &NodeConfig::BreakLineFunc);
    bindFlagChoice(breakLine);

    return {redundancy, breakLine};
}

} // namespace

PageMessage duplexMismatchWarning(int row, int partner)
{
    return {QStringLiteral("IOM Setting Warning"),
            QStringLiteral("Duplex IOM%1 & IOM%2 not match!!!").arg(row).arg(partner),
            PromptIcon::Information};
}

CommonIomPageModel::CommonIomPageModel(Services services, QObject *parent)
    : PageModel(ConfigPage::CommonIom, QStringLiteral("Common IOM Configuration"), commonFields(), kRows,
                services, parent)
{
}

PageTexts CommonIomPageModel::texts() const
{
    PageTexts t;
    t.setConfirm = QStringLiteral("Will you set MCU parameter modify?");
    t.setOk = QStringLiteral(" Set common IOM configuration ok!");
    t.setError = QStringLiteral(" Set common IOM configuration error!");
    return t;
}

void CommonIomPageModel::afterFill()
{
    const NodeConfig &setting = station().ConfigSetting;
    for (int row = 0; row < kRows; ++row) {
        const bool present = !setting.Module[size_t(row)].isEmpty();
        setCellEnabled(Redundancy, row, present);
        setCellEnabled(BreakLine, row, present);
        // Empty slots are reset, so their rows cannot carry a stale duplex or break-line choice.
        if (!present) {
            setCellChoice(Redundancy, row, kSingle);
            setCellChoice(BreakLine, row, kSingle);
        }
    }
    // A pair is shown as Duplex when either slot says so: the two bits of a
    // pair can disagree in a station, and showing Single would let the next
    // "Set" break the pair without anyone choosing it.
    for (int even = 0; even < kRows; even += 2) {
        const int odd = even + 1;
        auto duplexBit = [&setting](int s) {
            return !setting.Module[size_t(s)].isEmpty() && setting.RedundancyToSlot[size_t(s)] != 0;
        };
        const bool duplex = duplexBit(even) || duplexBit(odd);
        // Example: an even bit of 0 and an odd bit of 1 show both rows as Duplex, and the pair
        // rule runs from the odd row.
        setCellChoice(Redundancy, even, duplex ? kDuplex : kSingle);
        setCellChoice(Redundancy, odd, duplex ? kDuplex : kSingle);
        // The rule can still turn the pair back to Single when the two modules differ, adding its
        // mismatch warning to the fill messages.
        if (duplex)
            for (const PageMessage &m : applyPairRule(duplexBit(even) ? even : odd))
                addFillMessage(m);
    }
}

PageMessages CommonIomPageModel::choicePicked(int field, int row)
{
    if (field != Redundancy)
        return {};
    return applyPairRule(row);
}

PageMessages CommonIomPageModel::applyPairRule(int row)
{
    const NodeConfig &setting = station().ConfigSetting;
    const int partner = duplexPartner(row);
    const QString &module = setting.Module[size_t(row)];
    const bool duplex = choice(Redundancy, row) == kDuplex;
    // Example: slot 4 holds one module and slot 5 another; picking Duplex on 4 turns both back to
    // Single with the warning, while picking Single only clears 5.
    if (setting.Module[size_t(partner)] != module || module.isEmpty()) {
        setCellChoice(Redundancy, partner, kSingle);
        if (!duplex)
            return {};
        setCellChoice(Redundancy, row, kSingle);
        return {duplexMismatchWarning(row, partner)};
    }
    // With equal modules the partner mirrors the row, so both halves of the pair show one state.
    setCellChoice(Redundancy, partner, duplex ? kDuplex : kSingle);
    return {};
}

bool CommonIomPageModel::set()
{
    // An unfilled page or a declined confirmation stores nothing.
    if (!isFilled() || !confirm(texts().setConfirm))
        return false;
    NodeConfig &setting = station().ConfigSetting;
    const NodeConfig &real = station().ConfigReal;

    // Both values of every slot are converted first: nothing is stored when
    // one cannot be.
    struct SlotValues {
        double redundancy = 0;
        double breakLine = 0;
    };
    std::array<SlotValues, kRows> values{};
    for (int slot = 0; slot < kRows; ++slot) {
        // Slots with no module in ConfigReal are neither converted nor stored.
        if (real.Module[size_t(slot)].isEmpty())
            continue;
        const auto redundancy = rawToStore(Redundancy, slot);
        const auto breakLine = rawToStore(BreakLine, slot);
        if (!redundancy || !breakLine) {
            reportStatus(texts().setError, true);
            return false;
        }
        values[size_t(slot)] = {*redundancy, *breakLine};
    }

    QList<int> stored;
    for (int slot = 0; slot < kRows; ++slot) {
        const auto s = size_t(slot);
        if (real.Module[s].isEmpty())
            continue;
        const int partner = duplexPartner(slot);
        setting.RedundancyToSlot[s] = int16_t(values[s].redundancy);
        markStored(Redundancy, slot, values[s].redundancy);
        // Differences are judged against what the controller holds, falling back to ConfigReal, so
        // a value set back to the controller's own leaves DownloadPending as it was.
        const NodeConfig &controller = controllerOrReal(station());
        if (setting.RedundancyToSlot[s] != controller.RedundancyToSlot[s]) {
            setting.DownloadPending[s] = kTrue;
            // The even slot carries the pair's configuration, whichever row
            // of the pair was switched.
            if (setting.RedundancyToSlot[s] == 1 && !real.Module[size_t(partner)].isEmpty())
                copyToDuplexPartner(station(), std::min(slot, partner));
        }
        setting.BreakLineFunc[s] = int16_t(values[s].breakLine);
        markStored(BreakLine, slot, values[s].breakLine);
        if (setting.BreakLineFunc[s] != controller.BreakLineFunc[s])
            setting.DownloadPending[s] = kTrue;
        stored << slot;
    }
    reportStatus(texts().setOk, true);
    // slotStored is emitted after the status report, once for each stored slot.
    for (int slot : stored)
        emit events().slotStored(slot);
    return true;
}

} // namespace ondrix
