/*
 * Looks up the display text for a module identifier by a linear search of the table, with zero
 * meaning no module.
 */
#include "fwupgrade/module_id_table.h"

namespace ondrix::fw
{

QString moduleDisplayText(uint16_t id)
{
    if (id == 0)
        return QStringLiteral("Null");
    for (const auto &entry : ModuleIdTable)
        if (entry.id == id)
            return QString::fromLatin1(entry.model);
    return QStringLiteral("Not supportted");
}

} // namespace ondrix::fw
