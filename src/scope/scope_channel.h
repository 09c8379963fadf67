#pragma once

#include "monitor/monitor_table.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace ondrix
{

// Channels of the trend window: at most 50, entry k is series k of the chart
// and row k + 1 of the channel grid. Pulse channels cannot be trended.
inline constexpr int kMaxScopeChannels = 50;

// Kind of a trended channel, numbered as ScopeSelectedChannel counts them.
enum class ScopeKind : int16_t { DI = 0, DO = 1, AI = 2, AO = 3 };
inline constexpr ScopeKind kScopeKinds[] = {ScopeKind::DI, ScopeKind::DO, ScopeKind::AI, ScopeKind::AO};

// Colours are 0xRRGGBB throughout; the original platform's 0x00BBGGRR
// numbers are converted where they enter.
struct ScopeChannel {
    QString ioClass; // "DI", "DO", "AI" or "AO"
    uint16_t address = 0;
    uint32_t color = 0;
    bool visible = true;
    int track = 1; // as the user counts them, 1 to 4
};

// The channel shown in "Channel Information".
struct ScopeSelectedChannel {
    int16_t kind = 0; // 0 DI, 1 DO, 2 AI, 3 AO
    uint16_t address = 0;
    int16_t rangeCode = 0;
    bool operator==(const ScopeSelectedChannel &) const = default;
};

// "DI", "DO", "AI", "AO".
QString kindAbbreviation(ScopeKind kind);
std::optional<ScopeKind> kindFromAbbreviation(const QString &text);
// "Digital Input", "Digital Output", "Analog Input", "Analog Output": the
// entries of the class selector.
QString kindCaption(ScopeKind kind);
MonitorTable kindTable(ScopeKind kind);
bool isDigital(ScopeKind kind);

// Name of a series in the read-out and the exported file: "AI 008 [008]".
QString seriesName(const QString &ioClass, int address);

} // namespace ondrix
