/*
 * Names the sections and per-channel keys of a settings file and decides which group of class keys
 * a module's slot section carries. settingsClassOf maps a model's catalog group to a
 * SettingsClass. The loop counts clamp counts from a file so that loops over slots and channels
 * stay inside the record's arrays.
 */
#include "settings/settings_layout.h"

#include "model/catalog.h"
#include "model/node_config.h"

#include <algorithm>

namespace ondrix
{

SettingsClass settingsClassOf(const QString &model)
{
    switch (moduleGroup(model)) {
    case ModuleGroup::DI:
    case ModuleGroup::DO:
        return SettingsClass::Digital;
    case ModuleGroup::AO:
        return SettingsClass::AnalogOutput;
    case ModuleGroup::PI:
        return SettingsClass::PulseInput;
    case ModuleGroup::PO:
        return SettingsClass::PulseOutput;
    case ModuleGroup::AI:
        // Q-5310 is matched first by its exact name as RTD. Other AI models that isThermoRtdModel
        // accepts are thermocouples, and the rest are plain analog inputs.
        if (model == QLatin1String("Q-5310"))
            return SettingsClass::Rtd;
        return isThermoRtdModel(model) ? SettingsClass::Thermocouple : SettingsClass::AnalogInput;
    case ModuleGroup::None:
        break;
    }
    return SettingsClass::Other;
}

bool carriesFilterSettings(const QString &model, int16_t mcuVersion)
{
    return model == QLatin1String("Q-5350") && mcuVersion >= 301;
}

QString configSectionName(int node)
{
    return QStringLiteral("Config%1").arg(node);
}

QString nodeSectionName(int node)
{
    return QStringLiteral("Node_%1").arg(node);
}

QString slotSectionName(int node, int slot)
{
    return QStringLiteral("Node%1_Slot%2").arg(node).arg(slot);
}

QString channelKey(const char *stem, int channel)
{
    return QLatin1String(stem) + QString::number(channel);
}

int slotLoopCount(int16_t totalSlot)
{
    // For example, -3 gives 0 passes, and a count above kUsedSlots gives kUsedSlots.
    return std::clamp<int>(totalSlot, 0, kUsedSlots);
}

int channelLoopCount(int16_t channelCount)
{
    return std::clamp<int>(channelCount, 0, kUsedChannels);
}

} // namespace ondrix
