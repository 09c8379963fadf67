/*
 * Tests downloadSlotCommands, which turns one slot of a NodeConfig into the ordered command block
 * writes of a Download, and the Download message texts. Each command's registers start with the
 * command number, then the slot number, then its data. Each command also carries a statusText for
 * logging and a runtimeError that is non-empty when a value cannot be sent. pending() builds a
 * one-slot config, commandNumbers() reduces a command list to its first registers, and
 * findCommand() picks one command by number. The cases cover command order per model and MCU
 * version, exact register packing, and values that overflow or index past the record.
 */
#include "transfer/download_commands.h"

#include "model/catalog.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace ondrix
{
namespace
{

// A pending slot with the model's channel counts.
NodeConfig pending(int slot, const char *model, int16_t mcuVersion = 300)
{
    // A whole Station is built because SetChannelCounts works on a Station; only its ConfigReal is
    // returned.
    Station station;
    NodeConfig &cfg = station.ConfigReal;
    cfg.MCUVersion = mcuVersion;
    cfg.Module[slot] = QString::fromLatin1(model);
    cfg.ModuleExist[slot] = kTrue;
    // Runs after Module and ModuleExist are set so the counts follow the model named above.
    SetChannelCounts(station, 0);
    cfg.DownloadPending[slot] = kTrue;
    return cfg;
}

// Register 0 of each block is its command number.
std::vector<int> commandNumbers(const std::vector<CommandBlockWrite> &commands)
{
    std::vector<int> out;
    for (const auto &c : commands)
        out.push_back(c.registers.at(0));
    return out;
}

const CommandBlockWrite &findCommand(const std::vector<CommandBlockWrite> &commands, int number)
{
    for (const auto &c : commands)
        if (c.registers.at(0) == number)
            return c;
    // Throws instead of returning something, so a missing command fails the test and never yields
    // a dangling reference.
    throw std::runtime_error("command not sent");
}

TEST(DownloadSlotCommands, NothingForASlotThatIsNotPendingOrOutsideTheStation)
{
    NodeConfig cfg = pending(2, "Q-5121");
    cfg.DownloadPending[2] = kFalse;
    EXPECT_TRUE(downloadSlotCommands(cfg, 2).empty());
    cfg.DownloadPending[2] = 1; // only -1 is true
    EXPECT_TRUE(downloadSlotCommands(cfg, 2).empty());
    NodeConfig spare = pending(0, "Q-5121");
    // Slot 8 lies outside the station's used slots, so being pending is not enough to produce
    // commands there.
    spare.DownloadPending[8] = kTrue;
    EXPECT_TRUE(downloadSlotCommands(spare, 8).empty());
}

TEST(DownloadSlotCommands, CommandOrderByModel)
{
    struct Case {
        const char *model;
        int16_t mcuVersion;
        std::vector<int> commands;
    };
    // Every list opens and closes with command 1, and 16 and 17 follow the first 1. An unknown
    // model such as Q-9999 gets only these. Q-5420AU adds 64 and 81 ahead of 66 where the other
    // Q-5420 variants do not. Q-5350 gains 82 only at MCU 301.
    const Case cases[] = {
        {"Q-5120", 300, {1, 16, 17, 1}},
        {"Q-9999", 300, {1, 16, 17, 1}},
        {"Q-5121", 300, {1, 16, 17, 32, 33, 1}},
        {"Q-5610", 300, {1, 16, 17, 64, 97, 98, 99, 1}},
        {"Q-5121T", 300, {1, 16, 17, 64, 112, 113, 114, 115, 1}},
        {"Q-5420AU", 300, {1, 16, 17, 64, 81, 66, 67, 48, 49, 50, 1}},
        {"Q-5420A", 300, {1, 16, 17, 66, 67, 48, 49, 50, 1}},
        {"Q-5420AH", 300, {1, 16, 17, 66, 67, 48, 49, 50, 1}},
        {"Q-5420U", 300, {1, 16, 17, 66, 67, 48, 49, 50, 1}},
        {"Q-5420U2", 300, {1, 16, 17, 66, 67, 48, 49, 50, 1}},
        {"Q-5310", 301, {1, 16, 17, 64, 65, 66, 67, 81, 1}},
        {"Q-5340", 301, {1, 16, 17, 64, 65, 66, 67, 80, 81, 1}},
        {"Q-5350", 300, {1, 16, 17, 64, 65, 66, 67, 80, 81, 1}},
        {"Q-5350", 301, {1, 16, 17, 64, 65, 66, 67, 80, 81, 82, 1}},
        {"Q-5330A", 301, {1, 16, 17, 66, 67, 1}},
        {"Q-5330A2", 301, {1, 16, 17, 66, 67, 1}},
        {"Q-5330AH", 301, {1, 16, 17, 66, 67, 1}},
        {"Q-5330U", 301, {1, 16, 17, 66, 67, 1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.model) + " MCU " + std::to_string(c.mcuVersion));
        const auto commands = downloadSlotCommands(pending(4, c.model, c.mcuVersion), 4);
        EXPECT_EQ(commandNumbers(commands), c.commands);
        for (const auto &command : commands) {
            // Register 1 is the slot for every command, here 4.
            EXPECT_EQ(command.registers.at(1), 4);
            EXPECT_TRUE(command.runtimeError.isEmpty());
        }
        // Command 1 is sent with data 1 first and data 2 last, matching the PreOp and OP status
        // texts checked below.
        EXPECT_EQ(commands.front().registers, (std::vector<uint16_t>{1, 4, 1}));
        EXPECT_EQ(commands.back().registers, (std::vector<uint16_t>{1, 4, 2}));
    }
}

TEST(DownloadSlotCommands, StatusTexts)
{
    NodeConfig cfg = pending(3, "Q-5420AU");
    const auto commands = downloadSlotCommands(cfg, 3);
    QStringList texts;
    for (const auto &c : commands)
        texts << c.statusText;
    // The texts follow the same order as the Q-5420AU commands, each naming module 3.
    EXPECT_EQ(texts, (QStringList{
                         "Write IOM 3 NMT to PreOp-Mode",
                         "Write IOM 3 redundancy status",
                         "Write IOM 3 terminal line detect function OK!",
                         "Write IOM 3 Range Code OK!",
                         "Write IOM 3 Channel breakline detected function OK!",
                         "Write IOM 3 alarm low/high value OK!",
                         "Write IOM 3 alarm enable/disable mode OK!",
                         "Write IOM 3 AO power on value OK!",
                         "Write IOM 3 AO safe value OK!",
                         "Write IOM 3 AO fault mode OK!",
                         "Write IOM 3 NMT to OP-Mode",
                     }));
    // Q-5310's text for 81 starts "channel" in lower case, unlike Q-5420AU's "Channel".
    EXPECT_EQ(findCommand(downloadSlotCommands(pending(3, "Q-5310"), 3), 81).statusText,
              "Write IOM 3 channel breakline detected function OK!");
    const auto pi = downloadSlotCommands(pending(3, "Q-5610"), 3);
    EXPECT_EQ(findCommand(pi, 97).statusText, "Write IOM 3 PI filter interval OK!");
    EXPECT_EQ(findCommand(pi, 98).statusText, "Write IOM 3 PI filter configuration OK!");
    EXPECT_EQ(findCommand(pi, 99).statusText, "Write IOM 3 PI filter impendance and counter limit OK!");
    const auto po = downloadSlotCommands(pending(3, "Q-5121T"), 3);
    EXPECT_EQ(findCommand(po, 112).statusText, "Write IOM 3 Reference Time OK!");
    EXPECT_EQ(findCommand(po, 113).statusText, "Write IOM 3 Offset Time OK!");
    EXPECT_EQ(findCommand(po, 114).statusText, "Write IOM 3 Cyclic Steps and Duty Steps OK!");
    EXPECT_EQ(findCommand(po, 115).statusText, "Write IOM 3 PO fault mode OK!");
    const auto thermo = downloadSlotCommands(pending(3, "Q-5350", 301), 3);
    EXPECT_EQ(findCommand(thermo, 65).statusText, "Write IOM 3 scale low/high value OK!");
    EXPECT_EQ(findCommand(thermo, 80).statusText, "Write IOM 3 CJC enable/disable mode OK!");
    EXPECT_EQ(findCommand(thermo, 82).statusText, "Write IOM 3 AI filter mode OK!");
    const auto dout = downloadSlotCommands(pending(3, "Q-5121"), 3);
    EXPECT_EQ(findCommand(dout, 32).statusText, "Write IOM 3 DO power on and safe value OK!");
    EXPECT_EQ(findCommand(dout, 33).statusText, "Write IOM 3 DO fault mode OK!");
}

// 36 registers are the command and slot, start channel 0, count 16, then a low/high pair per
// channel: 4 + 16 × 2. A low alarm of -100 travels as its 16-bit two's complement, 0xFF9C.
TEST(DownloadSlotCommands, SixteenChannelAnalogInputSendsThirtySixAlarmRegisters)
{
    NodeConfig cfg = pending(1, "Q-5330A2");
    for (int c = 0; c < 16; ++c) {
        cfg.LowAlarmVal[1][c] = static_cast<int16_t>(-100 - c);
        cfg.HighAlarmVal[1][c] = static_cast<int16_t>(1000 + c);
    }
    // Index 16 exists in the array but lies beyond the 16 channels, so it must not be sent.
    cfg.LowAlarmVal[1][16] = 77; // the spare entry never travels
    const auto commands = downloadSlotCommands(cfg, 1);
    const auto &alarms = findCommand(commands, 66);
    ASSERT_EQ(alarms.registers.size(), 36u);
    EXPECT_EQ(alarms.registers[2], 0);
    EXPECT_EQ(alarms.registers[3], 16);
    for (int c = 0; c < 16; ++c) {
        EXPECT_EQ(alarms.registers[4 + 2 * c], static_cast<uint16_t>(-100 - c)) << c;
        EXPECT_EQ(alarms.registers[5 + 2 * c], 1000 + c) << c;
    }
}

// The 32-bit mode is split into a high word masked to its low byte and a full low word. For
// example, 0xFF000001 gives 0x0000 and 0x0001, and 0xFFFFFFFF gives 0x00FF and 0xFFFF.
TEST(DownloadSlotCommands, BreakLineBitsSixteenToTwentyThreeTravelAndTheTopByteDoesNot)
{
    struct Case {
        uint32_t mode;
        uint16_t high;
        uint16_t low;
    };
    const Case cases[] = {
        {0x0000FFFFu, 0x0000, 0xFFFF},
        {0x00AB1234u, 0x00AB, 0x1234},
        {0xFF000001u, 0x0000, 0x0001},
        {0xFFFFFFFFu, 0x00FF, 0xFFFF},
    };
    for (const auto &c : cases) {
        for (const char *model : {"Q-5420AU", "Q-5340"}) {
            NodeConfig cfg = pending(0, model);
            cfg.CHBreakLineMode[0] = static_cast<int32_t>(c.mode);
            EXPECT_EQ(findCommand(downloadSlotCommands(cfg, 0), 81).registers,
                      (std::vector<uint16_t>{81, 0, c.high, c.low}))
                << model << " " << std::hex << c.mode;
        }
    }
}

TEST(DownloadSlotCommands, RegisterLayouts)
{
    NodeConfig cfg = pending(2, "Q-5121");
    cfg.RedundancyToSlot[2] = 1;
    cfg.BreakLineFunc[2] = 1;
    cfg.DO_PowerONValue_High[2] = 0xFFFF;
    cfg.DO_PowerONValue_Low[2] = 0x00F0;
    cfg.DO_SafeValue_High[2] = 0x1234;
    cfg.DO_SafeValue_Low[2] = 0x8001;
    cfg.PowerOnValueMode[2][0] = 2;
    cfg.SafeValueMode[2][0] = 1;
    const auto dout = downloadSlotCommands(cfg, 2);
    // Redundancy and break-line function are each one data register after command and slot.
    EXPECT_EQ(findCommand(dout, 16).registers, (std::vector<uint16_t>{16, 2, 1}));
    EXPECT_EQ(findCommand(dout, 17).registers, (std::vector<uint16_t>{17, 2, 1}));
    EXPECT_EQ(findCommand(dout, 32).registers,
              (std::vector<uint16_t>{32, 2, 0xFFFF, 0x00F0, 0x1234, 0x8001}));
    // Command 33 packs the power-on mode into the high byte and the safe mode into the low byte: 2
    // and 1 give 0x0201.
    EXPECT_EQ(findCommand(dout, 33).registers, (std::vector<uint16_t>{33, 2, 0x0201}));

    NodeConfig ao = pending(1, "Q-5420A");
    ao.AOChannel[1] = 2;
    ao.PowerOnValue[1] = {{100, -1}};
    ao.SafeValue[1] = {{-2500, 12500}};
    ao.PowerOnValueMode[1][0] = 1;
    ao.SafeValueMode[1][0] = 2;
    ao.PowerOnValueMode[1][1] = 0xFF;
    ao.SafeValueMode[1][1] = 0xFF;
    ao.AlarmMode[1] = 0x12345;
    const auto aoCommands = downloadSlotCommands(ao, 1);
    // AO blocks carry start channel 0 and count 2, then one value per channel; -1 travels as
    // 0xFFFF.
    EXPECT_EQ(findCommand(aoCommands, 48).registers, (std::vector<uint16_t>{48, 1, 0, 2, 100, 0xFFFF}));
    EXPECT_EQ(findCommand(aoCommands, 49).registers,
              (std::vector<uint16_t>{49, 1, 0, 2, static_cast<uint16_t>(-2500), 12500}));
    // One register per channel, power-on mode high and safe mode low: 1 and 2 give 0x0102, and
    // 0xFF and 0xFF give 0xFFFF.
    EXPECT_EQ(findCommand(aoCommands, 50).registers, (std::vector<uint16_t>{50, 1, 0, 2, 0x0102, 0xFFFF}));
    // AlarmMode 0x12345 keeps only its low 16 bits, 0x2345.
    EXPECT_EQ(findCommand(aoCommands, 67).registers, (std::vector<uint16_t>{67, 1, 0x2345}));

    NodeConfig thermo = pending(5, "Q-5350", 301);
    thermo.AIChannel[5] = 1;
    thermo.RangeCode[5][0] = 0x0F;
    thermo.UserDefLRange[5][0] = -2000;
    thermo.UserDefHRange[5][0] = 13720;
    thermo.CJCSetting[5] = 1;
    thermo.CJCValue[5] = -5;
    thermo.AIDigitalFilterMode[5] = 1;
    thermo.AIFilterAux[5] = 3;
    thermo.TransformerSetting[5] = 60;
    const auto thermoCommands = downloadSlotCommands(thermo, 5);
    EXPECT_EQ(findCommand(thermoCommands, 64).registers, (std::vector<uint16_t>{64, 5, 0, 1, 0x0F}));
    EXPECT_EQ(findCommand(thermoCommands, 65).registers,
              (std::vector<uint16_t>{65, 5, 0, 1, static_cast<uint16_t>(-2000), 13720}));
    // The CJC setting comes first, then the value; -5 travels as 0xFFFB.
    EXPECT_EQ(findCommand(thermoCommands, 80).registers, (std::vector<uint16_t>{80, 5, 1, 0xFFFB}));
    EXPECT_EQ(findCommand(thermoCommands, 82).registers, (std::vector<uint16_t>{82, 5, 1, 3, 60}));

    NodeConfig pi = pending(6, "Q-5610");
    pi.PIChannel[6] = 1;
    pi.RangeCode[6][0] = 0x53;
    pi.PI_FilterInterval[6] = 70000.5; // halves to even
    pi.Pi_LPFMode[6] = 3;
    pi.Pi_FreqMode[6] = 9; // not sent
    pi.Pi_EdgeTrig[6] = 0x10002;
    pi.PI_Impendance[6] = -2;
    const auto piCommands = downloadSlotCommands(pi, 6);
    EXPECT_EQ(findCommand(piCommands, 64).registers, (std::vector<uint16_t>{64, 6, 0, 1, 0x53}));
    // 70000.5 rounds to 70000 = 0x11170, sent as high word 0x0001 and low word 0x1170.
    EXPECT_EQ(findCommand(piCommands, 97).registers, (std::vector<uint16_t>{97, 6, 0x0001, 0x1170}));
    // Only the low word of Pi_EdgeTrig travels (0x10002 gives 0x0002), and FreqMode 9 appears
    // nowhere.
    EXPECT_EQ(findCommand(piCommands, 98).registers, (std::vector<uint16_t>{98, 6, 3, 0, 0x0002}));
    // Impedance -2 goes out as a 32-bit two's complement in two words, 0xFFFF 0xFFFE.
    EXPECT_EQ(findCommand(piCommands, 99).registers, (std::vector<uint16_t>{99, 6, 0xFFFF, 0xFFFE}));

    NodeConfig po = pending(7, "Q-5121T");
    po.POChannel[7] = 2;
    po.RangeCode[7] = {{0x60, 0x62}};
    po.RefTime[7] = {{10, 20}};
    po.OffsetTime[7] = {{0x12345, -1}};
    po.PWMCount[7] = {{5, 6}};
    po.CyclicSteps[7] = {{100, 200}};
    po.DutySteps[7] = {{50, 60}};
    po.SafeValueMode[7] = {{1, 0xFF}};
    const auto poCommands = downloadSlotCommands(po, 7);
    EXPECT_EQ(findCommand(poCommands, 64).registers, (std::vector<uint16_t>{64, 7, 0, 2, 0x60, 0x62}));
    EXPECT_EQ(findCommand(poCommands, 112).registers, (std::vector<uint16_t>{112, 7, 0, 2, 10, 20}));
    EXPECT_EQ(findCommand(poCommands, 113).registers,
              (std::vector<uint16_t>{113, 7, 0, 2, 0x2345, 5, 0xFFFF, 6}));
    EXPECT_EQ(findCommand(poCommands, 114).registers,
              (std::vector<uint16_t>{114, 7, 0, 2, 100, 50, 200, 60}));
    // Safe modes go one per channel, so 0xFF stays 0x00FF.
    EXPECT_EQ(findCommand(poCommands, 115).registers, (std::vector<uint16_t>{115, 7, 0, 2, 1, 0x00FF}));
}

TEST(DownloadSlotCommands, ValuesThatCannotBeSentStopTheSlotWithARunTimeError)
{
    NodeConfig pi = pending(0, "Q-5610");
    // 3e9 cannot be carried by command 99. Only that command reports the error; 97, built before
    // it, stays clean.
    pi.PI_Impendance[0] = 3e9;
    const auto piCommands = downloadSlotCommands(pi, 0);
    EXPECT_TRUE(findCommand(piCommands, 97).runtimeError.isEmpty());
    EXPECT_EQ(findCommand(piCommands, 99).runtimeError, "Overflow");

    // A channel count from a settings file beyond the record's channels.
    for (int16_t count : {int16_t(17), int16_t(-1)}) {
        NodeConfig ai = pending(0, "Q-5330A");
        ai.AIChannel[0] = count;
        EXPECT_EQ(findCommand(downloadSlotCommands(ai, 0), 66).runtimeError, "Subscript out of range")
            << count;
    }
    NodeConfig none = pending(0, "Q-5330A");
    none.AIChannel[0] = 0;
    // A zero count is valid: the alarm block is just the header with start 0 and count 0, and no
    // error.
    EXPECT_EQ(findCommand(downloadSlotCommands(none, 0), 66).registers, (std::vector<uint16_t>{66, 0, 0, 0}));
}

TEST(DownloadTexts, SlotMessages)
{
    EXPECT_EQ(downloadSlotDoneText(3), "Write IOM 3 configuration OK!");
    EXPECT_EQ(downloadSlotErrorText(3), "Write IOM 3 configuration Error!!!");
    EXPECT_EQ(downloadTimeoutText(3), "Response Timeout on slot 3");
    EXPECT_EQ(downloadErrorResponseText(3), "Receive Error Messages on slot 3");
}

} // namespace
} // namespace ondrix
