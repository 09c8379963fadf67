#pragma once

#include <QString>

#include <cstdint>

namespace ondrix
{

// Which class keys a slot section carries, chosen by the exact model name.
enum class SettingsClass {
    Other,
    Digital,
    AnalogInput,
    Thermocouple,
    Rtd,
    AnalogOutput,
    PulseInput,
    PulseOutput
};

SettingsClass settingsClassOf(const QString &model);

// Whether a slot section carries "AIDigitalFilterMode", "AIFilterAux" and
// "TransformerSetting" for a thermocouple module: the Q-5350, when the
// controller's MCU version is 301 or more (a Download sends them then).
bool carriesFilterSettings(const QString &model, int16_t mcuVersion);

QString configSectionName(int node);         // "Config0"
QString nodeSectionName(int node);           // "Node_0"
QString slotSectionName(int node, int slot); // "Node0_Slot3"

// A per-channel key: the stem followed by the channel number ("RangeCode_3").
QString channelKey(const char *stem, int channel);

// How many slots, and how many channels of a slot, a file may carry: counts
// from a file or a model are limited to what the model holds, and a negative
// count means none.
int slotLoopCount(int16_t totalSlot);
int channelLoopCount(int16_t channelCount);

} // namespace ondrix
