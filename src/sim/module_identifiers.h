#pragma once

#include <QString>

#include <cstdint>

namespace ondrix
{

// The type identifier a module, MCU or power module reports to the
// controller, by its model name; 0 for the empty text and unknown names.
uint16_t moduleIdentifier(const QString &model);

// Model names the controller can report, for callers that walk all of them.
int knownModuleCount();
QString knownModuleName(int index);

// Modules that pass HART frames to their field instruments.
bool isHartCapable(const QString &model);

} // namespace ondrix
