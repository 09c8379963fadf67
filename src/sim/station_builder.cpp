/*
 * Prepares the simulated controller's state from a NodeConfig. Each slot's model name is resolved
 * to a module identifier, and unknown models leave their slot empty. Status words left at 0 are
 * filled with defaults, while stored values are kept. Live digital and analog outputs are seeded
 * from the configured power-on values. demoStationNode supplies the built-in station and
 * loadStationFile reads one from a settings file; either result goes through
 * buildSimulatedStation.
 */
#include "sim/station_builder.h"

#include "model/catalog.h"
#include "model/station.h"
#include "settings/settings_file.h"
#include "sim/module_identifiers.h"

#include <QFile>
#include <QFileInfo>

namespace ondrix
{

namespace
{

constexpr int16_t kNmtEmpty = 1;
constexpr int16_t kNmtOperational = 32;
constexpr int16_t kMcuMaster = 32;
constexpr int16_t kPartnerLive = 16;
constexpr int16_t kDefaultMcuVersion = 301;
constexpr int16_t kDefaultMcuLibVersion = 105;
constexpr int16_t kDefaultModuleVersion = 100;

// Only DO and AO slots are touched. DO live flags use 32 entries per slot and AO raw values use
// 16, matching the index strides below.
void fillLiveOutputs(SimulatedStation &station)
{
    const NodeConfig &n = station.node;
    for (size_t s = 0; s < kUsedSlots; ++s) {
        const ModuleGroup group = moduleGroup(n.Module[s]);
        if (group == ModuleGroup::DO) {
            const auto low = static_cast<uint32_t>(n.DO_PowerONValue_Low[s]);
            const auto high = static_cast<uint32_t>(n.DO_PowerONValue_High[s]);
            for (size_t c = 0; c < 32; ++c) {
                // Channels 0..15 come from the low word and 16..31 from the high word. For
                // example, low 0x00FF turns on channels 0..7.
                const bool on = c < 16 ? (low >> c) & 1u : (high >> (c - 16)) & 1u;
                station.live.DoLiveState[32 * s + c] = on ? kTrue : kFalse;
            }
        } else if (group == ModuleGroup::AO) {
            for (size_t c = 0; c < kUsedChannels; ++c)
                station.live.AoLiveRaw[16 * s + c] = n.PowerOnValue[s][c];
        }
    }
}

} // namespace

SimulatedStation buildSimulatedStation(const NodeConfig &node)
{
    SimulatedStation station;
    station.node = node;
    NodeConfig &n = station.node;
    for (size_t s = 0; s < kUsedSlots; ++s) {
        station.moduleId[s] = moduleIdentifier(n.Module[s]);
        // An unknown model counts as an empty slot. Its name is cleared so the node agrees with
        // moduleId.
        if (station.moduleId[s] == 0) {
            n.Module[s].clear();
            n.ModuleExist[s] = kFalse;
        } else {
            n.ModuleExist[s] = kTrue;
        }
        // Without a predefined model the controller expects exactly the module inserted in the
        // slot.
        station.predefinedId[s] =
            n.PredefinedModule[s].isEmpty() ? station.moduleId[s] : moduleIdentifier(n.PredefinedModule[s]);
        // A value of 0 means "not set", for NMT state as for the version and MCU words below.
        if (n.NMTState[s] == 0)
            n.NMTState[s] = station.moduleId[s] != 0 ? kNmtOperational : kNmtEmpty;
        if (n.Version[s] == 0 && station.moduleId[s] != 0)
            n.Version[s] = kDefaultModuleVersion;
        // For a redundancy pair whose role was never set, even slots take role 1 and odd slots
        // take role 2.
        if (n.RedundancyToSlot[s] == 1 && n.RedundancyRole[s] == 0)
            n.RedundancyRole[s] = s % 2 == 0 ? 1 : 2;
    }
    const bool noMcuNames = n.MCU[0].isEmpty() && n.MCU[1].isEmpty();
    const bool noPowerNames = n.Power[0].isEmpty() && n.Power[1].isEmpty();
    // When both names are empty, both positions get the default MCU and power models. Otherwise
    // each position is resolved from its own name.
    for (size_t i = 0; i < 2; ++i) {
        station.mcuId[i] =
            noMcuNames ? moduleIdentifier(QStringLiteral("QCU-XTCP")) : moduleIdentifier(n.MCU[i]);
        station.powerId[i] =
            noPowerNames ? moduleIdentifier(QStringLiteral("QPW-R7720")) : moduleIdentifier(n.Power[i]);
    }
    if (n.MCUVersion == 0)
        n.MCUVersion = kDefaultMcuVersion;
    if (n.MCULibVersion == 0)
        n.MCULibVersion = kDefaultMcuLibVersion;
    if (n.MCUStatus == 0)
        n.MCUStatus = kMcuMaster;
    // The partner status is only defaulted when a second MCU is present.
    if (n.AnotherMCUStatus == 0 && station.mcuId[1] != 0)
        n.AnotherMCUStatus = kPartnerLive;
    // An out-of-range NetID serves as 1, while node.NetID itself keeps the configured value.
    station.netId = n.NetID >= 1 && n.NetID <= 247 ? n.NetID : 1;
    fillLiveOutputs(station);
    return station;
}

NodeConfig demoStationNode()
{
    NodeConfig node;
    node.Controller = QStringLiteral("Ondrix-77");
    node.NetID = 1;
    node.MCU = {QStringLiteral("QCU-XTCP"), QStringLiteral("QCU-XTCP"), QString()};
    node.Power = {QStringLiteral("QPW-R7720"), QStringLiteral("QPW-R7720"), QString()};
    const std::array<const char *, kUsedSlots> models{"Q-5120", "Q-5121",  "Q-5330A",  "Q-5420A",
                                                      "Q-5610", "Q-5121T", "Q-5330AH", "Q-5350"};
    for (size_t s = 0; s < kUsedSlots; ++s) {
        // Every slot expects the module that is inserted, so the demo starts without a mismatch.
        node.Module[s] = node.PredefinedModule[s] = QString::fromLatin1(models[s]);
        node.ModuleExist[s] = kTrue;
    }
    for (size_t c = 0; c < kUsedChannels; ++c) {
        node.RangeCode[2][c] = node.RangeCode[6][c] = 7; // +4.0 ~ 20.0 mA
        node.RangeCode[3][c] = 50;                       // +0.0 To +10.0 V
        node.RangeCode[4][c] = 83;                       // up counter
        node.RangeCode[5][c] = 97;                       // continuous
        node.RangeCode[7][c] = 15;                       // K-type
        // The thermocouples report over their whole range, -270 to 1372 C.
        node.UserDefLRange[7][c] = -6448;
        node.UserDefHRange[7][c] = 32767;
        node.TransformerSetting[7] = 50;
    }
    // fillLiveOutputs copies this word into live state only if slot 1's module belongs to the DO
    // group.
    node.DO_PowerONValue_Low[1] = 0x00FF;
    return node;
}

bool loadStationFile(const QString &path, NodeConfig *node, QString *error)
{
    // The checks before loading exist because no result of LoadSettingsFile is examined. Missing
    // or unreadable files are caught here so they can be reported.
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) {
        *error = QStringLiteral("station file %1 does not exist").arg(path);
        return false;
    }
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read station file %1: %2").arg(path, probe.errorString());
        return false;
    }
    probe.close();
    Station station;
    LoadSettingsFile(station, 0, path);
    *node = station.ConfigReal;
    return true;
}

} // namespace ondrix
