#pragma once

#include "model/station.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace ondrix
{

// Class group of a module model. Every comparison is on the exact model text.
enum class ModuleGroup { None, DI, DO, PO, AI, AO, PI };

// Model name of a module, MCU or power-module ID number; empty for an
// unknown ID.
QString GetModelName(int32_t id);

// ID number of a model name (the inverse of GetModelName); empty for a name
// outside the table.
std::optional<int32_t> modelId(const QString &model);

// Every model name of the ID table, in table order (MCU and power modules
// included).
QStringList catalogModelNames();

// Class group of a model name; None for the empty text, MCUs, power modules
// and unknown names.
ModuleGroup moduleGroup(const QString &model);

// Slot label of a group: "DI", "DO", "PO", "AI", "AO", "PI"; empty for None.
QString groupLabel(ModuleGroup group);

// The thermocouple/RTD subset of the AI group (Q-5310, Q-5340, Q-5350).
bool isThermoRtdModel(const QString &model);

// Number of channels of a model in its class (32 for DI and DO, 16 for PO and
// the Q-5330A2, 8 for the others); 0 for a model outside every group.
int16_t modelChannelCount(const QString &model);

// Caption of the class label under a slot picture: the group's letters one
// per line ("D\nI"), no line break after the last; empty outside every group.
QString slotClassCaption(const QString &model);

// The controller expects another module than the one inserted: both names
// are non-empty and differ. Such a slot is written by the next Download.
bool predefinedModuleMismatch(const QString &predefined, const QString &inserted);

// For slots 0..7 of ConfigReal: clears the six channel counts, then sets the
// count of the class of every present module from its model name. Returns
// false (and changes nothing) for a node index other than 0.
bool SetChannelCounts(Station &station, int16_t node);

} // namespace ondrix
