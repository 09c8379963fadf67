/*
 * Drives the simulated station's Modbus request handler directly with command-block writes and
 * input-register reads, with no network in between. Each test gets a fresh station built from
 * sampleNode() and an empty fault set. ask() returns only the response bytes, and read() turns a
 * read reply into register values. The parameterised test checks that each command is echoed as an
 * ordinary write and that the block an Upload reads shows what it wrote. The other tests cover NMT
 * states, redundancy switch-over, counter reset, and refused commands that must leave the node
 * unchanged.
 */
#include "sim/modbus_request_handler.h"
#include "sim/station_builder.h"
#include "sim_test_support.h"

#include <gtest/gtest.h>

using namespace ondrix;
using namespace ondrix::simtest;

namespace
{

class CommandBlockTest : public ::testing::Test
{
protected:
    QByteArray ask(const QByteArray &request)
    {
        return answerModbusRequest(station, faults, request).response;
    }
    std::vector<uint16_t> read(uint16_t address, uint16_t quantity)
    {
        return responseRegisters(ask(readRequest(4, address, quantity)));
    }

    SimulatedStation station = buildSimulatedStation(sampleNode());
    SimulatorFaults faults;
};

// One row of the parameterised test; its name also becomes the test's suffix through the
// instantiation lambda.
struct CommandRow {
    const char *name;
    std::vector<uint16_t> command; // command, slot, parameters
    uint16_t readAddress;          // the block an Upload reads it back from
    // Registers expected from readAddress; this list may run past what the command wrote.
    std::vector<uint16_t> readBack;
};

// Rows show in test output by their names.
void PrintTo(const CommandRow &row, std::ostream *out)
{
    *out << row.name;
}

// Each Download command followed by the read of the block that holds it:
// what was written comes back in the block's own encoding.
const CommandRow kCommands[] = {
    {"pre_operational", {0x0001, 3, 1}, 0x8120, {32, 32, 32, 16, 32, 32, 1, 32}},
    {"redundancy_duplex", {0x0010, 4, 1}, 0x8144, {0x0100}},
    {"line_drop_off", {0x0011, 0, 1}, 0x8150, {1}},
    {"do_patterns", {0x0020, 0, 0x0F0F, 0x00F0, 0x1111, 0x2222}, 0x8200, {0x0F0F, 0x00F0}},
    {"do_safe_patterns", {0x0020, 0, 0x0F0F, 0x00F0, 0x1111, 0x2222}, 0x8210, {0x1111, 0x2222}},
    {"do_modes", {0x0021, 0, 0x0302}, 0x8220, {0x0302}},
    {"ao_power_on", {0x0030, 1, 0, 3, 10, 20, 0xFFFF}, 0x8301, {10, 20, 0xFFFF, 3000}},
    {"ao_safe", {0x0031, 1, 0, 2, 7, 8}, 0x8311, {7, 8, 0xFFF9}},
    {"ao_modes", {0x0032, 1, 0, 2, 0x0102, 0x0304}, 0x8321, {0x0102, 0x0304}},
    {"range_codes", {0x0040, 2, 0, 2, 8, 9}, 0x8402, {8, 9, 7}},
    {"scaling", {0x0041, 2, 0, 2, 1, 2, 3, 4}, 0x8412, {1, 3, 0xFF9C}},
    {"scaling_high", {0x0041, 2, 0, 2, 1, 2, 3, 4}, 0x8422, {2, 4}},
    {"alarms", {0x0042, 2, 0, 1, 0xFFF0, 0x0FF0}, 0x8432, {0xFFF0, 0xF831}},
    {"alarms_high", {0x0042, 2, 0, 1, 0xFFF0, 0x0FF0}, 0x8442, {0x0FF0}},
    {"alarm_enable", {0x0043, 2, 0xFFFF}, 0x8452, {0xFFFF}},
    {"cjc", {0x0050, 5, 0, 0x0123}, 0x8705, {0, 0x0123}},
    {"channel_break_line", {0x0051, 1, 0x00C3, 0x5AA5}, 0x8711, {0x00C3, 0x5AA5}},
    {"ai_filter", {0x0052, 5, 1, 0x33, 50}, 0x8465, {0x3301, 50}},
    {"pi_filter_interval", {0x0061, 4, 0x0002, 0x0003}, 0x8604, {0x0103, 0x000F, 0x0002, 0x0003}},
    {"pi_filter", {0x0062, 4, 2, 0, 0x00F0}, 0x8604, {0x0002, 0x00F0}},
    {"pi_impedance", {0x0063, 4, 0x8000, 0x0000}, 0x8604, {0x0103, 0x000F, 0x0001, 0x1170, 0x8000, 0x0000}},
    {"po_ref_time", {0x0070, 3, 0, 2, 5, 6}, 0x8503, {5, 6, 102}},
    {"po_offset_and_counter", {0x0071, 3, 0, 1, 0x8001, 44}, 0x8513, {0x8001}},
    {"po_counter", {0x0071, 3, 0, 1, 0x8001, 44}, 0x8553, {44, 1}},
    {"po_steps", {0x0072, 3, 0, 1, 9, 4}, 0x8523, {9}},
    {"po_duty", {0x0072, 3, 0, 1, 9, 4}, 0x8533, {4}},
    {"po_fault_mode", {0x0073, 3, 0, 2, 1, 2}, 0x8543, {1, 2, 255}},
    {"sixteen_channels",
     {0x0070, 3, 0, 16, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
     0x8503,
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
};

class CommandReadBackTest : public CommandBlockTest, public ::testing::WithParamInterface<CommandRow>
{
};

TEST_P(CommandReadBackTest, UploadReadsBackWhatWasDownloaded)
{
    const CommandRow &row = GetParam();
    const QByteArray response = ask(command(row.command));
    // The expected reply is the standard Modbus TCP answer to write multiple registers. It has
    // transaction and protocol 0, length 6, unit 1, function 0x10 and start 0x8000, followed by
    // the number of command words as two bytes with the high byte 0.
    const QByteArray echo = hex("0000 0000 0006 01 10 8000") + QByteArray(1, '\0') +
                            QByteArray(1, static_cast<char>(row.command.size()));
    EXPECT_EQ(response, echo) << response.toHex(' ').toStdString();
    // Several rows share one command and read different blocks. Scaling with two channels sends
    // 1,2,3,4 as low/high pairs, so the low block shows 1,3 and the high block 2,4. A readBack
    // longer than the write checks that the next channel keeps its sample value: range_codes
    // writes 8,9 and reads 8,9,7. ai_filter's 1 and 0x33 come back packed as 0x3301.
    EXPECT_EQ(read(row.readAddress, static_cast<uint16_t>(row.readBack.size())), row.readBack);
}

// Each instance is named after its row, as in
// Commands/CommandReadBackTest.UploadReadsBackWhatWasDownloaded/scaling. Row names must therefore
// stay letters, digits and underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(Commands, CommandReadBackTest, ::testing::ValuesIn(kCommands),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(CommandBlockTest, NmtCommandsMoveTheModuleBetweenStates)
{
    // Argument 1 for slot 2 sets its NMT state to 16, which input register 0x0252 also shows;
    // argument 2 then sets 32.
    ask(command({0x0001, 2, 1}));
    EXPECT_EQ(station.node.NMTState[2], 16);
    EXPECT_EQ(read(0x0252, 1), (std::vector<uint16_t>{16}));
    ask(command({0x0001, 2, 2}));
    EXPECT_EQ(station.node.NMTState[2], 32);
}

TEST_F(CommandBlockTest, SwitchOverHandsMasterToThePartner)
{
    // Both slots of the pair get duplex before the switch-over. The two registers read hold the
    // roles of slots 4 and 5.
    ask(command({0x0010, 4, 1}));
    ask(command({0x0010, 5, 1}));
    ASSERT_EQ(read(0x0240 + 24 + 4, 2), (std::vector<uint16_t>{1, 2}));
    // Exception code 0 means the switch-over was answered normally; after it, the two roles are
    // swapped.
    EXPECT_EQ(exceptionCode(ask(command({0x0000, 4, 5}))), 0);
    EXPECT_EQ(read(0x0240 + 24 + 4, 2), (std::vector<uint16_t>{2, 1}));

    // A later Download of either slot repeats duplex: the roles stay.
    ask(command({0x0010, 4, 1}));
    ask(command({0x0010, 5, 1}));
    EXPECT_EQ(read(0x0240 + 24 + 4, 2), (std::vector<uint16_t>{2, 1}));
}

TEST_F(CommandBlockTest, CounterResetClearsOnlyTheMaskedChannels)
{
    // The index 16 * 4 + c addresses channel c of slot 4, matching the 16-per-slot layout used for
    // the live arrays.
    for (size_t c = 0; c < 8; ++c)
        station.live.PiLiveValue[16 * 4 + c] = 1000;
    // The mask 1u << 3 = 8 selects channel 3 only, so channel 2 keeps its 1000.
    ask(command({0x0060, 4, 1u << 3}));
    EXPECT_EQ(station.live.PiLiveValue[16 * 4 + 3], 0);
    EXPECT_EQ(station.live.PiLiveValue[16 * 4 + 2], 1000);
}

TEST_F(CommandBlockTest, RefusedCommandsChangeNothing)
{
    // Code 2 is the Modbus illegal data address exception, here for a slot that is empty or past
    // the last. Code 3, illegal data value, covers bad commands, arguments and word counts.
    const struct {
        const char *name;
        std::vector<uint16_t> command;
        int code;
    } rows[] = {
        {"empty_slot", {0x0001, 6, 1}, 2},
        {"slot_8", {0x0001, 8, 1}, 2},
        {"unknown_command", {0x0099, 0, 1}, 3},
        {"nmt_argument", {0x0001, 0, 3}, 3},
        {"fixed_command_too_long", {0x0011, 0, 1, 0}, 3},
        {"fixed_command_too_short", {0x0020, 0, 1, 2, 3}, 3},
        {"channel_count_disagrees", {0x0040, 2, 0, 3, 8, 9}, 3},
        {"two_per_channel_short", {0x0041, 2, 0, 2, 1, 2, 3}, 3},
        {"zero_channels", {0x0040, 2, 0, 0}, 3},
        {"past_channel_15", {0x0040, 2, 15, 2, 1, 1}, 3},
        {"switch_over_of_single_slot", {0x0000, 0, 5}, 3},
        {"only_slot", {0x0001}, 3},
    };
    // The snapshot is taken once, and every row runs against the same station, so any refusal that
    // wrote something shows up in the comparisons below.
    const NodeConfig before = station.node;
    for (const auto &row : rows)
        EXPECT_EQ(exceptionCode(ask(command(row.command))), row.code) << row.name;
    EXPECT_EQ(station.node.NMTState, before.NMTState);
    EXPECT_EQ(station.node.RangeCode, before.RangeCode);
    EXPECT_EQ(station.node.BreakLineFunc, before.BreakLineFunc);
    EXPECT_EQ(station.node.UserDefLRange, before.UserDefLRange);
}

} // namespace
