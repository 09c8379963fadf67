/*
 * Recognises the HART-capable module models by exact name and finds the first present slot that
 * holds one.
 */
#include "hart/hart_modules.h"

namespace ondrix
{

bool isHartModule(const QString &model)
{
    return model == QLatin1String("Q-5330AH") || model == QLatin1String("Q-5420AH");
}

int firstHartSlot(const NodeConfig &node)
{
    for (int slot = 0; slot < kUsedSlots; ++slot) {
        const auto s = static_cast<size_t>(slot);
        if (node.ModuleExist[s] != kFalse && isHartModule(node.Module[s]))
            return slot;
    }
    return -1;
}

} // namespace ondrix
