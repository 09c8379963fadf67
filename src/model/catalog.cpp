/*
 * Answers questions about module models from one constant table of ID, name, class group and
 * channel count, searched linearly by exact name or by ID. Most lookups go through findByName().
 * isThermoRtdModel() and slotClassCaption() build on names and group labels. SetChannelCounts()
 * uses the group and count to fill the per-class channel arrays of a station's real configuration.
 */
#include "model/catalog.h"

#include <array>

namespace ondrix
{

namespace
{

// One model: its ID number, its name, its class group and its channel count in that group (0 for
// MCU and power modules).
struct ModelEntry {
    int32_t id;
    const char *name;
    ModuleGroup group;
    int16_t channels;
};

constexpr std::array kModels{
    ModelEntry{0x0001, "Q-5120", ModuleGroup::DI, 32},
    ModelEntry{0x0010, "Q-5121", ModuleGroup::DO, 32},
    ModelEntry{0x0011, "Q-5121T", ModuleGroup::PO, 16},
    ModelEntry{0x0020, "Q-5310", ModuleGroup::AI, 8},
    ModelEntry{0x0030, "Q-5340", ModuleGroup::AI, 8},
    ModelEntry{0x0031, "Q-5350", ModuleGroup::AI, 8},
    ModelEntry{0x0040, "Q-5330U", ModuleGroup::AI, 8},
    ModelEntry{0x0048, "Q-5330A", ModuleGroup::AI, 8},
    ModelEntry{0x0049, "Q-5330A2", ModuleGroup::AI, 16},
    ModelEntry{0x004A, "Q-5330AH", ModuleGroup::AI, 8},
    ModelEntry{0x0080, "Q-5420U", ModuleGroup::AO, 8},
    ModelEntry{0x0081, "Q-5420U2", ModuleGroup::AO, 8},
    ModelEntry{0x0082, "Q-5420A", ModuleGroup::AO, 8},
    ModelEntry{0x0083, "Q-5420AU", ModuleGroup::AO, 8},
    ModelEntry{0x0084, "Q-5420AH", ModuleGroup::AO, 8},
    ModelEntry{0x00A0, "Q-5610", ModuleGroup::PI, 8},
    ModelEntry{0x1001, "QCU-XTCP", ModuleGroup::None, 0},
    ModelEntry{0x6001, "QPW-R7720", ModuleGroup::None, 0},
};

// Empty text gives null before any search; otherwise the result is the first entry whose name
// equals the text exactly, case included.
const ModelEntry *findByName(const QString &model)
{
    if (model.isEmpty())
        return nullptr;
    for (const ModelEntry &entry : kModels) {
        if (model == QLatin1String(entry.name))
            return &entry;
    }
    return nullptr;
}

} // namespace

QString GetModelName(int32_t id)
{
    // The first entry with the ID wins; an unknown ID gives an empty string.
    for (const ModelEntry &entry : kModels) {
        if (entry.id == id)
            return QString::fromLatin1(entry.name);
    }
    return QString();
}

std::optional<int32_t> modelId(const QString &model)
{
    const ModelEntry *entry = findByName(model);
    return entry ? std::optional<int32_t>(entry->id) : std::nullopt;
}

QStringList catalogModelNames()
{
    QStringList names;
    for (const ModelEntry &entry : kModels)
        names << QString::fromLatin1(entry.name);
    return names;
}

ModuleGroup moduleGroup(const QString &model)
{
    const ModelEntry *entry = findByName(model);
    return entry ? entry->group : ModuleGroup::None;
}

QString groupLabel(ModuleGroup group)
{
    switch (group) {
    case ModuleGroup::DI:
        return QStringLiteral("DI");
    case ModuleGroup::DO:
        return QStringLiteral("DO");
    case ModuleGroup::PO:
        return QStringLiteral("PO");
    case ModuleGroup::AI:
        return QStringLiteral("AI");
    case ModuleGroup::AO:
        return QStringLiteral("AO");
    case ModuleGroup::PI:
        return QStringLiteral("PI");
    case ModuleGroup::None:
        break;
    }
    return QString();
}

bool isThermoRtdModel(const QString &model)
{
    // A fixed list checked by exact text, not through the table's groups.
    return model == QLatin1String("Q-5310") || model == QLatin1String("Q-5340") ||
           model == QLatin1String("Q-5350");
}

int16_t modelChannelCount(const QString &model)
{
    const ModelEntry *entry = findByName(model);
    return entry ? entry->channels : int16_t{0};
}

QString slotClassCaption(const QString &model)
{
    const QString label = groupLabel(moduleGroup(model));
    QString caption;
    // Puts a line break between letters, so "AI" becomes "A\nI"; None gives an empty label and the
    // loop adds nothing.
    for (qsizetype i = 0; i < label.size(); ++i) {
        if (i > 0)
            caption += QLatin1Char('\n');
        caption += label.at(i);
    }
    return caption;
}

bool predefinedModuleMismatch(const QString &predefined, const QString &inserted)
{
    // An empty name on either side never counts as a mismatch.
    return !predefined.isEmpty() && !inserted.isEmpty() && predefined != inserted;
}

bool SetChannelCounts(Station &station, int16_t node)
{
    // Only node 0 is handled; any other index returns before anything is cleared.
    if (node != 0)
        return false;
    NodeConfig &real = station.ConfigReal;
    // Every used slot is zeroed first, so a slot whose module was removed loses its old counts.
    for (int slot = 0; slot < kUsedSlots; ++slot) {
        real.DIChannel[slot] = 0;
        real.DOChannel[slot] = 0;
        real.AIChannel[slot] = 0;
        real.AOChannel[slot] = 0;
        real.PIChannel[slot] = 0;
        real.POChannel[slot] = 0;
        // Only slots marked kTrue are filled; any other value leaves all six counts at 0.
        if (real.ModuleExist[slot] != kTrue)
            continue;
        const QString &model = real.Module[slot];
        const int16_t count = modelChannelCount(model);
        // Example: a present Q-5330A2 gets AIChannel 16 and its five other counts stay 0; an MCU,
        // a power module or an unknown name falls to None and keeps all zeros.
        switch (moduleGroup(model)) {
        case ModuleGroup::DI:
            real.DIChannel[slot] = count;
            break;
        case ModuleGroup::DO:
            real.DOChannel[slot] = count;
            break;
        case ModuleGroup::PO:
            real.POChannel[slot] = count;
            break;
        case ModuleGroup::AI:
            real.AIChannel[slot] = count;
            break;
        case ModuleGroup::AO:
            real.AOChannel[slot] = count;
            break;
        case ModuleGroup::PI:
            real.PIChannel[slot] = count;
            break;
        case ModuleGroup::None:
            break;
        }
    }
    return true;
}

} // namespace ondrix
