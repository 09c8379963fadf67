#pragma once

#include "model/node_config.h"

#include <array>
#include <cstdint>

namespace ondrix
{

// Live per-channel values of the mapping tables. The dispatcher stores into
// them, the tables and the trend window read them; a table rebuild re-creates
// them (all zero).
struct LiveValues {
    std::array<int16_t, 256> DiLiveState{}; // flags, index 32*slot + channel
    std::array<int16_t, 256> DoLiveState{};
    std::array<int16_t, 128> AiLiveRaw{}; // raw registers, index 16*slot + channel
    std::array<int16_t, 128> AoLiveRaw{};
    std::array<int32_t, 128> PiLiveValue{};
    std::array<int32_t, 128> PoLiveValue{};
};

} // namespace ondrix
