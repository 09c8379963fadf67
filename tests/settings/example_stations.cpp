/*
 * Builds the Station records that the settings tests use: three example stations paired with file
 * names under examples/, and one round-trip station filled with distinctive values. Each station
 * starts from a reset record, gets controller fields, then has modules put in slots with
 * placeModule before per-channel fields are filled. placeModule also sets the channel count of the
 * module's class, and the round-trip loops are bounded by those counts. Engineering values such as
 * 4.0 or -10.0 are turned into raw configuration values through the range limits of each channel's
 * range code.
 */
#include "example_stations.h"

#include "model/catalog.h"
#include "model/conversions.h"
#include "model/range_table.h"
#include "model/record_operations.h"

#include <limits>

namespace ondrix::test
{

namespace
{

// Every station starts here, so any field not set afterwards holds the value
// SetConfigRealToDefault gave it.
Station resetStation()
{
    Station station;
    SetConfigRealToDefault(station, 0);
    return station;
}

// Position 1 of Power and MCU is set only for a redundant controller; otherwise it keeps its reset
// value.
void setController(NodeConfig &config, int16_t mcuVersion, bool redundant)
{
    config.ControllerSupported = kTrue;
    config.Controller = QStringLiteral("Ondrix-77");
    config.TotalSlot = 8;
    config.IPAddress = QStringLiteral("127.0.0.1");
    config.MCUVersion = mcuVersion;
    config.MCULibVersion = 105;
    config.NetID = 1;
    config.Power[0] = QStringLiteral("QPW-R7720");
    config.MCU[0] = QStringLiteral("QCU-XTCP");
    if (redundant) {
        config.Power[1] = QStringLiteral("QPW-R7720");
        config.MCU[1] = QStringLiteral("QCU-XTCP");
    }
}

// Raw configuration value of an engineering value of a range code.
int16_t raw(int16_t code, double value)
{
    const RangeLimits l = GetRealAndRangeAndManuVal(code);
    // Maps the value from the code's full engineering range onto its raw range. A value the
    // conversion cannot map (an empty optional) becomes 0 instead of failing.
    return ConvRealValToManuVal(static_cast<float>(value), l.fullHigh, l.fullLow, l.rawHigh, l.rawLow)
        .value_or(0);
}

// An input channel with the page defaults of its range: scaling over the
// nominal range, alarms at the alarm limits.
void setInputChannel(NodeConfig &config, int s, int c, int16_t code, bool scaled)
{
    const RangeLimits l = GetRealAndRangeAndManuVal(code);
    config.RangeCode[s][c] = code;
    // The scaling limits are written only for scaled channels; unscaled ones keep the reset
    // UserDefLRange and UserDefHRange.
    if (scaled) {
        config.UserDefLRange[s][c] = raw(code, l.nominalLow);
        config.UserDefHRange[s][c] = raw(code, l.nominalHigh);
    }
    config.LowAlarmVal[s][c] = raw(code, l.alarmLow);
    config.HighAlarmVal[s][c] = raw(code, l.alarmHigh);
}

// powerOn and safe are engineering values converted with the channel's own range code, while the
// two modes are stored as given.
void setAnalogOutputChannel(NodeConfig &config, int s, int c, int16_t code, double powerOn,
                            uint8_t powerOnMode, double safe, uint8_t safeMode)
{
    const RangeLimits l = GetRealAndRangeAndManuVal(code);
    config.RangeCode[s][c] = code;
    config.PowerOnValue[s][c] = raw(code, powerOn);
    config.SafeValue[s][c] = raw(code, safe);
    config.PowerOnValueMode[s][c] = powerOnMode;
    config.SafeValueMode[s][c] = safeMode;
    config.LowAlarmVal[s][c] = raw(code, l.alarmLow);
    config.HighAlarmVal[s][c] = raw(code, l.alarmHigh);
}

// Pulse outputs are stored without range conversion. RefTime is fixed at 20 for every channel, and
// faultMode lands in SafeValueMode.
void setPulseOutputChannel(NodeConfig &config, int s, int c, int16_t code, int16_t cyclic, int16_t duty,
                           int32_t offset, int16_t count, uint8_t faultMode)
{
    config.RangeCode[s][c] = code;
    config.RefTime[s][c] = 20;
    config.CyclicSteps[s][c] = cyclic;
    config.DutySteps[s][c] = duty;
    config.OffsetTime[s][c] = offset;
    config.PWMCount[s][c] = count;
    config.SafeValueMode[s][c] = faultMode;
}

// Every module class in eight slots: 16-channel AI, thermocouple, RTD, AO,
// DI, DO, PI and PO.
Station demoStation()
{
    Station station = resetStation();
    NodeConfig &cfg = station.ConfigReal;
    setController(cfg, 300, true);

    placeModule(cfg, 0, QStringLiteral("Q-5330A2"));
    cfg.Version[0] = 120;
    cfg.AIDigitalFilterMode[0] = 1;
    // One code per channel of the sixteen-channel module; the array length and the loop bound
    // below must agree.
    const int16_t aiCodes[16] = {7, 7, 7, 7, 7, 7, 7, 7, 8, 8, 8, 8, 9, 9, 12, 13};
    for (int c = 0; c < 16; ++c)
        setInputChannel(cfg, 0, c, aiCodes[c], false);

    placeModule(cfg, 1, QStringLiteral("Q-5350"));
    cfg.Version[1] = 110;
    cfg.BreakLineFunc[1] = 1;
    cfg.CHBreakLineMode[1] = 0xFF;
    cfg.CJCSetting[1] = 1;
    const int16_t tcCodes[8] = {14, 14, 14, 14, 15, 15, 16, 2};
    for (int c = 0; c < 8; ++c)
        setInputChannel(cfg, 1, c, tcCodes[c], true);

    placeModule(cfg, 2, QStringLiteral("Q-5310"));
    cfg.Version[2] = 105;
    cfg.CHBreakLineMode[2] = 0x0F;
    const int16_t rtdCodes[8] = {132, 132, 132, 132, 133, 133, 134, 134};
    for (int c = 0; c < 8; ++c)
        setInputChannel(cfg, 2, c, rtdCodes[c], true);

    placeModule(cfg, 3, QStringLiteral("Q-5420AU"));
    cfg.Version[3] = 130;
    cfg.AlarmMode[3] = 0x03;
    cfg.CHBreakLineMode[3] = 0xFF;
    setAnalogOutputChannel(cfg, 3, 0, 49, 4.0, 1, 4.0, 1);
    setAnalogOutputChannel(cfg, 3, 1, 49, 12.0, 1, 12.0, 2);
    setAnalogOutputChannel(cfg, 3, 2, 49, 4.0, 0, 4.0, 0);
    setAnalogOutputChannel(cfg, 3, 3, 49, 4.0, 0, 20.0, 1);
    setAnalogOutputChannel(cfg, 3, 4, 48, 0.0, 0, 0.0, 0);
    setAnalogOutputChannel(cfg, 3, 5, 50, 5.0, 1, 0.0, 1);
    setAnalogOutputChannel(cfg, 3, 6, 51, 0.0, 1, -10.0, 1);
    setAnalogOutputChannel(cfg, 3, 7, 53, 0.0, 0, 0.0, 2);

    placeModule(cfg, 4, QStringLiteral("Q-5120"));
    cfg.Version[4] = 101;
    // Digital modules carry a range code only in channel 0, always 64 in these stations.
    cfg.RangeCode[4][0] = 64;

    placeModule(cfg, 5, QStringLiteral("Q-5121"));
    cfg.Version[5] = 102;
    cfg.RangeCode[5][0] = 64;
    cfg.DO_PowerONValue_Low[5] = 0x00FF;
    cfg.DO_PowerONValue_High[5] = 0x0000;
    cfg.DO_SafeValue_Low[5] = 0x0F0F;
    cfg.DO_SafeValue_High[5] = 0x8000;
    cfg.PowerOnValueMode[5][0] = 1;
    cfg.SafeValueMode[5][0] = 1;

    placeModule(cfg, 6, QStringLiteral("Q-5610"));
    cfg.Version[6] = 100;
    for (int c = 0; c < 8; ++c)
        cfg.RangeCode[6][c] = c < 4 ? 82 : 83;
    cfg.Pi_LPFMode[6] = 0x30;                 // low-pass filter on channels 4 and 5
    cfg.Pi_EdgeTrig[6] = 1 * 1024 + 2 * 4096; // channel 5 falling, channel 6 both edges
    cfg.PI_Impendance[6] = 1 * 256;           // channel 4 at 200 ohm
    cfg.PI_FilterInterval[6] = 100;

    placeModule(cfg, 7, QStringLiteral("Q-5121T"));
    cfg.Version[7] = 104;
    // Channels 0 to 7 use code 98, cyclic 4, and duty 1, 2, 3 repeating (1 + c % 3), with fault
    // mode 0 on even and 2 on odd channels. Channels 8 to 11 use code 97 with offsets 0, 5, 10 and
    // 15. Channels 12 to 15 use code 96 with PWM counts 2 to 5 (c - 10).
    for (int c = 0; c < 16; ++c) {
        if (c < 8)
            setPulseOutputChannel(cfg, 7, c, 98, 4, 1 + c % 3, 0, 0, c % 2 == 0 ? 0 : 2);
        else if (c < 12)
            setPulseOutputChannel(cfg, 7, c, 97, 2, 1, 5 * (c - 8), 0, 0);
        else
            setPulseOutputChannel(cfg, 7, c, 96, 10, 5, 0, static_cast<int16_t>(c - 10), 2);
    }
    return station;
}

// A duplex pair of Q-5330A in slots 0 and 1, a DO module and an AO module.
Station smallStation()
{
    Station station = resetStation();
    NodeConfig &cfg = station.ConfigReal;
    setController(cfg, 200, false);

    // Slots 0 and 1 get the same model, version and channel setup, and both have RedundancyToSlot
    // set to 1. Channels 0 to 5 use code 7 and channels 6 and 7 use code 8.
    for (int s = 0; s < 2; ++s) {
        placeModule(cfg, s, QStringLiteral("Q-5330A"));
        cfg.Version[s] = 118;
        cfg.RedundancyToSlot[s] = 1;
        for (int c = 0; c < 8; ++c)
            setInputChannel(cfg, s, c, c < 6 ? 7 : 8, false);
    }

    placeModule(cfg, 2, QStringLiteral("Q-5121"));
    cfg.Version[2] = 102;
    cfg.RangeCode[2][0] = 64;
    cfg.DO_SafeValue_Low[2] = 0x0001;
    cfg.SafeValueMode[2][0] = 2;

    placeModule(cfg, 3, QStringLiteral("Q-5420A"));
    cfg.Version[3] = 125;
    cfg.CHBreakLineMode[3] = 0xFF;
    // All eight outputs share code 50, power-on 0.0 with mode 0, and safe 0.0 with mode 2.
    for (int c = 0; c < 8; ++c)
        setAnalogOutputChannel(cfg, 3, c, 50, 0.0, 0, 0.0, 2);
    return station;
}

// Both HART-capable modules beside other classes: a Q-5330AH on 4-20 mA
// loops in slot 0, a DI module, a Q-5420AH in slot 2, a DO module and a
// thermocouple module; slots 5 to 7 are empty.
Station hartStation()
{
    Station station = resetStation();
    NodeConfig &cfg = station.ConfigReal;
    setController(cfg, 300, false);

    placeModule(cfg, 0, QStringLiteral("Q-5330AH"));
    cfg.Version[0] = 121;
    for (int c = 0; c < 8; ++c)
        setInputChannel(cfg, 0, c, 7, false);

    placeModule(cfg, 1, QStringLiteral("Q-5120"));
    cfg.Version[1] = 101;
    cfg.RangeCode[1][0] = 64;

    placeModule(cfg, 2, QStringLiteral("Q-5420AH"));
    cfg.Version[2] = 131;
    cfg.CHBreakLineMode[2] = 0xFF;
    for (int c = 0; c < 8; ++c)
        setAnalogOutputChannel(cfg, 2, c, 49, 4.0, 1, 4.0, 1);

    placeModule(cfg, 3, QStringLiteral("Q-5121"));
    cfg.Version[3] = 102;
    cfg.RangeCode[3][0] = 64;

    placeModule(cfg, 4, QStringLiteral("Q-5350"));
    cfg.Version[4] = 110;
    cfg.CJCSetting[4] = 1;
    for (int c = 0; c < 8; ++c)
        setInputChannel(cfg, 4, c, 14, true);
    return station;
}

// Gives a distinct 16-bit value per field number, slot and channel. Channel 0 gets the type's
// minimum for even field numbers and its maximum for odd ones. Any other channel gets -15000 +
// 1000*field + 40*slot + channel, e.g. field 3, slot 2, channel 5 gives -15000 + 3000 + 80 + 5 =
// -11915.
int16_t channelValue(int field, int s, int c)
{
    if (c == 0)
        return field % 2 == 0 ? std::numeric_limits<int16_t>::min() : std::numeric_limits<int16_t>::max();
    return static_cast<int16_t>(-15000 + 1000 * field + 40 * s + c);
}

// The 32-bit form of channelValue. Field 1, slot 7, channel 3 gives -2000000000 + 100000000 + 7000
// + 3 = -1899992997.
int32_t wideValue(int field, int s, int c)
{
    if (c == 0)
        return field % 2 == 0 ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
    return -2000000000 + 100000000 * field + 1000 * s + c;
}

// Channel 0 gets 255; any other channel gets field*7 + slot*3 + channel, e.g. field 3, slot 7,
// channel 2 gives 44.
uint8_t modeValue(int field, int s, int c)
{
    return c == 0 ? 255 : static_cast<uint8_t>(field * 7 + s * 3 + c);
}

// Spreads codes over 0 to 255: slot 0, channel 0 gives 255, and slot 3, channel 1 gives (111 + 13
// + 255) % 256 = 123.
int16_t rangeCodeValue(int s, int c)
{
    return static_cast<int16_t>((s * 37 + c * 13 + 255) % 256);
}

} // namespace

// moduleGroup picks which one of the six channel-count arrays receives modelChannelCount(model). A
// model in group None still gets its names and flags but no channel count.
void placeModule(NodeConfig &config, int slot, const QString &model)
{
    config.Module[slot] = model;
    config.PredefinedModule[slot] = model;
    config.ModuleExist[slot] = kTrue;
    config.DownloadPending[slot] = kTrue;
    const int16_t count = modelChannelCount(model);
    switch (moduleGroup(model)) {
    case ModuleGroup::DI:
        config.DIChannel[slot] = count;
        break;
    case ModuleGroup::DO:
        config.DOChannel[slot] = count;
        break;
    case ModuleGroup::PO:
        config.POChannel[slot] = count;
        break;
    case ModuleGroup::AI:
        config.AIChannel[slot] = count;
        break;
    case ModuleGroup::AO:
        config.AOChannel[slot] = count;
        break;
    case ModuleGroup::PI:
        config.PIChannel[slot] = count;
        break;
    case ModuleGroup::None:
        break;
    }
}

std::vector<ExampleStation> exampleStations()
{
    // Each call builds the three stations anew and pairs each with the name of its file under
    // examples/.
    return {{"demo_station.ini", demoStation()},
            {"small_station.ini", smallStation()},
            {"hart_station.ini", hartStation()}};
}

Station roundTripStation()
{
    Station station = resetStation();
    NodeConfig &cfg = station.ConfigReal;
    cfg.ControllerSupported = kTrue;
    cfg.Controller = QStringLiteral("Ondrix-77");
    cfg.TotalSlot = 8;
    // Holds leading and trailing blanks and embedded double quotes. Like "'mcu one'" below, it is
    // a value whose blanks and quotes the reader would strip unless writing keeps them.
    cfg.IPAddress = QStringLiteral(" \"lab\" 10.0.0.7 ");
    cfg.MCUVersion = std::numeric_limits<int16_t>::max();
    cfg.MCULibVersion = std::numeric_limits<int16_t>::min();
    cfg.NetID = 247;
    // Position 2 of Power and MCU is an empty string.
    cfg.Power = {QStringLiteral("QPW-R7720"), QStringLiteral("power one"), QString()};
    cfg.MCU = {QStringLiteral("QCU-XTCP"), QStringLiteral("'mcu one'"), QString()};

    const char *models[8] = {"Q-5330A2", "Q-5350", "Q-5310", "Q-5420AU",
                             "Q-5120",   "Q-5121", "Q-5610", "Q-5121T"};
    // Slot 0's Version is -32768, the int16 minimum, and other slots get 100 + slot.
    // RedundancyToSlot alternates 0 and 1, and BreakLineFunc is 1 on slots 0, 3 and 6 and -7
    // elsewhere.
    for (int s = 0; s < 8; ++s) {
        placeModule(cfg, s, QString::fromLatin1(models[s]));
        cfg.Version[s] = static_cast<int16_t>(s == 0 ? -32768 : 100 + s);
        cfg.RedundancyToSlot[s] = static_cast<int16_t>(s % 2);
        cfg.BreakLineFunc[s] = static_cast<int16_t>(s % 3 == 0 ? 1 : -7);
    }

    // Analog, thermocouple and RTD inputs.
    cfg.AIDigitalFilterMode[0] = -5;
    cfg.CHBreakLineMode[1] = std::numeric_limits<int32_t>::min();
    cfg.CJCSetting[1] = 1;
    cfg.CJCValue[1] = -1234;
    cfg.CHBreakLineMode[2] = -1;
    cfg.AlarmMode[0] = 0x0005;
    cfg.AlarmMode[1] = 0xFFFF;
    cfg.AlarmMode[2] = -3;
    cfg.AIDigitalFilterMode[1] = 1;
    cfg.AIFilterAux[1] = -300;
    cfg.TransformerSetting[1] = 60;
    // Bounded by AIChannel, which placeModule set from each model, so only channels a module has
    // get values.
    for (int s = 0; s < 3; ++s)
        for (int c = 0; c < cfg.AIChannel[s]; ++c) {
            cfg.RangeCode[s][c] = rangeCodeValue(s, c);
            cfg.UserDefLRange[s][c] = channelValue(1, s, c);
            cfg.UserDefHRange[s][c] = channelValue(2, s, c);
            cfg.LowAlarmVal[s][c] = channelValue(3, s, c);
            cfg.HighAlarmVal[s][c] = channelValue(4, s, c);
        }

    // Analog output.
    cfg.AlarmMode[3] = std::numeric_limits<int32_t>::max();
    cfg.CHBreakLineMode[3] = 0x5A5A5A5A;
    for (int c = 0; c < cfg.AOChannel[3]; ++c) {
        cfg.RangeCode[3][c] = rangeCodeValue(3, c);
        cfg.PowerOnValue[3][c] = channelValue(5, 3, c);
        cfg.SafeValue[3][c] = channelValue(6, 3, c);
        cfg.UserDefLRange[3][c] = channelValue(7, 3, c);
        cfg.UserDefHRange[3][c] = channelValue(8, 3, c);
        cfg.LowAlarmVal[3][c] = channelValue(9, 3, c);
        cfg.HighAlarmVal[3][c] = channelValue(10, 3, c);
        cfg.PowerOnValueMode[3][c] = modeValue(1, 3, c);
        cfg.SafeValueMode[3][c] = modeValue(2, 3, c);
    }

    // Digital modules: the file always carries code 64 for them.
    cfg.RangeCode[4][0] = 64;
    cfg.RangeCode[5][0] = 64;
    cfg.DO_PowerONValue_Low[5] = std::numeric_limits<int32_t>::max();
    cfg.DO_PowerONValue_High[5] = -1;
    cfg.DO_SafeValue_Low[5] = 65535;
    cfg.DO_SafeValue_High[5] = std::numeric_limits<int32_t>::min();
    cfg.PowerOnValueMode[5][0] = 255;
    cfg.SafeValueMode[5][0] = 3;

    // Pulse input.
    cfg.Pi_LPFMode[6] = 255;
    cfg.Pi_FreqMode[6] = 7;
    cfg.Pi_EdgeTrig[6] = std::numeric_limits<int32_t>::min();
    // 4294967295 is 2^32 - 1.
    cfg.PI_Impendance[6] = 4294967295.0;
    cfg.PI_FilterInterval[6] = 0.1;
    for (int c = 0; c < cfg.PIChannel[6]; ++c)
        cfg.RangeCode[6][c] = rangeCodeValue(6, c);

    // Pulse output.
    for (int c = 0; c < cfg.POChannel[7]; ++c) {
        cfg.RangeCode[7][c] = rangeCodeValue(7, c);
        cfg.RefTime[7][c] = channelValue(11, 7, c);
        cfg.OffsetTime[7][c] = wideValue(1, 7, c);
        cfg.CyclicSteps[7][c] = channelValue(12, 7, c);
        cfg.DutySteps[7][c] = channelValue(13, 7, c);
        cfg.PWMCount[7][c] = channelValue(14, 7, c);
        cfg.SafeValueMode[7][c] = modeValue(3, 7, c);
    }
    return station;
}

} // namespace ondrix::test
