#pragma once

#include "model/catalog.h"
#include "model/node_config.h"
#include "settings/ini_document.h"

#include <QString>
#include <QStringList>

namespace ondrix
{

// The values of a settings file checked against the module catalog before a
// Download sends them, one sentence each naming section and key: a value that
// does not fit its field, a module outside the catalog, a channel count other
// than the model's, a range code the model does not offer or a missing one.
// Empty when every loaded value can be sent as it is.
QStringList settingsCatalogProblems(const IniDocument &doc);

// The channel count the record holds for the module group in the slot (0..7).
int16_t slotChannelCount(const NodeConfig &config, ModuleGroup group, int slot);

// Whether the document loads at least one slot with a module.
bool settingsDocumentHasSlot(const IniDocument &doc);

} // namespace ondrix
