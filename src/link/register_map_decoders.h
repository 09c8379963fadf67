#pragma once

#include "link/response_reader.h"
#include "model/live_values.h"
#include "model/station.h"

#include <QString>

#include <cstdint>

namespace ondrix
{

// Result of one decoder of the register map.
enum class DecodeResult { Stored, Ignored, Overflow, OutOfRange };

// Function 1/2/3/4 answers for kinds 1 and 2 (live values).
DecodeResult decodeLiveBits(const ResponseReader &r, std::array<int16_t, 256> &states);
DecodeResult decodeLiveRegisters(const ResponseReader &r, std::array<int16_t, 128> &raw);
DecodeResult decodeLiveLongs(const ResponseReader &r, std::array<int32_t, 128> &values);

// Function 4 answers: kinds 3 and 4 (status blocks), 10..17 (HART reply),
// 0x8000..0x8FFF (identification, node and per-slot configuration blocks).
DecodeResult decodeIomStatus(const ResponseReader &r, NodeConfig &node);
DecodeResult decodeMcuStatus(const ResponseReader &r, NodeConfig &node);
DecodeResult decodeHartReply(const ResponseReader &r, int frameSize, int slot, NodeConfig &node);
DecodeResult decodeConfigBlock(const ResponseReader &r, int32_t kind, NodeConfig &node);

} // namespace ondrix
