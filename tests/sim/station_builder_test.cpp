/*
 * Tests the steps that turn a station record into a simulated station. They cover the mapping
 * between module names and identifiers, and how buildSimulatedStation fills in identifiers, NMT
 * states and controller data. They also check that loading a station file fails on a missing path.
 * The last group covers advanceLiveValues, which moves inputs and counters by a given number of
 * milliseconds while outputs keep their values. Those tests share a fixture built from
 * demoStationNode, and each test gets a fresh copy.
 */
#include "model/catalog.h"
#include "sim/live_value_generator.h"
#include "sim/module_identifiers.h"
#include "sim/station_builder.h"
#include "sim_test_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ondrix;

namespace
{

// Every name in the known list must give a nonzero identifier, and GetModelName must turn that
// identifier back into the same name; an empty name, a name with an extra character and a
// lower-case name all give 0.
TEST(ModuleIdentifierTest, EveryKnownNameMapsBackToItsCatalogName)
{
    for (int i = 0; i < knownModuleCount(); ++i) {
        const QString name = knownModuleName(i);
        const uint16_t id = moduleIdentifier(name);
        EXPECT_NE(id, 0) << name.toStdString();
        EXPECT_EQ(GetModelName(id), name);
    }
    EXPECT_EQ(moduleIdentifier(QString()), 0);
    EXPECT_EQ(moduleIdentifier(QStringLiteral("Q-5330A1")), 0);
    EXPECT_EQ(moduleIdentifier(QStringLiteral("q-5120")), 0);
}

// Q-9999 is no known model, so slot 1 is cleared and gets identifier 0; a slot with a module gets
// NMT state 32 and an empty slot gets 1, while the 64 set on slot 2 is kept.
TEST(StationBuilderTest, FillsTheStatusOfAHealthyStation)
{
    NodeConfig node;
    node.Module[0] = QStringLiteral("Q-5120");
    node.Module[1] = QStringLiteral("Q-9999");
    node.NMTState[2] = 64;
    node.Module[2] = QStringLiteral("Q-5121");
    node.NetID = 300;
    const SimulatedStation station = buildSimulatedStation(node);
    EXPECT_EQ(station.moduleId[0], 0x0001);
    EXPECT_EQ(station.moduleId[1], 0); // unknown model: empty slot
    EXPECT_TRUE(station.node.Module[1].isEmpty());
    EXPECT_EQ(station.node.NMTState[0], 32);
    EXPECT_EQ(station.node.NMTState[1], 1);
    EXPECT_EQ(station.node.NMTState[2], 64); // kept from the record
    EXPECT_EQ(station.node.MCUStatus, 32);
    EXPECT_EQ(station.node.AnotherMCUStatus, 16);
    EXPECT_EQ(station.mcuId[1], 0x1001);
    EXPECT_EQ(station.powerId[0], 0x6001);
    EXPECT_EQ(station.netId, 1); // out of 1..247
    EXPECT_EQ(station.controllerName, QStringLiteral("Ondrix-77"));
    EXPECT_EQ(station.firmwareVersion, 300);
}

TEST(StationBuilderTest, OutputsStartAtTheirPowerOnValues)
{
    const SimulatedStation station = buildSimulatedStation(simtest::sampleNode());
    // DO slot 0: low pattern 0xABCD is channels 0..15, high 0x1234 channels 16..31.
    EXPECT_EQ(station.live.DoLiveState[0], kTrue);
    // 0xABCD ends in binary 1101, so channel 0 is on and channel 1 off; its top digit A is 1010,
    // so channel 15 is on.
    EXPECT_EQ(station.live.DoLiveState[1], kFalse);
    EXPECT_EQ(station.live.DoLiveState[15], kTrue);
    // 0x1234 ends in binary 0100, so channel 16 is off and channel 18 is on; live arrays hold 16
    // entries per slot.
    EXPECT_EQ(station.live.DoLiveState[16 + 2], kTrue);
    EXPECT_EQ(station.live.DoLiveState[16 + 0], kFalse);
    EXPECT_EQ(station.live.AoLiveRaw[16 * 1 + 3], 3000);
}

// A missing file fails, and the error names the file; a directory given as the path fails too.
TEST(StationBuilderTest, StationFileMustExist)
{
    NodeConfig node;
    QString error;
    QTemporaryDir dir;
    EXPECT_FALSE(loadStationFile(dir.filePath(QStringLiteral("missing.ini")), &node, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("missing.ini")));
    EXPECT_FALSE(loadStationFile(dir.path(), &node, &error));
}

// gtest builds a new fixture for each test, so values advanced in one test never reach another.
class LiveValueTest : public ::testing::Test
{
protected:
    SimulatedStation station = buildSimulatedStation(demoStationNode());
};

TEST_F(LiveValueTest, DigitalInputsToggle)
{
    // A first step of 1 ms gives the baseline that the 500 ms step is compared against.
    advanceLiveValues(station, 1);
    const auto first = station.live.DiLiveState;
    advanceLiveValues(station, 500);
    EXPECT_NE(station.live.DiLiveState, first);
    EXPECT_NE(station.live.DiLiveState[0], first[0]); // channel 0 changes every 500 ms
}

TEST_F(LiveValueTest, AnalogInputsMoveInsideTheirRange)
{
    // Demo slot 2 is a Q-5330A on 4-20 mA (raw 0..10000 nominal), slot 7 a K-type thermocouple.
    int16_t low = INT16_MAX;
    int16_t high = INT16_MIN;
    // 40 steps of 500 ms cover 20 s; slot 2's first eight channels must stay within 0..10000, and
    // across those steps the largest and smallest values must differ by more than 5000.
    for (int step = 0; step < 40; ++step) {
        advanceLiveValues(station, 500);
        for (size_t c = 0; c < 8; ++c) {
            const int16_t raw = station.live.AiLiveRaw[16 * 2 + c];
            EXPECT_GE(raw, 0);
            EXPECT_LE(raw, 10000);
            low = std::min(low, raw);
            high = std::max(high, raw);
        }
        // Only a lower bound is checked for the thermocouple's first channel.
        EXPECT_GE(station.live.AiLiveRaw[16 * 7], -6448);
    }
    EXPECT_GT(high - low, 5000);                      // a wave, not a constant
    EXPECT_EQ(station.live.AiLiveRaw[16 * 2 + 8], 0); // beyond the module's channels
}

// After one second, channel 0 of the pulse-input slot 4 reads 10 and channel 7 reads 80; an AO
// value written by hand and all DO states are left as they were.
TEST_F(LiveValueTest, CountersCountAndOutputsStay)
{
    station.live.AoLiveRaw[16 * 3] = 1234;
    const auto doStates = station.live.DoLiveState;
    advanceLiveValues(station, 1000);
    EXPECT_EQ(station.live.PiLiveValue[16 * 4 + 0], 10);
    EXPECT_EQ(station.live.PiLiveValue[16 * 4 + 7], 80);
    EXPECT_EQ(station.live.AoLiveRaw[16 * 3], 1234);
    EXPECT_EQ(station.live.DoLiveState, doStates);
}

} // namespace
