#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace ondrix
{

// Text the callers show for a conversion whose result does not fit its width.
inline constexpr const char *kOverflowText = "Overflow";

// Engineering value -> raw configuration value. HRange/LRange are the
// full-scale pair, HManu/LManu the raw pair of the code's limits. A zero
// full-scale span gives 0; a result outside -32768..32767 (or a value that is
// not a number) is an overflow: empty result.
std::optional<int16_t> ConvRealValToManuVal(float value, double HRange, double LRange, double HManu,
                                            double LManu);

// Raw configuration value -> engineering value (single precision). A zero raw
// span gives 0.
float ConvManuValToRealVal(int16_t raw, double HRange, double LRange, double HManu, double LManu);

// Display text ("#0.000") of a live raw value of the given range code.
// ScaleLow/ScaleHigh are the channel's scaling limits (configuration raw),
// used by thermocouple and RTD codes. Unknown codes give "0".
QString ConverBitDec2Value(int16_t v, int16_t code, int16_t ScaleLow, int16_t ScaleHigh);

// Live register value of an analog output for an engineering value; the
// value is clamped to the code's output range first. Codes other than 48..53
// give 0; a value that is not a number gives an empty result.
std::optional<int16_t> ConverValue2BitDec(int16_t code, float value);

} // namespace ondrix
