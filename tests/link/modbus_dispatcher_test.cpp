/*
 * Tests the dispatcher that turns a received Modbus answer into stored values. Each case builds a
 * frame, puts the waiting request kind as a decimal string in the Tag, and calls
 * DispatchModbusResponse through the Dispatch fixture. It then checks the returned DispatchResult,
 * the Tag afterwards, the station's ConfigReal, the LiveValues and any prompt the ScriptedPrompter
 * recorded. In the shown cases, refused answers turn the Tag into "-1", decoded ones into "0", and
 * ignored or failed ones keep it. The rows from decodeRows feed three tests: full decoding,
 * answers cut short, and answers of the wrong size.
 */
#include "link/modbus_dispatcher.h"
#include "link/request_kind.h"
#include "response_frames.h"
#include "support/scripted_prompter.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <tuple>

using namespace ondrix;
using namespace ondrix::test;

namespace
{

// A fresh fixture for each case. The dispatcher writes decoded blocks into station.ConfigReal and
// live readings into live, and it reports failures through prompter, whose records the tests
// inspect.
struct Dispatch {
    Station station;
    LiveValues live;
    ScriptedPrompter prompter;

    // Net ID 1 is the unit number answers must carry. The row that answers as unit 2 relies on
    // this to be refused.
    Dispatch() { station.ConfigReal.NetID = 1; }

    // Uses the five-argument form, which is given no expected register count. The wrong-size test
    // calls the six-argument form directly.
    DispatchResult operator()(const QByteArray &frame, QString &tag)
    {
        return DispatchModbusResponse(frame, tag, station, live, prompter);
    }
};

// Returns n consecutive register values starting at first, wrapping past 0xFFFF through the
// uint16_t cast. For example, counting(16, 100) gives 100 to 115.
std::vector<uint16_t> counting(int n, uint16_t first = 0)
{
    std::vector<uint16_t> r;
    for (int k = 0; k < n; ++k)
        r.push_back(uint16_t(first + k));
    return r;
}

// Every field the register map writes, for comparing two models.
bool sameDecodedFields(const NodeConfig &a, const NodeConfig &b)
{
    // std::tie builds tuples of references, so comparing two tuples compares the listed fields
    // element by element without copying them.
    const auto fields = [](const NodeConfig &n) {
        return std::tie(
            n.MCU, n.Power, n.MCUVersion, n.MCULibVersion, n.Module, n.ModuleExist, n.PredefinedModule,
            n.DownloadPending, n.NMTState, n.Version, n.RedundancyToSlot, n.BreakLineFunc,
            n.DO_PowerONValue_High, n.DO_PowerONValue_Low, n.DO_SafeValue_High, n.DO_SafeValue_Low,
            n.PowerOnValueMode, n.SafeValueMode, n.PowerOnValue, n.SafeValue, n.RangeCode, n.UserDefLRange,
            n.UserDefHRange, n.LowAlarmVal, n.HighAlarmVal, n.AlarmMode, n.AIFilterAux, n.AIDigitalFilterMode,
            n.TransformerSetting, n.RefTime, n.OffsetTime, n.CyclicSteps, n.DutySteps, n.PWMCount,
            n.Pi_LPFMode, n.Pi_FreqMode, n.Pi_EdgeTrig, n.PI_FilterInterval, n.PI_Impendance, n.CJCSetting,
            n.CJCValue, n.CHBreakLineMode, n.RedundancyRole, n.EMCYStatus, n.UnderLowLimit,
            n.UnderLowLowLimit, n.ExceedHighLimit, n.ExceedHighHighLimit, n.CHBrokenStatus, n.MCUStatus,
            n.AnotherMCUStatus, n.CANStatus, n.PWMStatus, n.LightFault, n.HeavyFault, n.DipSwVal);
    };
    if (fields(a) != fields(b))
        return false;
    // Each slot's HART reply is compared only on the four members the decoder fills.
    for (size_t s = 0; s < a.HartReply.size(); ++s) {
        const HartReplyRecord &x = a.HartReply[s], &y = b.HartReply[s];
        if (std::tie(x.ProcessStatus, x.ErrorCode, x.DataLength, x.Data) !=
            std::tie(y.ProcessStatus, y.ErrorCode, y.DataLength, y.Data))
            return false;
    }
    return true;
}

// Covers only the six live arrays. The truncation test compares against a default LiveValues to
// show that no live reading was written.
bool sameLive(const LiveValues &a, const LiveValues &b)
{
    return std::tie(a.DiLiveState, a.DoLiveState, a.AiLiveRaw, a.AoLiveRaw, a.PiLiveValue, a.PoLiveValue) ==
           std::tie(b.DiLiveState, b.DoLiveState, b.AiLiveRaw, b.AoLiveRaw, b.PiLiveValue, b.PoLiveValue);
}

// What happens to the Tag for answers that are refused, ignored or
// acknowledged without a decoder.
struct OutcomeRow {
    const char *name;
    // tagBefore is the kind that was waiting. tagAfter is what the dispatcher must leave: "-1" for
    // a refused answer, "0" for an acknowledged write, or the same text when the answer is
    // ignored.
    QString tagBefore;
    QByteArray frame;
    QString tagAfter;
    DispatchResult result;
};

// A function-0x10 echo to address 0x8000 while kind 32768 (0x8000) waits is the one
// acknowledgement here that turns the Tag into "0". The same echo while 0x8100 waits, or an echo
// to 0x8001, is ignored.
TEST(ModbusDispatcher, TagOutcomeOfRefusedIgnoredAndAcknowledgedAnswers)
{
    // Lengths decide several rows. A DI answer needs 32 data bytes for 256 inputs, so a count of
    // 31, or a count of 32 with only 31 bytes present, is ignored. A Live16 register read of 128
    // registers has a byte count of 0, so a count of 2 is not it. Kind 0x8208 names slot 8, past
    // the slots 0 to 7 used elsewhere.
    const OutcomeRow rows[] = {
        {"unit 2 while the net ID is 1", "32768", answer("02 04 04 1001 0000"), "-1",
         DispatchResult::ErrorResponse},
        {"exception answer 0x84", "32768", answer("01 84 02"), "-1", DispatchResult::ErrorResponse},
        {"exception answer 0x83 to a live read", "1", answer("01 83 02"), "-1",
         DispatchResult::ErrorResponse},
        {"echo of a coil write", "0", answer("01 05 0022 FF00"), "-1", DispatchResult::ErrorResponse},
        {"echo of a register write", "1", answer("01 06 0011 1234"), "-1", DispatchResult::ErrorResponse},
        {"function without a decoder", "1", answer("01 17 00"), "-1", DispatchResult::ErrorResponse},
        {"DI read with byte count 31", "1", bitAnswer(1, 2, QByteArray(31, '\x01')), "1",
         DispatchResult::Ignored},
        {"DI read with byte count 32 but 31 bytes", "1",
         answer("01 02 20 00000000000000000000000000000000000000000000000000000000000000"), "1",
         DispatchResult::Ignored},
        {"AI read with byte count 2", "1", registerAnswer(1, 4, {7}), "1", DispatchResult::Ignored},
        {"PI read of 128 registers for kind 2", "2", registerAnswer(1, 4, counting(128)), "2",
         DispatchResult::Ignored},
        {"DO read answered for kind 2", "2", bitAnswer(1, 1, QByteArray(32, '\x01')), "2",
         DispatchResult::Ignored},
        {"command block acknowledged", "32768", answer("01 10 8000 0003"), "0", DispatchResult::Stored},
        {"command block answer while a 0x8100 read waits", "33024", answer("01 10 8000 0003"), "33024",
         DispatchResult::Ignored},
        {"HART request write is not acknowledged", "1", answer("01 10 0200 0008"), "1",
         DispatchResult::Ignored},
        {"command block answer to another address", "32768", answer("01 10 8001 0003"), "32768",
         DispatchResult::Ignored},
        {"function-4 answer while no request waits", "0", answer("01 04 04 1001 0000"), "0",
         DispatchResult::Ignored},
        {"function-3 answer while no request waits", "0", registerAnswer(1, 3, counting(128)), "0",
         DispatchResult::Ignored},
        {"function-4 answer with an empty Tag", "", answer("01 04 04 1001 0000"), "",
         DispatchResult::Ignored},
        {"DI answer while no request waits", "0", bitAnswer(1, 2, QByteArray(32, '\x01')), "0",
         DispatchResult::Ignored},
        {"block of slot 8", QString::number(0x8208), answer("01 04 04 1234 5678"), QString::number(0x8208),
         DispatchResult::Ignored},
        {"MCU name block of 3 registers", "32768", answer("01 04 06 1001 0000 0000"), "32768",
         DispatchResult::Ignored},
        {"AO power-on block with byte count 34", QString::number(0x8305), registerAnswer(1, 4, counting(17)),
         QString::number(0x8305), DispatchResult::Ignored},
        {"kind without a decoder", QString::number(0x8800), answer("01 04 02 0001"), QString::number(0x8800),
         DispatchResult::Ignored},
        {"header without a function code", "1", answer("01").left(7), "1", DispatchResult::Ignored},
    };
    for (const OutcomeRow &row : rows) {
        SCOPED_TRACE(row.name);
        // A new fixture per row keeps one row's stores from leaking into the next.
        Dispatch dispatch;
        QString tag = row.tagBefore;
        EXPECT_EQ(dispatch(row.frame, tag), row.result);
        EXPECT_EQ(tag, row.tagAfter);
        // These checks sample the prompter, one config field and two live arrays to show that none
        // of these answers stored anything or raised a prompt.
        EXPECT_TRUE(dispatch.prompter.records.isEmpty());
        EXPECT_EQ(dispatch.station.ConfigReal.MCU[0], QString());
        EXPECT_EQ(dispatch.live.AoLiveRaw[1], 0);
        EXPECT_EQ(dispatch.live.DiLiveState[0], 0);
    }
}

// One decoded block: the kind in the Tag, the answer, and what must be in
// the model afterwards. `prepare` sets up what the block depends on.
struct DecodeRow {
    const char *name;
    // The request kind put in the Tag. For slot blocks the lowest hex digit is the slot filled,
    // e.g. 0x8305 writes PowerOnValue[5] and 0x8412 writes RangeCode[2].
    int32_t kind;
    QByteArray frame;
    // Runs on the fixture's ConfigReal and LiveValues after a Stored dispatch. The truncation test
    // never calls it.
    std::function<void(const NodeConfig &, const LiveValues &)> check;
    // Seeds ConfigReal before dispatch, so a row can show which fields a block overwrites, leaves
    // alone or compares against.
    std::function<void(NodeConfig &)> prepare = {};
    // The shortest arrival that still holds every byte the block needs
    // (0: the whole frame).
    int wholeFrom = 0;
};

// Builds a 256-register function-4 answer. Registers 0, 1 and 2 hold process status 1, error code
// 0 and the given data length, and data is laid over the registers from 5 on.
QByteArray hartReply(uint16_t length, const QByteArray &data)
{
    std::vector<uint16_t> regs(256, 0);
    regs[0] = 1;
    regs[1] = 0;
    regs[2] = length;
    // The bytes at offsets 19 and on are registers 5 and on.
    QByteArray frame = registerAnswer(1, 4, regs);
    // The byte count sits at index 8, so register k starts at 9 + 2k and register 5 at 19. replace
    // with the data's own size overwrites zeros without changing the frame length.
    frame.replace(19, data.size(), data);
    return frame;
}

std::vector<DecodeRow> decodeRows()
{
    // An IomStatus answer of 88 registers. Groups of eight from register 16 hold per-slot NMT
    // state, redundancy role, EMCY and the four limit flags, and from 72 on each slot gets two
    // registers of break status. Registers 0 to 15 stay zero.
    std::vector<uint16_t> iom(88, 0);
    for (int j = 0; j < 8; ++j) {
        iom[16 + j] = uint16_t(0x10 + j);
        iom[24 + j] = uint16_t(0x20 + j);
        iom[32 + j] = uint16_t(0x30 + j);
        iom[40 + j] = uint16_t(0x40 + j);
        iom[48 + j] = uint16_t(0x50 + j);
        iom[56 + j] = uint16_t(0x60 + j);
        iom[64 + j] = 0xFFFF;
        // Slot j's break status is registers 72+2j and 73+2j, high word first. Slot 1 gets 0x8001
        // and 0x0001, read back as int32_t 0x80010001.
        iom[72 + 2 * j] = uint16_t(0x8000 + j);
        iom[73 + 2 * j] = 0x0001;
    }
    // 128 registers are 256 bytes, which wraps the one-byte count in the answer to 0.
    std::vector<uint16_t> ai(128, 0);
    ai[0] = 0xFFFF;
    ai[17] = 0x1234;
    ai[127] = 0x7FFF;
    // A Live32 answer of 256 registers makes 128 signed 32-bit values, high register first.
    // 0xFFFF,0xFFFE is -2, 0x0001,0x1170 is 65536+4464 = 70000, and the last pair 0x8000,0x0000 is
    // INT32_MIN.
    std::vector<uint16_t> pi(256, 0);
    pi[0] = 0xFFFF;
    pi[1] = 0xFFFE;
    pi[2] = 0x0001;
    pi[3] = 0x1170;
    pi[254] = 0x8000;
    pi[255] = 0x0000;
    // 32 bytes give 256 states, least significant bit first. 0x05 in byte 0 sets states 0 and 2,
    // and 0x80 sets state 15 in byte 1 and state 255 in byte 31.
    QByteArray di(32, '\0');
    di[0] = '\x05';
    di[1] = '\x80';
    di[31] = '\x80';

    return {
        {"MCU names", 0x8000, answer("01 04 04 1001 7777"),
         [](const NodeConfig &n, const LiveValues &) {
             // Identifier 0x7777 matches no known MCU, so MCU[1] is left empty.
             EXPECT_EQ(n.MCU[0], "QCU-XTCP");
             EXPECT_EQ(n.MCU[1], "");
         }},
        {"power module names", 0x8010, answer("01 04 04 6001 6001"),
         [](const NodeConfig &n, const LiveValues &) {
             EXPECT_EQ(n.Power[0], "QPW-R7720");
             EXPECT_EQ(n.Power[1], "QPW-R7720");
         }},
        {"MCU and library versions", 0x8020, answer("01 04 04 012E 006B"),
         [](const NodeConfig &n, const LiveValues &) {
             EXPECT_EQ(n.MCUVersion, 302);
             EXPECT_EQ(n.MCULibVersion, 107);
         }},
        {"real module identifiers, one outside the catalog", 0x8100,
         answer("01 04 10 0010 0083 0048 7777 0000 0011 0000 004A"),
         [](const NodeConfig &n, const LiveValues &) {
             // Slot 3 was seeded as present. Its unknown identifier 0x7777 empties the name and
             // clears ModuleExist, and identifier 0 at slot 4 also leaves the slot absent.
             EXPECT_EQ(n.Module[0], "Q-5121");
             EXPECT_EQ(n.ModuleExist[0], kTrue);
             EXPECT_EQ(n.Module[2], "Q-5330A");
             EXPECT_EQ(n.Module[3], "");
             EXPECT_EQ(n.ModuleExist[3], kFalse);
             EXPECT_EQ(n.ModuleExist[4], kFalse);
             EXPECT_EQ(n.Module[5], "Q-5121T");
         },
         [](NodeConfig &n) {
             n.Module[3] = "Q-5121";
             n.ModuleExist[3] = kTrue;
         }},
        {"predefined identifiers, slot 2 differs", 0x8110,
         answer("01 04 10 0010 0083 0040 0000 0048 0000 0000 0000"),
         [](const NodeConfig &n, const LiveValues &) {
             // DownloadPending is expected where a predefined identifier exists, a module is
             // inserted and the names differ. Slot 0 matches, so its seeded kTrue is cleared; slot
             // 3 has no predefined entry and slot 4 no inserted module.
             EXPECT_EQ(n.PredefinedModule[2], "Q-5330U");
             EXPECT_EQ(n.DownloadPending[2], kTrue);
             EXPECT_EQ(n.DownloadPending[0], kFalse);
             EXPECT_EQ(n.DownloadPending[3], kFalse); // nothing predefined
             EXPECT_EQ(n.DownloadPending[4], kFalse); // nothing inserted
         },
         [](NodeConfig &n) {
             n.Module[0] = "Q-5121";
             n.Module[2] = "Q-5330A";
             n.Module[3] = "Q-5121";
             n.DownloadPending[0] = kTrue;
         }},
        {"NMT states", 0x8120, answer("01 04 10 0020 0010 0001 0002 0004 0008 0040 7FFF"),
         [](const NodeConfig &n, const LiveValues &) {
             EXPECT_EQ(n.NMTState[0], 32);
             EXPECT_EQ(n.NMTState[7], 32767);
         }},
        {"firmware versions", 0x8130, answer("01 04 10 006E 006F 0070 0071 0072 0073 0074 0075"),
         [](const NodeConfig &n, const LiveValues &) {
             EXPECT_EQ(n.Version[0], 110);
             EXPECT_EQ(n.Version[7], 117);
         }},
        {"redundancy in the high byte", 0x8140, answer("01 04 10 0100 00FF 0200 0000 0000 0000 0000 FF00"),
         [](const NodeConfig &n, const LiveValues &) {
             // Only the high byte is used: 0x0100 gives 1, 0x00FF gives 0 and 0xFF00 gives 255.
             EXPECT_EQ(n.RedundancyToSlot[0], 1);
             EXPECT_EQ(n.RedundancyToSlot[1], 0);
             EXPECT_EQ(n.RedundancyToSlot[2], 2);
             EXPECT_EQ(n.RedundancyToSlot[7], 255);
         }},
        {"line drop-off detection", 0x8150, answer("01 04 10 0000 0001 0000 0000 0000 0001 0000 0000"),
         [](const NodeConfig &n, const LiveValues &) {
             EXPECT_EQ(n.BreakLineFunc[1], 1);
             EXPECT_EQ(n.BreakLineFunc[5], 1);
         }},
        {"DO power-on patterns of slot 3", 0x8203, answer("01 04 04 1234 ABCD"),
         [](const NodeConfig &n, const LiveValues &) {
             EXPECT_EQ(n.DO_PowerONValue_High[3], 0x1234);
             EXPECT_EQ(n.DO_PowerONValue_Low[3], 0xABCD);
         }},
        {"DO safe patterns of slot 0", 0x8210, answer("01 04 04 0001 8000"),
         [](const NodeConfig &n, const LiveValues &) {
             EXPECT_EQ(n.DO_SafeValue_High[0], 0x0001);
             EXPECT_EQ(n.DO_SafeValue_Low[0], 0x8000);
         }},
        {"DO fault modes of slot 7", 0x8227, answer("01 04 02 0201"),
         [](const NodeConfig &n, const LiveValues &) {
             // One register per channel: high byte 0x02 becomes the power-on mode and low byte
             // 0x01 the safe mode.
             EXPECT_EQ(n.PowerOnValueMode[7][0], 2);
             EXPECT_EQ(n.SafeValueMode[7][0], 1);
         }},
        {"AO power-on values of slot 5, 8 of 16 channels", 0x8305,
         answer("01 04 10 0000 03E8 07D0 0BB8 0FA0 1388 1770 FFFF"),
         [](const NodeConfig &n, const LiveValues &) {
             // Only eight registers arrive, so channels 8 to 15 keep the 99 seeded by prepare.
             // 0xFFFF is stored as the signed value -1.
             EXPECT_EQ(n.PowerOnValue[5][1], 1000);
             EXPECT_EQ(n.PowerOnValue[5][7], -1);
             EXPECT_EQ(n.PowerOnValue[5][8], 99);
             EXPECT_EQ(n.PowerOnValue[5][15], 99);
         },
         [](NodeConfig &n) {
             for (auto &v : n.PowerOnValue[5])
                 v = 99;
         }},
        {"AO safe values", 0x8311, answer("01 04 06 FFFB FFFA FFF9"),
         [](const NodeConfig &n, const LiveValues &) {
             // 0xFFFB read as signed 16-bit is -5, and 0xFFF9 is -7.
             EXPECT_EQ(n.SafeValue[1][0], -5);
             EXPECT_EQ(n.SafeValue[1][2], -7);
         }},
        {"AO fault modes: high byte power-on, low byte safe", 0x8321, answer("01 04 04 0010 0312"),
         [](const NodeConfig &n, const LiveValues &) {
             EXPECT_EQ(n.PowerOnValueMode[1][0], 0x00);
             EXPECT_EQ(n.SafeValueMode[1][0], 0x10);
             EXPECT_EQ(n.PowerOnValueMode[1][1], 0x03);
             EXPECT_EQ(n.SafeValueMode[1][1], 0x12);
         }},
        {"range codes", 0x8402, answer("01 04 04 0007 0030"),
         [](const NodeConfig &n, const LiveValues &) {
             EXPECT_EQ(n.RangeCode[2][0], 7);
             EXPECT_EQ(n.RangeCode[2][1], 48);
         }},
        {"scaling limits low", 0x8412, answer("01 04 02 FF9C"),
         [](const NodeConfig &n, const LiveValues &) { EXPECT_EQ(n.UserDefLRange[2][0], -100); }},
        {"scaling limits high", 0x8422, answer("01 04 02 4E20"),
         [](const NodeConfig &n, const LiveValues &) { EXPECT_EQ(n.UserDefHRange[2][0], 20000); }},
        {"alarm limits low", 0x8432, answer("01 04 02 F830"),
         [](const NodeConfig &n, const LiveValues &) { EXPECT_EQ(n.LowAlarmVal[2][0], -2000); }},
        {"alarm limits high", 0x8442, answer("01 04 02 2EE0"),
         [](const NodeConfig &n, const LiveValues &) { EXPECT_EQ(n.HighAlarmVal[2][0], 12000); }},
        {"alarm enable bits", 0x8452, answer("01 04 02 80F1"),
         [](const NodeConfig &n, const LiveValues &) { EXPECT_EQ(n.AlarmMode[2], 0x80F1); }},
        {"AI filter", 0x8465, answer("01 04 04 2201 003C"),
         [](const NodeConfig &n, const LiveValues &) {
             // 0x2201 splits into filter aux 0x22 from the high byte and mode 0x01 from the low
             // byte. 0x003C gives transformer setting 60.
             EXPECT_EQ(n.AIFilterAux[5], 0x22);
             EXPECT_EQ(n.AIDigitalFilterMode[5], 0x01);
             EXPECT_EQ(n.TransformerSetting[5], 60);
         }},
        {"PO reference times, 16 channels", 0x8503, registerAnswer(1, 4, counting(16, 100)),
         [](const NodeConfig &n, const LiveValues &) {
             EXPECT_EQ(n.RefTime[3][0], 100);
             EXPECT_EQ(n.RefTime[3][15], 115);
         }},
        {"PO offset time read unsigned", 0x8513, answer("01 04 02 FFFF"),
         [](const NodeConfig &n, const LiveValues &) { EXPECT_EQ(n.OffsetTime[3][0], 65535); }},
        {"PO cyclic steps", 0x8523, answer("01 04 02 0007"),
         [](const NodeConfig &n, const LiveValues &) { EXPECT_EQ(n.CyclicSteps[3][0], 7); }},
        {"PO duty steps", 0x8533, answer("01 04 02 0003"),
         [](const NodeConfig &n, const LiveValues &) { EXPECT_EQ(n.DutySteps[3][0], 3); }},
        {"PO fault modes up to 255", 0x8543, answer("01 04 04 00FF 0000"),
         [](const NodeConfig &n, const LiveValues &) { EXPECT_EQ(n.SafeValueMode[3][0], 255); }},
        {"PO PWM counters", 0x8553, answer("01 04 04 0000 FFFF"),
         [](const NodeConfig &n, const LiveValues &) { EXPECT_EQ(n.PWMCount[3][1], -1); }},
        {"PI configuration", 0x8604, answer("01 04 0C 0103 000F 0001 1170 FFFF FFFE"),
         [](const NodeConfig &n, const LiveValues &) {
             // Six registers: 0x0103 gives frequency mode 1 from the high byte and LPF mode 3 from
             // the low byte, and 0x000F gives edge trigger 15. 0x0001,0x1170 is the 32-bit
             // interval 70000 and 0xFFFF,0xFFFE the impedance -2.
             EXPECT_EQ(n.Pi_LPFMode[4], 3);
             EXPECT_EQ(n.Pi_FreqMode[4], 1);
             EXPECT_EQ(n.Pi_EdgeTrig[4], 15);
             EXPECT_EQ(n.PI_FilterInterval[4], 70000);
             EXPECT_EQ(n.PI_Impendance[4], -2);
         }},
        {"CJC", 0x8705, answer("01 04 04 0001 FF06"),
         [](const NodeConfig &n, const LiveValues &) {
             EXPECT_EQ(n.CJCSetting[5], 1);
             // 0xFF06 read as signed 16-bit is 65286 - 65536 = -250.
             EXPECT_EQ(n.CJCValue[5], -250);
         }},
        {"channel break-line bits", 0x8711, answer("01 04 04 00A5 F00F"),
         [](const NodeConfig &n, const LiveValues &) { EXPECT_EQ(n.CHBreakLineMode[1], 0x00A5F00F); }},
        {"module status of present slots only", RequestKind::IomStatus, registerAnswer(1, 4, iom),
         [](const NodeConfig &n, const LiveValues &) {
             // Only slot 1 is marked present. Slot 0 keeps its seeded NMT state 5 and a zero EMCY
             // status, although registers 16 and 32 carry 0x10 and 0x30. 0xFFFF reads as -1.
             EXPECT_EQ(n.NMTState[1], 0x11);
             EXPECT_EQ(n.RedundancyRole[1], 0x21);
             EXPECT_EQ(n.EMCYStatus[1], 0x31);
             EXPECT_EQ(n.UnderLowLimit[1], 0x41);
             EXPECT_EQ(n.UnderLowLowLimit[1], 0x51);
             EXPECT_EQ(n.ExceedHighLimit[1], 0x61);
             EXPECT_EQ(n.ExceedHighHighLimit[1], -1);
             EXPECT_EQ(n.CHBrokenStatus[1], int32_t(0x80010001u));
             EXPECT_EQ(n.NMTState[0], 5);
             EXPECT_EQ(n.EMCYStatus[0], 0);
             EXPECT_EQ(n.CHBrokenStatus[7], 0);
         },
         [](NodeConfig &n) {
             n.ModuleExist[1] = kTrue;
             n.NMTState[0] = 5;
         }},
        {"MCU status, slave", RequestKind::McuStatus,
         answer("01 04 12 0021 0010 0003 0004 0001 0002 FFFF FFFF 0005"),
         [](const NodeConfig &n, const LiveValues &) {
             // The first four registers give MCU status 33, the other MCU 16, CAN 3 and PWM 4.
             // 0x0001,0x0002 form light faults as one 32-bit value, 0xFFFF,0xFFFF make heavy
             // faults -1, and the last register is the DIP switch value 5.
             EXPECT_EQ(n.MCUStatus, 33);
             EXPECT_EQ(n.AnotherMCUStatus, 16);
             EXPECT_EQ(n.CANStatus, 3);
             EXPECT_EQ(n.PWMStatus, 4);
             EXPECT_EQ(n.LightFault, 0x00010002);
             EXPECT_EQ(n.HeavyFault, -1);
             EXPECT_EQ(n.DipSwVal, 5);
         }},
        {"DI states, least significant bit first", RequestKind::Live16, bitAnswer(1, 2, di),
         [](const NodeConfig &, const LiveValues &l) {
             // Function 2 fills DiLiveState and leaves DoLiveState alone. With the same bytes,
             // function 1 in the next row does the reverse.
             EXPECT_EQ(l.DiLiveState[0], kTrue);
             EXPECT_EQ(l.DiLiveState[1], kFalse);
             EXPECT_EQ(l.DiLiveState[2], kTrue);
             EXPECT_EQ(l.DiLiveState[15], kTrue);
             EXPECT_EQ(l.DiLiveState[255], kTrue);
             EXPECT_EQ(l.DoLiveState[0], kFalse);
         }},
        {"DO states into the coil array", RequestKind::Live16, bitAnswer(1, 1, di),
         [](const NodeConfig &, const LiveValues &l) {
             EXPECT_EQ(l.DoLiveState[2], kTrue);
             EXPECT_EQ(l.DiLiveState[2], kFalse);
         }},
        {"AI raw values, byte count byte 0", RequestKind::Live16, registerAnswer(1, 4, ai),
         [](const NodeConfig &, const LiveValues &l) {
             // Function 4 fills AiLiveRaw as signed 16-bit values. Function 3 with the same
             // registers fills AoLiveRaw instead.
             EXPECT_EQ(l.AiLiveRaw[0], -1);
             EXPECT_EQ(l.AiLiveRaw[17], 0x1234);
             EXPECT_EQ(l.AiLiveRaw[127], 32767);
             EXPECT_EQ(l.AoLiveRaw[17], 0);
         }},
        {"AO raw values from holding registers", RequestKind::Live16, registerAnswer(1, 3, ai),
         [](const NodeConfig &, const LiveValues &l) {
             EXPECT_EQ(l.AoLiveRaw[17], 0x1234);
             EXPECT_EQ(l.AiLiveRaw[17], 0);
         }},
        {"PI values, high register first", RequestKind::Live32, registerAnswer(1, 4, pi),
         [](const NodeConfig &, const LiveValues &l) {
             // Function 4 goes to PiLiveValue and function 3 in the next row to PoLiveValue, each
             // pair combined high register first.
             EXPECT_EQ(l.PiLiveValue[0], -2);
             EXPECT_EQ(l.PiLiveValue[1], 70000);
             EXPECT_EQ(l.PiLiveValue[127], std::numeric_limits<int32_t>::min());
         }},
        {"PO values from holding registers", RequestKind::Live32, registerAnswer(1, 3, pi),
         [](const NodeConfig &, const LiveValues &l) {
             EXPECT_EQ(l.PoLiveValue[1], 70000);
             EXPECT_EQ(l.PiLiveValue[1], 0);
         }},
        {"HART reply of slot 2, length 3: bytes swapped pairwise",
         RequestKind::HartReply0 + 2,
         hartReply(3, QByteArray::fromHex("AABBCCDDEE")),
         [](const NodeConfig &n, const LiveValues &) {
             // Data bytes are stored with each byte pair swapped, so AA BB becomes BB AA.
             const HartReplyRecord &r = n.HartReply[2];
             EXPECT_EQ(r.ProcessStatus, 1);
             EXPECT_EQ(r.DataLength, 3);
             EXPECT_EQ(r.Data[0], 0xBB);
             EXPECT_EQ(r.Data[1], 0xAA);
             EXPECT_EQ(r.Data[2], 0xDD);
             EXPECT_EQ(r.Data[3], 0xCC);
             EXPECT_EQ(r.Data[4], 0x00);
         },
         {},
         501}, // a HART reply needs more than 500 bytes in the arrival
        {"HART reply of slot 7, length 2: the odd last byte",
         RequestKind::HartReply0 + 7,
         hartReply(2, QByteArray::fromHex("AABBCCDD")),
         [](const NodeConfig &n, const LiveValues &) {
             const HartReplyRecord &r = n.HartReply[7];
             EXPECT_EQ(r.Data[0], 0xBB);
             EXPECT_EQ(r.Data[1], 0xAA);
             EXPECT_EQ(r.Data[3], 0xCC);
             EXPECT_EQ(r.Data[2], 0x00);
         },
         {},
         501},
    };
}

TEST(ModbusDispatcher, DecodesEveryBlockIntoItsFields)
{
    // ASSERT_EQ ends the whole test at the first row that is not Stored, because its check would
    // then read fields that were never written.
    for (const DecodeRow &row : decodeRows()) {
        SCOPED_TRACE(row.name);
        Dispatch dispatch;
        if (row.prepare)
            row.prepare(dispatch.station.ConfigReal);
        QString tag = QString::number(row.kind);
        ASSERT_EQ(dispatch(row.frame, tag), DispatchResult::Stored);
        EXPECT_EQ(tag, "0");
        row.check(dispatch.station.ConfigReal, dispatch.live);
        EXPECT_TRUE(dispatch.prompter.records.isEmpty());
    }
}

// Every answer that is cut short anywhere after its function code is left
// alone: nothing is stored, the kind stays, and no byte beyond the answer
// is read.
TEST(ModbusDispatcher, AnswersCutShortAreIgnoredWithoutStoring)
{
    for (const DecodeRow &row : decodeRows()) {
        SCOPED_TRACE(row.name);
        // wholeFrom bounds the HART rows, whose frames run longer than the bytes the block needs.
        // Every other row tries each size short of its full frame.
        const qsizetype whole = row.wholeFrom > 0 ? row.wholeFrom : row.frame.size();
        // Sizes start at 8: index 6 is the unit and 7 the function code, so each cut keeps the
        // function code and loses some of what follows.
        for (qsizetype size = 8; size < whole; ++size) {
            SCOPED_TRACE(size);
            Dispatch dispatch;
            if (row.prepare)
                row.prepare(dispatch.station.ConfigReal);
            // The seeded config is kept so that any partial store shows up in the comparison
            // afterwards.
            const NodeConfig before = dispatch.station.ConfigReal;
            // A copy of exactly `size` bytes, so a read past it is a read
            // past the allocation.
            const QByteArray cut(row.frame.constData(), size);
            QString tag = QString::number(row.kind);
            EXPECT_EQ(dispatch(cut, tag), DispatchResult::Ignored);
            EXPECT_EQ(tag, QString::number(row.kind));
            EXPECT_TRUE(sameDecodedFields(dispatch.station.ConfigReal, before));
            EXPECT_TRUE(sameLive(dispatch.live, LiveValues{}));
        }
    }
}

// A configuration block answered with another count of registers than its
// read asked for is an error answer: nothing of it is stored (the channels it
// left out would otherwise keep values the module never gave), while the
// count asked for is stored as before.
TEST(ModbusDispatcher, AConfigurationBlockOfAnotherSizeThanAskedIsAnErrorAnswer)
{
    // Counts the configuration rows that were checked, so the last line catches a range filter
    // that skips almost all of them.
    int checked = 0;
    for (const DecodeRow &row : decodeRows()) {
        // Only kinds in [ConfigFirst, ConfigEnd) are tested against the count asked. Status, live
        // and HART rows are skipped.
        if (row.kind < RequestKind::ConfigFirst || row.kind >= RequestKind::ConfigEnd)
            continue;
        SCOPED_TRACE(row.name);
        // Byte 8 is the answer's byte count, so halving it gives the registers received; a count
        // of 0x10 gives 8.
        const int received = uint8_t(row.frame[8]) / 2;
        // Tries one more, fourteen more and one fewer than received. The value received - 1 is
        // dropped when it is 0, as for a one-register block.
        for (const int asked : {received + 1, received + 14, received - 1}) {
            if (asked < 1)
                continue;
            SCOPED_TRACE(asked);
            Dispatch dispatch;
            if (row.prepare)
                row.prepare(dispatch.station.ConfigReal);
            const NodeConfig before = dispatch.station.ConfigReal;
            QString tag = QString::number(row.kind);
            EXPECT_EQ(DispatchModbusResponse(row.frame, tag, dispatch.station, dispatch.live, dispatch.prompter,
                                             asked),
                      DispatchResult::ErrorResponse);
            EXPECT_EQ(tag, "-1");
            EXPECT_TRUE(sameDecodedFields(dispatch.station.ConfigReal, before));
            // isPartialConfigAnswer must agree with the dispatcher for every mismatching count.
            EXPECT_TRUE(isPartialConfigAnswer(row.frame, row.kind, asked));
        }
        Dispatch dispatch;
        if (row.prepare)
            row.prepare(dispatch.station.ConfigReal);
        QString tag = QString::number(row.kind);
        // Asked for exactly the count received, the same frame is stored and passes the row's own
        // check.
        EXPECT_EQ(
            DispatchModbusResponse(row.frame, tag, dispatch.station, dispatch.live, dispatch.prompter, received),
            DispatchResult::Stored);
        row.check(dispatch.station.ConfigReal, dispatch.live);
        ++checked;
    }
    EXPECT_GT(checked, 10);
}

// text is the message the single Critical prompt must carry. check inspects the fields around the
// value that failed.
struct FailureRow {
    const char *name;
    int32_t kind;
    QByteArray frame;
    QString text;
    std::function<void(const NodeConfig &)> check;
};

TEST(ModbusDispatcher, ValuesTooLargeForTheirFieldsStopTheDecoding)
{
    // Each row holds a value past its field's range. Decoding stops there: values before it stay
    // stored and later ones stay zero. The PO modes store 7, then 0x0100 (256) exceeds 255, so 9
    // is never written.
    const FailureRow rows[] = {
        {"PO fault mode 256 after a stored 7", 0x8543, answer("01 04 06 0007 0100 0009"), "Overflow",
         [](const NodeConfig &n) {
             EXPECT_EQ(n.SafeValueMode[3][0], 7);
             EXPECT_EQ(n.SafeValueMode[3][1], 0);
             EXPECT_EQ(n.SafeValueMode[3][2], 0);
         }},
        {"library version above 32767", 0x8020, answer("01 04 04 012C 8000"), "Overflow",
         [](const NodeConfig &n) {
             // 0x012C (300) is stored before 0x8000 (32768) overflows the library version.
             EXPECT_EQ(n.MCUVersion, 300);
             EXPECT_EQ(n.MCULibVersion, 0);
         }},
        {"NMT state of slot 4 above 32767", 0x8120,
         answer("01 04 10 0020 0020 0020 0020 FFFF 0020 0020 0020"), "Overflow",
         [](const NodeConfig &n) {
             // Slot 4's 0xFFFF stops the block, so slots 0 to 3 keep 32 and slot 5 onward stays 0.
             EXPECT_EQ(n.NMTState[3], 32);
             EXPECT_EQ(n.NMTState[4], 0);
             EXPECT_EQ(n.NMTState[5], 0);
         }},
        {"CJC setting above 32767", 0x8700, answer("01 04 04 8000 0001"), "Overflow",
         [](const NodeConfig &n) { EXPECT_EQ(n.CJCValue[0], 0); }},
        {"HART data length beyond data byte 512", RequestKind::HartReply0,
         hartReply(512, QByteArray::fromHex("AABB")), "HART data length out of range",
         [](const NodeConfig &n) { EXPECT_EQ(n.HartReply[0].Data[1], 0); }},
    };
    for (const FailureRow &row : rows) {
        SCOPED_TRACE(row.name);
        Dispatch dispatch;
        QString tag = QString::number(row.kind);
        // A failed decode keeps the Tag at its kind and raises exactly one prompt titled "Error"
        // with a critical icon.
        EXPECT_EQ(dispatch(row.frame, tag), DispatchResult::DecodeFailed);
        EXPECT_EQ(tag, QString::number(row.kind));
        ASSERT_EQ(dispatch.prompter.records.size(), 1);
        EXPECT_EQ(dispatch.prompter.records[0].title, "Error");
        EXPECT_EQ(dispatch.prompter.records[0].text, row.text);
        EXPECT_EQ(dispatch.prompter.records[0].icon, PromptIcon::Critical);
        row.check(dispatch.station.ConfigReal);
    }
}

} // namespace
