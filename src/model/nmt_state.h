#pragma once

#include <cstdint>

namespace ondrix
{

// NMT states of an I/O module as the controller reports them.
namespace NmtState
{
inline constexpr int16_t Empty = 1;
inline constexpr int16_t Halt = 2;
inline constexpr int16_t BootUpDone = 4;
inline constexpr int16_t FirmwareUpdate = 8;
inline constexpr int16_t PreOperational = 16;
inline constexpr int16_t Operational = 32;
inline constexpr int16_t Stopped = 64;
} // namespace NmtState

// A module that is present and running: pre-operational, operational or
// stopped. Only such a module has a configuration page.
constexpr bool isModuleRunning(int16_t nmtState)
{
    return nmtState == NmtState::PreOperational || nmtState == NmtState::Operational ||
           nmtState == NmtState::Stopped;
}

} // namespace ondrix
