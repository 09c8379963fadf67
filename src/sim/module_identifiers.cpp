/*
 * Looks up module type identifiers by model name in a fixed table, and lets callers walk the
 * table's names by index. The lookup is a linear scan with exact, case-sensitive comparison; an
 * empty or unlisted name gives 0. An index outside the table gives an empty name. HART capability
 * is decided by model name alone, apart from the table.
 */
#include "sim/module_identifiers.h"

#include <array>
#include <utility>

namespace ondrix
{

namespace
{

struct KnownModule {
    const char *model;
    uint16_t id;
};

// Identifiers as the modules report them over the controller's CAN scan.
constexpr std::array<KnownModule, 18> kKnownModules{{
    {"Q-5120", 0x0001},
    {"Q-5121", 0x0010},
    {"Q-5121T", 0x0011},
    {"Q-5310", 0x0020},
    {"Q-5340", 0x0030},
    {"Q-5350", 0x0031},
    {"Q-5330U", 0x0040},
    {"Q-5330A", 0x0048},
    {"Q-5330A2", 0x0049},
    {"Q-5330AH", 0x004A},
    {"Q-5420U", 0x0080},
    {"Q-5420U2", 0x0081},
    {"Q-5420A", 0x0082},
    {"Q-5420AU", 0x0083},
    {"Q-5420AH", 0x0084},
    {"Q-5610", 0x00A0},
    {"QCU-XTCP", 0x1001},
    {"QPW-R7720", 0x6001},
}};

} // namespace

uint16_t moduleIdentifier(const QString &model)
{
    if (model.isEmpty())
        return 0;
    for (const auto &known : kKnownModules) {
        if (model == QLatin1String(known.model))
            return known.id;
    }
    return 0;
}

int knownModuleCount()
{
    return static_cast<int>(kKnownModules.size());
}

QString knownModuleName(int index)
{
    // Negative and too-large indexes both give an empty string instead of reading past the table.
    if (index < 0 || index >= knownModuleCount())
        return {};
    return QString::fromLatin1(kKnownModules[static_cast<size_t>(index)].model);
}

bool isHartCapable(const QString &model)
{
    return model == QLatin1String("Q-5330AH") || model == QLatin1String("Q-5420AH");
}

} // namespace ondrix
