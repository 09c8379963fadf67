/*
 * Checks the simulator's text command channel. answerCommandChannel takes a station, a fault set
 * and the received text, returns the reply bytes, may change the station's net id, and can list
 * what it handled. The replies and net ids expected here come from a default NodeConfig.
 */
#include "sim/command_channel.h"
#include "sim/station_builder.h"

#include <gtest/gtest.h>

using namespace ondrix;

namespace
{

// Each row builds its own station, so a changed net id never leaks into the next row. A refused or
// malformed command answers -1 and keeps net id 1. Two commands arriving together get their
// replies concatenated, 1 followed by 300.
TEST(CommandChannelTest, AnswersEachCommand)
{
    const struct {
        const char *name;
        const char *text;
        const char *reply;
        int netIdAfter;
    } rows[] = {
        {"controller", "19!controller", "Ondrix-77", 1},
        {"net_id", "19!getnetid", "1", 1},
        {"firmware", "19!getfwver", "300", 1},
        {"set_net_id", "19!setnetid 17", "17", 17},
        {"set_net_id_247", "19!setnetid 247", "247", 247},
        {"set_net_id_0", "19!setnetid 0", "-1", 1},
        {"set_net_id_248", "19!setnetid 248", "-1", 1},
        {"set_net_id_negative", "19!setnetid -3", "-1", 1},
        {"set_net_id_not_a_number", "19!setnetid x", "-1", 1},
        {"unknown", "19!reboot", "-1", 1},
        {"without_prefix", "controller", "-1", 1},
        {"two_in_one_arrival", "19!getnetid19!getfwver", "1300", 1},
        {"trailing_line_end", "19!getfwver\r\n", "300", 1},
    };
    for (const auto &row : rows) {
        SimulatedStation station = buildSimulatedStation(NodeConfig{});
        QStringList handled;
        EXPECT_EQ(answerCommandChannel(station, {}, row.text, &handled), QByteArray(row.reply)) << row.name;
        EXPECT_EQ(station.netId, row.netIdAfter) << row.name;
        EXPECT_FALSE(handled.isEmpty()) << row.name;
    }
}

// A refused command matches with or without its 19! prefix, and only that command answers -1. A
// refused setnetid also leaves the net id at 1.
TEST(CommandChannelTest, RefusesTheChosenCommandOnly)
{
    for (const char *refused : {"getnetid", "19!getnetid"}) {
        SimulatedStation station = buildSimulatedStation(NodeConfig{});
        SimulatorFaults faults;
        faults.refuseCommand = QString::fromLatin1(refused);
        EXPECT_EQ(answerCommandChannel(station, faults, "19!getnetid", nullptr), "-1") << refused;
        EXPECT_EQ(answerCommandChannel(station, faults, "19!getfwver", nullptr), "300") << refused;
    }
    SimulatedStation station = buildSimulatedStation(NodeConfig{});
    SimulatorFaults faults;
    faults.refuseCommand = QStringLiteral("setnetid");
    EXPECT_EQ(answerCommandChannel(station, faults, "19!setnetid 5", nullptr), "-1");
    EXPECT_EQ(station.netId, 1);
}

} // namespace
