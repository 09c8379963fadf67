// A settings file as anyone may hand it to `download`: the check of its
// values against the module catalog. A file the check passes must be one a
// Download can send whole: every slot it loads is a module of the catalog
// with its model's channel count and offered range codes, and the commands
// of every pending slot can all be formed (none ends the Download half-way,
// with its module left pre-operational).
#include "model/catalog.h"
#include "model/range_codes.h"
#include "settings/ini_document.h"
#include "settings/settings_catalog_check.h"
#include "settings/settings_file.h"
#include "transfer/download_commands.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

using namespace ondrix;

namespace {

bool known(const QString &model, int16_t code)
{
    const auto offered = offeredRangeCodes(model);
    const auto search = rangeSearchSet(model);
    return (offered.empty() && search.empty()) ||
           std::find(offered.begin(), offered.end(), code) != offered.end() ||
           std::find(search.begin(), search.end(), code) != search.end();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const IniDocument doc =
        IniDocument::fromBytes(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    const QStringList problems = settingsCatalogProblems(doc);
    const bool hasSlot = settingsDocumentHasSlot(doc);
    if (!problems.isEmpty() || !hasSlot)
        return 0;

    const auto config = std::make_unique<NodeConfig>();
    readSettingsDocument(doc, *config);
    for (int s = 0; s < kUsedSlots; ++s) {
        if (config->ModuleExist[s] != kTrue)
            continue;
        const QString &model = config->Module[s];
        const ModuleGroup group = moduleGroup(model);
        if (group == ModuleGroup::None || slotChannelCount(*config, group, s) != modelChannelCount(model))
            std::abort();
        for (int c = 0; c < slotChannelCount(*config, group, s) && c < kUsedChannels; ++c)
            if (group != ModuleGroup::DO && group != ModuleGroup::DI && !known(model, config->RangeCode[s][c]))
                std::abort();
        for (const CommandBlockWrite &write : downloadSlotCommands(*config, s))
            if (!write.runtimeError.isEmpty())
                std::abort();
    }
    return 0;
}
