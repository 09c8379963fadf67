/*
 * Builds the lists of register-block reads that an Upload sends: a fixed list for the node blocks
 * and, for each slot, a list chosen by the slot's module model, its catalog group, its channel
 * counts and the MCU version. Slot reads add the slot number to each block's base address and put
 * "Read IOM <slot>" in front of the status text. The remaining functions format the texts for a
 * failed slot and for a block answered with the wrong number of registers.
 */
#include "transfer/upload_reads.h"

#include "model/catalog.h"

namespace ondrix
{

namespace
{

// Compares the model exactly, case included, against each name in turn; an empty list gives false.
bool isOneOf(const QString &model, std::initializer_list<const char *> names)
{
    for (const char *name : names)
        if (model == QLatin1String(name))
            return true;
    return false;
}

} // namespace

std::vector<UploadRead> uploadNodeReads()
{
    std::vector<UploadRead> reads = {
        {0x8020, 2, QStringLiteral("Read MCU & CAN Library version OK!")},
        {0x8000, 2, QStringLiteral("Read MCU name OK!")},
        {0x8010, 2, QStringLiteral("Read PWM name OK!")},
        {0x8100, 8, QStringLiteral("Read real ID of all IOM OK!")},
        {0x8110, 8, QStringLiteral("Read predefined ID of all IOM OK!")},
        {0x8130, 8, QStringLiteral("Read all IOM firmware version OK!")},
        {0x8120, 8, QStringLiteral("Read all IOM NMT status OK!")},
        {0x8140, 8, QStringLiteral("Read all IOM redundancy status OK!")},
        {0x8150, 8, QStringLiteral("Read all IOM terminal line drop off detected function OK!")},
    };
    // Index 4 is the predefined-ID block at 0x8110, so reordering the list above means moving this
    // index too, or the channel counts are derived after the wrong read.
    reads[4].deriveChannelCounts = true;
    return reads;
}

std::vector<UploadRead> uploadSlotReads(const NodeConfig &real, int slot)
{
    std::vector<UploadRead> reads;
    // The range check comes before ModuleExist is indexed, so an out-of-range slot returns an
    // empty list without touching the arrays.
    if (slot < 0 || slot >= kUsedSlots || real.ModuleExist[slot] != kTrue)
        return reads;

    const QString &model = real.Module[slot];
    const QString prefix = QStringLiteral("Read IOM %1").arg(slot);
    // Each block address is base plus slot, e.g. 0x8400 for slot 3 becomes 0x8403; the count is
    // narrowed to 16 bits.
    auto add = [&](uint16_t base, int count, const char *text, bool log = true) {
        reads.push_back({static_cast<uint16_t>(base + slot), static_cast<uint16_t>(count),
                         prefix + QLatin1String(text), log});
    };

    const ModuleGroup group = moduleGroup(model);
    // Q-5121 is matched by name before the group test, so it always takes this digital-output
    // branch whatever group the catalog gives it.
    if (model == QLatin1String("Q-5121")) {
        add(0x8200, 2, " DO power on value OK!");
        add(0x8210, 2, " DO safe on value OK!");
        add(0x8220, 1, " DO fault mode OK!");
    } else if (group == ModuleGroup::AI || group == ModuleGroup::AO) {
        // The uploaded AI or AO channel count sizes the per-channel blocks, e.g. 16 channels give
        // the next five reads 16 registers each.
        const int n = group == ModuleGroup::AI ? real.AIChannel[slot] : real.AOChannel[slot];
        add(0x8400, n, " Range Code OK!");
        add(0x8410, n, " low scaling limit OK!");
        add(0x8420, n, " high scaling limit OK!");
        add(0x8430, n, " low alarm limit OK!");
        // Shown on success but not written to the event log.
        add(0x8440, n, " high alarm limit OK!", false);
        add(0x8450, 1, " alarm enable/disable mode OK!");
        if (isOneOf(model, {"Q-5340", "Q-5350"}))
            add(0x8700, 2, " CJC setting OK!");
        if (model == QLatin1String("Q-5350") && real.MCUVersion >= 301)
            add(0x8460, 2, " AI filter mode OK!");
        if (isOneOf(model, {"Q-5310", "Q-5340", "Q-5350"}))
            add(0x8710, 2, " CH breakline/redundancy function OK!");
        if (group == ModuleGroup::AO) {
            add(0x8300, n, " AO power on value OK!");
            add(0x8310, n, " AO safe value OK!");
            add(0x8320, n, " AO fault mode OK!");
            // Every AO module reads 0x8710 here, whatever its model.
            add(0x8710, 2, " CH breakline function OK!");
        }
    } else if (model == QLatin1String("Q-5610")) {
        add(0x8400, real.PIChannel[slot], " PI Range Code OK!", false);
        add(0x8600, 6, " PI all configuration OK!");
    } else if (model == QLatin1String("Q-5121T")) {
        const int n = real.POChannel[slot];
        add(0x8400, n, " PO Range Code OK!");
        add(0x8500, n, " PO Output Referemnce Time OK!");
        add(0x8510, n, " PO Offset Time OK!");
        add(0x8520, n, " PO Cyclic Steps OK!");
        add(0x8530, n, " PO Duty Steps OK!");
        add(0x8540, n, " PO fault mode OK!");
        if (real.MCUVersion >= 201)
            add(0x8550, n, " PO PWM Counter OK!");
    }
    // A model that no branch matches gives an empty list.
    return reads;
}

QString uploadSlotErrorText(int slot)
{
    // Unlike the other texts, no space separates "IOM" from the slot number.
    return QStringLiteral("Read IOM%1 configuration Error!!!").arg(slot);
}

QString uploadShortAnswerText(int slot, int received, int asked, uint16_t start)
{
    // Any received count not below asked reads as "long", so equal counts would too; the start
    // address prints as four upper-case hex digits, e.g. 0x8403 as 8403.
    return QStringLiteral("Read IOM %1 %2 answer: %3 of %4 registers (0x%5)")
        .arg(slot)
        .arg(received < asked ? QStringLiteral("short") : QStringLiteral("long"))
        .arg(received)
        .arg(asked)
        .arg(QString::number(start, 16).toUpper().rightJustified(4, QLatin1Char('0')));
}

} // namespace ondrix
