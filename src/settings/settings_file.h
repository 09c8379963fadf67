#pragma once

#include "model/station.h"
#include "settings/file_write_result.h"
#include "settings/ini_document.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace ondrix
{

// Name of the settings file in the program's folder.
inline constexpr const char *kSettingsFileName = "Ondrix-40_MCU.ini";

// The settings file image of a node record: [Config0], [Node_0] and, when the
// controller is supported, one section per present module, keys in the order
// the tool has always written them.
IniDocument settingsDocumentOf(const NodeConfig &config);

// Reads a settings file image into a node record. Every key is read on its
// own: a missing or unusable value leaves its field as it is (mode keys
// excepted, which read as 0).
// `problems`, when given, gets one sentence (settingsValueProblem) for each
// value that is there but cannot be read into its field.
void readSettingsDocument(const IniDocument &doc, NodeConfig &config, QStringList *problems = nullptr);

// "[Node0_Slot0] RangeCode_0=ZZ: not a range code in hexadecimal digits": a
// value of a settings file and why it cannot be used, control characters
// escaped.
QString settingsValueProblem(const QString &section, const QString &key, const QString &value,
                             const QString &why);

// Reads the file at path into ConfigReal of the node. A missing or unreadable
// file reads as a file without keys. Returns false, changing nothing, for a
// node index other than 0.
bool LoadSettingsFile(Station &station, int16_t node, const QString &path);

// Writes ConfigReal of the node to path: the whole file goes to a temporary
// file in the same folder, which then replaces the old one. On failure the old
// file is untouched and the result carries the error text.
FileWriteResult SaveSettingsFile(const Station &station, int16_t node, const QString &path);

} // namespace ondrix
