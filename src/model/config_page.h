#pragma once

#include "model/node_config.h"

#include <QString>

namespace ondrix
{

// The configuration pages of the content panel. NoModule is the empty page;
// CommonIom is opened by the MCU picture, never by a slot.
enum class ConfigPage { NoModule, AI, TcRtd, AO, DO, PI, PO, CommonIom };

// The page that handles a module model, tested in the order AO, AI, TC/RTD,
// Q-5121, Q-5610, Q-5121T; NoModule for every other name (DI included).
ConfigPage pageForModule(const QString &model);

// The page a slot click shows: NoModule unless the module in `real` is
// running (pre-operational, operational or stopped); otherwise the page of
// `moduleName`, the name the slot picture carries.
ConfigPage pageForSlot(const NodeConfig &real, int slot, const QString &moduleName);
ConfigPage pageForSlot(const NodeConfig &real, int slot);

bool slotHasConfigPage(const NodeConfig &real, int slot);

// Object name of the page's frame ("fmeCAIConf", ..., "fmeNoModule").
QString pageFrameName(ConfigPage page);

// The channel count field of the page for a slot of `real` (AIChannel for the
// AI and TC/RTD pages, ...); 0 for NoModule and CommonIom.
int16_t pageChannelCount(const NodeConfig &real, ConfigPage page, int slot);

} // namespace ondrix
