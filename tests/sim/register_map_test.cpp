/*
 * Tests answerModbusRequest against a station built from sampleNode. It covers the encoding of
 * configuration and status blocks, whole live reads, bit packing, how the header is echoed,
 * exception codes, writes to outputs and injected faults. Each test gets a new fixture, so writes
 * to station.live and changes to faults stay inside one test. The expected words follow from the
 * values that sampleNode sets.
 */
#include "sim/modbus_request_handler.h"
#include "sim/station_builder.h"
#include "sim_test_support.h"

#include <gtest/gtest.h>

using namespace ondrix;
using namespace ondrix::simtest;

namespace
{

class RegisterMapTest : public ::testing::Test
{
protected:
    QByteArray ask(const QByteArray &request)
    {
        // Only the response bytes are checked here; the other fields of the answer are dropped.
        return answerModbusRequest(station, faults, request).response;
    }

    // A new station per test, so a write in one test cannot change the values another test
    // expects.
    SimulatedStation station = buildSimulatedStation(sampleNode());
    // Default faults. The fault test sets one field at a time and resets with {} between cases.
    SimulatorFaults faults;
};

// One read of a block: the start address, the register count and the words expected, high byte
// first as responseRegisters decodes them.
struct BlockRow {
    const char *name;
    uint16_t address;
    uint16_t quantity;
    std::vector<uint16_t> expected;
};

// Rows show in test output by their names.
void PrintTo(const BlockRow &row, std::ostream *out)
{
    *out << row.name;
}

// Every identification, node, status and per-slot block of the sample
// station, as the controller encodes it.
const BlockRow kBlocks[] = {
    {"mcu_names", 0x8000, 2, {0x1001, 0x0000}},
    {"power_names", 0x8010, 2, {0x6001, 0x6001}},
    {"mcu_versions", 0x8020, 2, {302, 107}},
    {"real_ids", 0x8100, 8, {0x0010, 0x0083, 0x0048, 0x0011, 0x00A0, 0x0031, 0, 0x004A}},
    {"predefined_ids_fall_back_to_real",
     0x8110,
     8,
     {0x0010, 0x0083, 0x0040, 0x0011, 0x00A0, 0x0031, 0, 0x004A}},
    {"nmt_defaults", 0x8120, 8, {32, 32, 32, 32, 32, 32, 1, 32}},
    {"versions", 0x8130, 8, {110, 111, 112, 113, 114, 115, 116, 117}},
    {"redundancy_in_high_byte", 0x8140, 8, {0, 0, 0x0100, 0, 0, 0, 0, 0}},
    {"line_drop_off", 0x8150, 8, {0, 0, 0, 0, 0, 1, 0, 0}},
    {"part_of_node_block", 0x8102, 3, {0x0048, 0x0011, 0x00A0}},
    {"do_power_on", 0x8200, 2, {0x1234, 0xABCD}},
    {"do_safe", 0x8210, 2, {0x0001, 0x8000}},
    {"do_modes", 0x8220, 1, {0x0201}},
    {"ao_power_on", 0x8301, 8, {0, 1000, 2000, 3000, 4000, 5000, 6000, 7000}},
    {"ao_safe", 0x8311, 3, {0xFFFB, 0xFFFA, 0xFFF9}},
    {"ao_modes", 0x8321, 3, {0x0010, 0x0111, 0x0212}},
    {"range_codes", 0x8402, 2, {7, 7}},
    {"scaling_low", 0x8412, 1, {0xFF9C}},
    {"scaling_high", 0x8422, 1, {20000}},
    {"alarm_low", 0x8432, 2, {0xF830, 0xF831}},
    {"alarm_high", 0x8442, 2, {12000, 12001}},
    {"alarm_enable", 0x8452, 1, {0x80F1}},
    {"ai_filter", 0x8465, 2, {0x2201, 60}},
    {"po_ref_time_16_channels",
     0x8503,
     16,
     {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115}},
    {"po_offset_low_half", 0x8513, 1, {0xFFFF}},
    {"po_cyclic", 0x8523, 1, {7}},
    {"po_duty", 0x8533, 1, {3}},
    {"po_fault_mode", 0x8543, 2, {255, 255}},
    {"po_pwm_counter", 0x8553, 3, {0, 1, 2}},
    {"pi_all", 0x8604, 6, {0x0103, 0x000F, 0x0001, 0x1170, 0xFFFF, 0xFFFE}},
    {"cjc", 0x8705, 2, {1, 0xFF06}},
    {"channel_break_line", 0x8711, 2, {0x00A5, 0xF00F}},
    {"mcu_status", 0x0200, 9, {32, 0, 0, 0, 0x0001, 0x0002, 0xFFFF, 0xFFFF, 5}},
    {"upgrade_module_id", 0x0241, 1, {0x0083}},
    {"upgrade_nmt_state", 0x0256, 1, {1}},
};

// Combines the station fixture with BlockRow parameters, so each row of kBlocks runs as its own
// test.
class BlockReadTest : public RegisterMapTest, public ::testing::WithParamInterface<BlockRow>
{
};

TEST_P(BlockReadTest, EncodesBlock)
{
    const BlockRow &row = GetParam();
    const QByteArray response = ask(readRequest(4, row.address, row.quantity));
    // A read answer is 7 MBAP bytes, the function, the byte count and 2 bytes per register. A
    // quantity of 8 gives 25 bytes. The hex dump helps when the size is wrong.
    ASSERT_EQ(response.size(), 9 + 2 * row.quantity) << response.toHex(' ').toStdString();
    EXPECT_EQ(static_cast<uint8_t>(response.at(7)), 4);
    // For these partial reads the byte count is the true 2 * quantity, unlike the whole live reads
    // below.
    EXPECT_EQ(static_cast<uint8_t>(response.at(8)), 2 * row.quantity);
    EXPECT_EQ(responseRegisters(response), row.expected);
}

// Names each instance after the row's name, so a failure shows which block broke.
INSTANTIATE_TEST_SUITE_P(Blocks, BlockReadTest, ::testing::ValuesIn(kBlocks),
                         [](const auto &info) { return std::string(info.param.name); });

// The 88 words from 0x0240 fall into per-slot groups. Offset 0 holds the module identifiers, 16
// the NMT states with the empty slot 6 shown as 1, 24 redundancy roles, 32 EMCY. From 72 come two
// words per slot, so slot 2's broken-wire status 0x80000001 sits at 76 (0x8000) and 77 (0x0001).
TEST_F(RegisterMapTest, ModuleStatusBlockPlacesEachWordPerSlot)
{
    const std::vector<uint16_t> r = responseRegisters(ask(readRequest(4, 0x0240, 88)));
    ASSERT_EQ(r.size(), 88u);
    EXPECT_EQ(r[0], 0x0010);      // module identifiers first
    EXPECT_EQ(r[16 + 6], 1);      // empty slot
    EXPECT_EQ(r[16 + 7], 32);     // NMT
    EXPECT_EQ(r[24 + 2], 1);      // duplex even slot starts as master
    EXPECT_EQ(r[32 + 0], 0x0102); // EMCY
    EXPECT_EQ(r[72 + 4], 0x8000); // broken-wire bits, high half first
    EXPECT_EQ(r[72 + 5], 0x0001);
}

// When a read covers a whole live block of 128 or 256 registers, 2 * quantity does not fit in a
// byte, and the byte count is sent as 0. The MBAP length is still exact: 3 + 2 * 256 = 515.
TEST_F(RegisterMapTest, WholeLiveReadsSendByteCountZero)
{
    // AiLiveRaw[127] = -2 shows up as word 127 of the input block, 0xFFFE.
    station.live.AiLiveRaw[127] = -2;
    // The 32-bit pulse-input value is split high half first, into 0x0001 and 0x2345 at words 0 and
    // 1 of the block at 0x0080.
    station.live.PiLiveValue[0] = 0x00012345;
    // With two words per pulse output, output 127 ends at word 255 of the block at 0x0100, and -1
    // makes it 0xFFFF.
    station.live.PoLiveValue[127] = -1;
    struct {
        uint8_t function;
        uint16_t address;
        uint16_t quantity;
        size_t index;
        uint16_t value;
    } const rows[] = {
        {4, 0x0000, 128, 127, 0xFFFE}, {3, 0x0000, 128, 0, 0},        {4, 0x0080, 256, 0, 0x0001},
        {4, 0x0080, 256, 1, 0x2345},   {3, 0x0100, 256, 255, 0xFFFF},
    };
    for (const auto &row : rows) {
        const QByteArray response = ask(readRequest(row.function, row.address, row.quantity));
        ASSERT_EQ(response.size(), 9 + 2 * row.quantity);
        EXPECT_EQ(response.at(8), 0) << int(row.function) << " " << row.address;
        // The MBAP length field is big-endian in bytes 4 and 5. It counts the unit byte and
        // everything after it.
        const int length = static_cast<uint8_t>(response.at(4)) << 8 | static_cast<uint8_t>(response.at(5));
        EXPECT_EQ(length, 3 + 2 * row.quantity);
        EXPECT_EQ(responseRegisters(response)[row.index], row.value);
    }
}

// Input k lands in data byte k / 8 at bit k % 8. Input 9 gives 0x02 in byte 1 (offset 10), and
// input 255 gives 0x80 in byte 31 (offset 40).
TEST_F(RegisterMapTest, DigitalReadsPackBitsFromTheLeastSignificant)
{
    station.live.DiLiveState.fill(kFalse);
    station.live.DiLiveState[0] = kTrue;
    station.live.DiLiveState[9] = kTrue;
    station.live.DiLiveState[255] = kTrue;
    const QByteArray response = ask(readRequest(2, 0, 256));
    ASSERT_EQ(response.size(), 9 + 32);
    EXPECT_EQ(response.at(8), 32);
    EXPECT_EQ(static_cast<uint8_t>(response.at(9)), 0x01);
    EXPECT_EQ(static_cast<uint8_t>(response.at(10)), 0x02);
    EXPECT_EQ(static_cast<uint8_t>(response.at(40)), 0x80);

    // Coils 8 to 10 of slot 0 take bits 8 to 10 of 0xABCD. 0xAB & 0x07 = 3, sent in the single
    // data byte of a 10-byte answer.
    const QByteArray coils = ask(readRequest(1, 8, 3)); // DO slot 0 follows its power-on pattern 0xABCD
    ASSERT_EQ(coils.size(), 10);
    EXPECT_EQ(static_cast<uint8_t>(coils.at(9)), 0xABCD >> 8 & 0x07);
}

TEST_F(RegisterMapTest, AnswersCarryTransactionAndUnitOfTheRequest)
{
    // Unit 17 and transaction 0x0102 must come back as they were sent. The length is 7: unit,
    // function, byte count and two registers.
    QByteArray request = readRequest(4, 0x8020, 2, 17);
    request[0] = 0x01;
    request[1] = 0x02;
    const QByteArray response = ask(request);
    EXPECT_EQ(response.left(7), hex("0102 0000 0007 11"));
}

// A request and the Modbus exception code it must draw: 1 for an illegal function, 2 for an
// illegal data address, 3 for an illegal data value.
struct ExceptionRow {
    const char *name;
    QByteArray request;
    int code;
};

// Built once, on the first call, and shared by every later call.
const std::vector<ExceptionRow> &exceptionRows()
{
    static const std::vector<ExceptionRow> rows{
        {"unknown_function", hex("0000 0000 0006 01 07 0000 0001"), 1},
        {"write_multiple_coils_not_served", hex("0000 0000 0008 01 0f 0000 0008 01 ff"), 1},
        {"gap_between_pulse_and_status", readRequest(4, 0x0180, 1), 2},
        {"read_running_past_mcu_status", readRequest(4, 0x0200, 10), 2},
        {"more_than_256_registers", readRequest(4, 0x0000, 257), 3},
        {"zero_registers", readRequest(3, 0x0000, 0), 3},
        {"bits_past_255", readRequest(1, 250, 7), 2},
        {"holding_gap", readRequest(3, 0x0080, 1), 2},
        {"slot_block_of_empty_slot", readRequest(4, 0x8406, 1), 2},
        {"slot_block_slot_8", readRequest(4, 0x8408, 1), 2},
        {"unknown_slot_block", readRequest(4, 0x8230, 1), 2},
        {"slot_block_longer_than_block", readRequest(4, 0x8200, 3), 3},
        {"channel_block_of_17", readRequest(4, 0x8402, 17), 3},
        {"node_block_gap", readRequest(4, 0x8108, 1), 2},
        {"read_with_extra_byte", hex("0000 0000 0007 01 04 8000 0002 00"), 3},
        {"read_too_short", hex("0000 0000 0004 01 04 8000"), 3},
        {"coil_value_not_on_or_off", singleWrite(5, 3, 0x1234), 3},
        {"coil_past_255", singleWrite(5, 256, 0xFF00), 2},
        {"single_register_outside_outputs", singleWrite(6, 0x0200, 1), 2},
        {"byte_count_disagrees", hex("0000 0000 0009 01 10 0100 0001 04 0001"), 3},
        {"frame_shorter_than_quantity", hex("0000 0000 0009 01 10 0100 0002 04 0001"), 3},
        {"write_multiple_outside_outputs", writeRegisters(0x0300, {1}), 2},
    };
    return rows;
}

// exceptionCode gives 0 for any normal answer, so a row that is answered instead of refused fails
// with 0 against its expected code.
TEST_F(RegisterMapTest, RefusesWhatItDoesNotServeWithExceptions)
{
    for (const ExceptionRow &row : exceptionRows()) {
        const QByteArray response = ask(row.request);
        EXPECT_EQ(exceptionCode(response), row.code) << row.name << ": " << response.toHex(' ').toStdString();
        // The size check keeps at(7) in range when the answer is empty. When there is a function
        // byte, it must be the request's function with bit 0x80 set.
        if (response.size() > 7) {
            EXPECT_EQ(static_cast<uint8_t>(response.at(7)), static_cast<uint8_t>(row.request.at(7)) | 0x80)
                << row.name;
        }
    }
}

// Single writes (5 and 6) echo the request in full. A multiple write (16) echoes only its address
// and quantity.
TEST_F(RegisterMapTest, OutputWritesChangeLiveValuesAndAreEchoed)
{
    struct {
        const char *name;
        QByteArray request;
        QByteArray echo;
    } const rows[] = {
        {"coil_on", singleWrite(5, 34, 0xFF00), hex("0000 0000 0006 01 05 0022 ff00")},
        {"ao_register", singleWrite(6, 17, 0x1234), hex("0000 0000 0006 01 06 0011 1234")},
        {"po_pair", writeRegisters(0x0100 + 32 * 3 + 2, {0x8000, 0x0001}),
         hex("0000 0000 0006 01 10 0162 0002")},
    };
    for (const auto &row : rows)
        EXPECT_EQ(ask(row.request), row.echo) << row.name;
    EXPECT_EQ(station.live.DoLiveState[34], kTrue);
    EXPECT_EQ(station.live.AoLiveRaw[17], 0x1234);
    EXPECT_EQ(static_cast<uint32_t>(station.live.PoLiveValue[16 * 3 + 1]), 0x80000001u);

    // Coil value 0x0000 switches the output off again.
    ask(singleWrite(5, 34, 0x0000));
    EXPECT_EQ(station.live.DoLiveState[34], kFalse);
    // Reading back with function 3 returns the pair high half first, the way it was written.
    EXPECT_EQ(responseRegisters(ask(readRequest(3, 0x0162, 2))), (std::vector<uint16_t>{0x8000, 0x0001}));
}

// Each fault acts alone. silentAddress drops the answer only for a request that starts at that
// address. errorAddress answers exception 4 there and serves other addresses normally. wrongUnit
// sends back a different unit: here 6 for a request to unit 5.
TEST_F(RegisterMapTest, FaultsSilenceOrRefuseOneAddressAndChangeTheUnit)
{
    faults.silentAddress = 0x8020;
    EXPECT_TRUE(ask(readRequest(4, 0x8020, 2)).isEmpty());
    EXPECT_FALSE(ask(readRequest(4, 0x8000, 2)).isEmpty());

    faults = {};
    faults.errorAddress = 0x8100;
    EXPECT_EQ(exceptionCode(ask(readRequest(4, 0x8100, 8))), 4);
    EXPECT_EQ(exceptionCode(ask(readRequest(4, 0x8110, 8))), 0);

    faults = {};
    faults.wrongUnit = true;
    EXPECT_EQ(static_cast<uint8_t>(ask(readRequest(4, 0x8000, 2, 5)).at(6)), 6);
}

} // namespace
