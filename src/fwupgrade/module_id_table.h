#pragma once

#include <QString>

#include <array>
#include <cstdint>

namespace ondrix::fw
{

struct ModuleIdEntry {
    uint16_t id;
    const char *model;
};

// The module type identifiers the upgrade tool knows.
inline constexpr std::array<ModuleIdEntry, 8> ModuleIdTable{{
    {0x0001, "Q-5120"},
    {0x0010, "Q-5121"},
    {0x0020, "Q-5310"},
    {0x0048, "Q-5330A1"},
    {0x004A, "Q-5330AH"},
    {0x0031, "Q-5350"},
    {0x0083, "Q-5420AU"},
    {0x0084, "Q-5420AH"},
}};

// The text shown for a slot's module: "Null" for no module, the model of a
// known identifier, "Not supportted" otherwise.
QString moduleDisplayText(uint16_t id);

} // namespace ondrix::fw
