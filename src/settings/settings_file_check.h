#pragma once

#include "settings/ini_document.h"

#include <QString>

#include <optional>

namespace ondrix
{

// Whether a document can be a settings file of the tool: the settings writer
// always writes the [Config0] section with the controller's keys, so a text
// without them (an empty, binary or UTF-16 file, another program's INI file)
// would load as an empty station.
bool isSettingsDocument(const IniDocument &doc);

// Why the file at path cannot be loaded as a settings file, as a sentence
// naming the file, or nothing when it can: it cannot be read, it is not a
// regular file, it is larger than any settings file, or it lacks the sections
// the settings writer writes. Never blocks on a FIFO.
std::optional<QString> settingsFileProblem(const QString &path);

} // namespace ondrix
