#pragma once

#include "model/station.h"

#include <QString>

#include <cstdint>

namespace ondrix::test
{

// Puts a present module of the given model into a slot of ConfigReal with
// one class count set, as Upload leaves it.
enum class ChannelClass { DI, DO, AI, AO, PI, PO };

inline void insertModule(Station &station, int slot, const QString &model, ChannelClass cls, int16_t count,
                         int16_t version = 10)
{
    NodeConfig &real = station.ConfigReal;
    real.Module[slot] = model;
    real.ModuleExist[slot] = kTrue;
    real.Version[slot] = version;
    switch (cls) {
    case ChannelClass::DI:
        real.DIChannel[slot] = count;
        break;
    case ChannelClass::DO:
        real.DOChannel[slot] = count;
        break;
    case ChannelClass::AI:
        real.AIChannel[slot] = count;
        break;
    case ChannelClass::AO:
        real.AOChannel[slot] = count;
        break;
    case ChannelClass::PI:
        real.PIChannel[slot] = count;
        break;
    case ChannelClass::PO:
        real.POChannel[slot] = count;
        break;
    }
}

inline void setRangeCodes(Station &station, int slot, int16_t code)
{
    for (auto &c : station.ConfigReal.RangeCode[slot])
        c = code;
}

} // namespace ondrix::test
