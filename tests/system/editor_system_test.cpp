// `ondrix40-cli set` and `fields` against the simulator program.
#include "programs.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ondrix::systest
{
namespace
{

// A write to the controller's command block as the trace shows it: the
// registers after the command number and the slot.
struct CommandWrite {
    // Command number as the first register written after the header, for example 66 for the alarm
    // values and 16 for redundancy in the tests below.
    int command = 0;
    // Module slot as the second register; every test filters on it together with the command.
    int slot = 0;
    QList<int> registers; // the registers after command and slot, as signed 16-bit
};

// Parses the trace file into one CommandWrite per matching outgoing line and returns an empty list
// if the file cannot be opened, so a run that leaves no trace reads the same as one that wrote
// nothing.
QList<CommandWrite> commandWrites(const QString &tracePath)
{
    QFile file(tracePath);
    QList<CommandWrite> writes;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return writes;
    // Reads the whole trace at once and splits it into lines; each line is space-separated fields
    // and the hex bytes start at the fourth field.
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Keeps only lines whose second field is ">" and third is "502", which are the outgoing
        // frames this parser reads.
        if (parts.size() < 3 || parts[1] != QLatin1String(">") || parts[2] != QLatin1String("502"))
            continue;
        QList<int> bytes;
        for (const QString &hex : parts.mid(3))
            bytes << hex.toInt(nullptr, 16);
        // Function 16 to 0x8000.
        if (bytes.size() < 17 || bytes[7] != 0x10 || bytes[8] != 0x80 || bytes[9] != 0x00)
            continue;
        // The size check above needs 17 bytes: 13 bytes before the first register plus two
        // registers of two bytes, so command and slot are always present here.
        QList<int> registers;
        // Each register is two bytes with the high byte first, read as signed 16-bit; for example
        // 0xFF 0x38 becomes 0xFF38, which is -200. A trailing odd byte is dropped because i + 1
        // must still be in range.
        for (qsizetype i = 13; i + 1 < bytes.size(); i += 2)
            registers << int(int16_t(uint16_t(bytes[i] << 8 | bytes[i + 1])));
        // value() gives 0 for a missing index, and mid(2) keeps everything after command and slot,
        // which is what the tests index as registers.
        writes.append({registers.value(0), registers.value(1), registers.mid(2)});
    }
    return writes;
}

// Keeps the writes that have both this command and this slot, in trace order, so a size() of 1 in
// a test means the command went out exactly once.
QList<CommandWrite> writesOf(const QList<CommandWrite> &writes, int command, int slot)
{
    QList<CommandWrite> out;
    for (const CommandWrite &w : writes)
        if (w.command == command && w.slot == slot)
            out << w;
    return out;
}

// Returns an empty string when the file cannot be opened.
QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(file.readAll()) : QString();
}

// Returns false if the file cannot be opened for truncating or if write() reports -1.
bool writeText(const QString &path, const QString &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text) &&
           file.write(text.toUtf8()) >= 0;
}

// Each test gets its own temporary directory for station copies, the trace and uploaded INI files.
class EditorSystemTest : public ::testing::Test
{
protected:
    // Stops the test early if the temporary directory could not be created, since every path()
    // below lives in it.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const char *name) const { return dir.filePath(QLatin1String(name)); }
    // Every run through cli() traces to the same trace.txt, which is why later tests remove that
    // file before a second run whose writes they check.
    CliRun cli(const SimProcess &sim, const QStringList &command)
    {
        return runCli(sim.portOptions() + QStringList{"--trace", path("trace.txt")} + command);
    }

    QTemporaryDir dir;
};

// Sets one alarm, checks the raw value sent and the value the controller reports back on upload.
TEST_F(EditorSystemTest, AHighAlarmIsSentAsItsRawValueAndReadBack)
{
    SimProcess sim({"--station", exampleStation("demo_station.ini"), "--static"});
    ASSERT_TRUE(sim.ready()) << sim.readyLine().toStdString();
    // Slot 0 is a 16-channel Q-5330A2; channel 2 has the range 4~20 mA.
    const CliRun set = cli(sim, {"set", "0.high-alarm[2]=21.5"});
    ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();
    EXPECT_EQ(set.errLines().filter(QStringLiteral(" Set IOM 0 configuration ok!")).size(), 1);
    EXPECT_TRUE(set.errLines().contains(QStringLiteral("Write IOM 0 configuration OK!")));

    // This is the first traced run in the test, so the file holds only this set's writes.
    const QList<CommandWrite> writes = commandWrites(path("trace.txt"));
    for (const CommandWrite &w : writes)
        EXPECT_EQ(w.slot, 0) << "command " << w.command << " to another slot";
    const QList<CommandWrite> alarms = writesOf(writes, 66, 0);
    ASSERT_EQ(alarms.size(), 1);
    // Two leading registers, then a low/high pair for each of the 16 channels, so channel n's low
    // alarm is at 2 + 2n and its high alarm at 2 + 2n + 1.
    ASSERT_EQ(alarms[0].registers.size(), 2 + 2 * 16);
    EXPECT_EQ(alarms[0].registers[1], 16);
    // 10938 matches the scale used for the output below: -2500 + 21.5 / 24 × 15000 = 10937.5,
    // rounded up.
    EXPECT_EQ(alarms[0].registers[2 + 2 * 2 + 1], 10938);
    // -1250 is 2 mA on that same scale (-2500 + 2 / 24 × 15000), so only the edited high alarm
    // changed in the block.
    EXPECT_EQ(alarms[0].registers[2 + 2 * 2], -1250) << "the low alarm as it was";

    // Upload runs without --trace; it reads the simulator's stored configuration into after.ini.
    const CliRun upload = runCli(sim.portOptions() + QStringList{"upload", "-o", path("after.ini")});
    ASSERT_EQ(upload.exitCode, 0) << upload.err.toStdString();
    EXPECT_EQ(readIni(path("after.ini")).value("Node0_Slot0").value("HighAlarmVal_2"),
              QStringLiteral("10938"));
}

// Both slots start as standalone modules, and slot 1's own high alarm of 5000 must be replaced by
// slot 0's value.
TEST_F(EditorSystemTest, ADuplexPairSetOnTheCommonPageCopiesTheEvenSlot)
{
    // Slots 0 and 1 hold Q-5330A modules, each working alone, slot 1 with
    // alarms of its own.
    QString station = readText(exampleStation("small_station.ini"));
    // "0" in RedundancyToSlot is the standalone state that this test starts from; after the set
    // the same key reads "1".
    for (const char *slot : {"Node0_Slot0", "Node0_Slot1"})
        ASSERT_TRUE(
            setIniKey(station, QLatin1String(slot), QStringLiteral("RedundancyToSlot"), QStringLiteral("0")));
    ASSERT_TRUE(setIniKey(station, QStringLiteral("Node0_Slot1"), QStringLiteral("HighAlarmVal_0"),
                          QStringLiteral("5000")));
    ASSERT_TRUE(writeText(path("pair.ini"), station));
    SimProcess sim({"--station", path("pair.ini"), "--static"});
    ASSERT_TRUE(sim.ready()) << sim.readyLine().toStdString();

    // With -o the set writes the edited station to after.ini itself, so no upload is needed to
    // check the INI keys.
    const CliRun set = cli(sim, {"set", "-o", path("after.ini"), "1.redundancy=Duplex"});
    ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();
    const QList<CommandWrite> writes = commandWrites(path("trace.txt"));
    for (int slot : {0, 1}) {
        SCOPED_TRACE(slot);
        // Each slot of the pair gets exactly one command-16 write whose only register after
        // command and slot is 1.
        const QList<CommandWrite> duplex = writesOf(writes, 16, slot);
        ASSERT_EQ(duplex.size(), 1);
        EXPECT_EQ(duplex[0].registers, QList<int>{1});
    }
    const QList<CommandWrite> partnerAlarms = writesOf(writes, 66, 1);
    ASSERT_EQ(partnerAlarms.size(), 1);
    // value(3) is channel 0's high alarm (index 2 + 2 × 0 + 1): slot 1 now carries 11250 from slot
    // 0 rather than its own 5000.
    EXPECT_EQ(partnerAlarms[0].registers.value(3), 11250) << "slot 0's high alarm of channel 0";

    const IniSections after = readIni(path("after.ini"));
    EXPECT_EQ(after.value("Node0_Slot0").value("RedundancyToSlot"), QStringLiteral("1"));
    EXPECT_EQ(after.value("Node0_Slot1").value("RedundancyToSlot"), QStringLiteral("1"));
    EXPECT_EQ(after.value("Node0_Slot1").value("HighAlarmVal_0"), QStringLiteral("11250"));
}

// Every assignment here repeats a value the station already holds, so the set finishes without a
// single command write.
TEST_F(EditorSystemTest, AnUneditedSetSendsNothing)
{
    SimProcess sim({"--station", exampleStation("demo_station.ini"), "--static"});
    ASSERT_TRUE(sim.ready()) << sim.readyLine().toStdString();
    const CliRun set = cli(sim, {"set", "0.high-alarm[0]=22.0", "0.low-alarm[1]=2", "0.alarm-mode[3]=Disable",
                                 "0.high-alarm[9]=10", "2.break-line=OFF"});
    ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();
    EXPECT_TRUE(set.errLines().contains(QStringLiteral("Download data to Ondrix-40 finished.")));
    // Empty covers both a missing trace file and one with no matching frames.
    EXPECT_TRUE(commandWrites(path("trace.txt")).isEmpty());
}

// One refused set: a label for SCOPED_TRACE, the example station, the assignments and a text the
// error output must contain.
struct RefusalCase {
    const char *name;
    const char *station;
    QStringList assignments;
    const char *message;
};

// Each case is refused after parsing, exits with code 1 and must leave no command writes, even
// when an earlier assignment in the same run was valid.
TEST_F(EditorSystemTest, ARefusedValueExitsWithOneAndSendsNothing)
{
    const RefusalCase cases[] = {
        {"outside the alarm range",
         "demo_station.ini",
         {"0.high-alarm[2]=23"},
         "ondrix40-cli: 0.high-alarm[2]=23: IOM 0 Alarm Val. Range: 2mA ~ 22mA"},
        {"a later value refused",
         "demo_station.ini",
         {"0.high-alarm[2]=21", "0.low-alarm[2]=22"},
         "The low alarm value must be small than the high alarm value."},
        {"a digital input module",
         "demo_station.ini",
         {"4.high-alarm[0]=3"},
         "ondrix40-cli: 4.high-alarm[0]=3: slot 4 (Q-5120) has no configuration page"},
        {"a partner slot",
         "small_station.ini",
         {"1.high-alarm[0]=3"},
         "slot 1 is the duplex partner of slot 0; its page is read-only"},
        {"a pair of different modules",
         "demo_station.ini",
         {"2.redundancy=Duplex"},
         "Duplex IOM2 & IOM3 not match!!!"},
    };
    // Each case starts its own simulator from its station, so no case sees another case's edits.
    for (const RefusalCase &c : cases) {
        SCOPED_TRACE(c.name);
        SimProcess sim({"--station", exampleStation(c.station), "--static"});
        ASSERT_TRUE(sim.ready()) << sim.readyLine().toStdString();
        // Removing the trace first keeps an earlier case's writes from being parsed as this one's.
        QFile::remove(path("trace.txt"));
        const CliRun run = cli(sim, QStringList{"set"} + c.assignments);
        EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QLatin1String(c.message))) << run.err.toStdString();
        EXPECT_TRUE(commandWrites(path("trace.txt")).isEmpty());
    }
}

// Changing one channel's sensor type also rewrites its scale and alarm limits to the new sensor's
// span.
TEST_F(EditorSystemTest, ASensorRangeIsSentWithItsRescaledLimitsAndReadBack)
{
    SimProcess sim({"--station", exampleStation("demo_station.ini"), "--static"});
    ASSERT_TRUE(sim.ready()) << sim.readyLine().toStdString();
    // Slot 1 is an 8-channel Q-5350, every channel J-type (code 14).
    const CliRun set = cli(sim, {"set", "1.range[1]=K-type (-270.0 ~ +1372.0 C)"});
    ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();
    const QList<CommandWrite> writes = commandWrites(path("trace.txt"));
    const QList<CommandWrite> ranges = writesOf(writes, 64, 1);
    ASSERT_EQ(ranges.size(), 1);
    // Two leading registers, then one range code per channel of the 8-channel module.
    ASSERT_EQ(ranges[0].registers.size(), 2 + 8);
    EXPECT_EQ(ranges[0].registers[2 + 1], 15);
    EXPECT_EQ(ranges[0].registers[2 + 0], 14) << "the other channels keep J-type";
    const QList<CommandWrite> scales = writesOf(writes, 65, 1);
    ASSERT_EQ(scales.size(), 1);
    // K-type's nominal span is its whole raw span: -270 C is -6448, 1372 C
    // is 32767.
    const int scaleLow = scales[0].registers[2 + 2 * 1];
    // Channel 1's scale sits at 2 + 2 × 1 for low and 2 + 2 × 1 + 1 for high, the same pair layout
    // as the alarms.
    const int scaleHigh = scales[0].registers[2 + 2 * 1 + 1];
    EXPECT_EQ(scaleLow, -6448);
    EXPECT_EQ(scaleHigh, 32767);
    EXPECT_EQ(scales[0].registers[2 + 0], -5734) << "channel 0 as it was";
    const QList<CommandWrite> alarms = writesOf(writes, 66, 1);
    ASSERT_EQ(alarms.size(), 1);
    // The alarm limits of channel 1 are reset to the new scale, -6448 and 32767.
    EXPECT_EQ(alarms[0].registers.mid(2 + 2 * 1, 2), (QList<int>{-6448, 32767}));

    const CliRun upload = runCli(sim.portOptions() + QStringList{"upload", "-o", path("after.ini")});
    ASSERT_EQ(upload.exitCode, 0) << upload.err.toStdString();
    const auto slot = readIni(path("after.ini")).value("Node0_Slot1");
    // The uploaded INI stores the same raw scale the set sent.
    EXPECT_EQ(slot.value("UserDefLRange_1"), QString::number(scaleLow));
    EXPECT_EQ(slot.value("UserDefHRange_1"), QString::number(scaleHigh));
}

// The range change is valid but the high scale of 2000 lies above K-type's 1372 C, so the whole
// set fails.
TEST_F(EditorSystemTest, AScaleBeyondTheSensorRangeIsRefusedAndNothingIsSent)
{
    SimProcess sim({"--station", exampleStation("demo_station.ini"), "--static"});
    ASSERT_TRUE(sim.ready()) << sim.readyLine().toStdString();
    const CliRun set = cli(sim, {"set", "1.range[1]=K-type (-270.0 ~ +1372.0 C)", "1.scale-high[1]=2000"});
    // Only a non-zero exit is required here, unlike the refusal cases that require exactly 1.
    EXPECT_NE(set.exitCode, 0) << set.err.toStdString();
    for (const CommandWrite &w : commandWrites(path("trace.txt")))
        EXPECT_NE(w.command, 65) << "a scale was sent";
}

// A preset power-on value is sent as raw on the output module's current scale and reported back
// unchanged.
TEST_F(EditorSystemTest, AnOutputPowerOnValueIsSentAndReadBack)
{
    SimProcess sim({"--station", exampleStation("demo_station.ini"), "--static"});
    ASSERT_TRUE(sim.ready()) << sim.readyLine().toStdString();
    // Slot 3 is an 8-channel Q-5420AU at +4.0 To +20.0 mA.
    const CliRun set = cli(sim, {"set", "3.power-on-mode[0]=Preset", "3.power-on-value[0]=20"});
    ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();
    const QList<CommandWrite> writes = commandWrites(path("trace.txt"));
    const QList<CommandWrite> powerOn = writesOf(writes, 48, 3);
    ASSERT_EQ(powerOn.size(), 1);
    // 20 mA on a 0..24 mA full scale of raw -2500..12500.
    const int raw = powerOn[0].registers[2 + 0];
    EXPECT_EQ(raw, 10000);
    const QList<CommandWrite> modes = writesOf(writes, 50, 3);
    ASSERT_EQ(modes.size(), 1);
    // The power-on mode sits in the high byte of the channel's register; 1 there means Preset.
    EXPECT_EQ(modes[0].registers[2 + 0] >> 8, 1) << "power-on mode Preset";
    // This module's Download includes a range command even though no range was edited.
    EXPECT_EQ(writesOf(writes, 64, 3).size(), 1) << "the Q-5420AU gets its ranges";

    const CliRun upload = runCli(sim.portOptions() + QStringList{"upload", "-o", path("after.ini")});
    ASSERT_EQ(upload.exitCode, 0) << upload.err.toStdString();
    EXPECT_EQ(readIni(path("after.ini")).value("Node0_Slot3").value("PowerOnValue_0"), QString::number(raw));
}

// fields needs no port options and no simulator, and set rejects an unknown field name with exit
// code 1.
TEST_F(EditorSystemTest, FieldsListsEveryPageWithoutAController)
{
    const CliRun run = runCli({"fields"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    for (const char *text :
         {"fmeCAIConf", "high-alarm[CH]", "alarm-mode[CH]", "fmeIOMPoolConf", "redundancy", "break-line"})
        EXPECT_TRUE(run.out.contains(QLatin1String(text))) << text;
    const CliRun unknown = runCli({"set", "0.no-such-field=1"});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_TRUE(unknown.err.contains(QStringLiteral("no page has a field no-such-field")))
        << unknown.err.toStdString();
}

// Channels 0, 15, 16 and 31 each set the lowest and highest bit of one 16-bit half, so every half
// becomes 0x8001.
TEST_F(EditorSystemTest, DoChannelsAtBothWordEndsPackIntoBothHalves)
{
    // Slot 5 is a 32-channel Q-5121; its patterns start empty.
    QString station = readText(exampleStation("demo_station.ini"));
    // Clearing both pattern halves of both patterns makes the expected words depend only on the
    // four channels set below.
    for (const char *key :
         {"DO_PowerONValue_Low", "DO_PowerONValue_High", "DO_SafeValue_Low", "DO_SafeValue_High"})
        ASSERT_TRUE(
            setIniKey(station, QStringLiteral("Node0_Slot5"), QLatin1String(key), QStringLiteral("0")));
    ASSERT_TRUE(writeText(path("do.ini"), station));
    SimProcess sim({"--station", path("do.ini"), "--static"});
    ASSERT_TRUE(sim.ready()) << sim.readyLine().toStdString();
    // Presetting both modes lets the power-on and safe patterns be sent.
    const CliRun set = cli(sim, {"set", "5.power-on-mode=Preset", "5.power-on[0]=on", "5.power-on[15]=on",
                                 "5.power-on[16]=on", "5.power-on[31]=on", "5.fault-mode=Preset",
                                 "5.safe[0]=on", "5.safe[15]=on", "5.safe[16]=on", "5.safe[31]=on"});
    ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();
    EXPECT_EQ(set.errLines().filter(QStringLiteral(" Set DO IOM 5 configuration ok!")).size(), 1);
    const QList<CommandWrite> patterns = writesOf(commandWrites(path("trace.txt")), 32, 5);
    ASSERT_EQ(patterns.size(), 1);
    // High and low word of the power-on pattern, then of the safe pattern.
    const int packed = int(int16_t(0x8001));
    EXPECT_EQ(patterns[0].registers, (QList<int>{packed, packed, packed, packed}));
    const QList<CommandWrite> modes = writesOf(commandWrites(path("trace.txt")), 33, 5);
    ASSERT_EQ(modes.size(), 1);
    // Both modes are Preset, which puts 1 in each byte of the mode register.
    EXPECT_EQ(modes[0].registers, QList<int>{0x0101});
}

// The module swap keeps the ranges but removes the range command, so a range edit is refused while
// a power-on edit still downloads.
TEST_F(EditorSystemTest, AnOutputWithoutRangeChoiceSendsNoRangeCommand)
{
    // Slot 3 holds a Q-5420A instead of the Q-5420AU: same ranges, but its
    // Download carries neither range codes nor break-line bits.
    QString station = readText(exampleStation("demo_station.ini"));
    ASSERT_TRUE(setIniKey(station, QStringLiteral("Node0_Slot3"), QStringLiteral("Module"),
                          QStringLiteral("Q-5420A")));
    ASSERT_TRUE(writeText(path("ao.ini"), station));
    SimProcess sim({"--station", path("ao.ini"), "--static"});
    ASSERT_TRUE(sim.ready()) << sim.readyLine().toStdString();

    // Refused before anything is sent, so the trace below holds no command writes.
    const CliRun refused = cli(sim, {"set", "3.range[0]=+0.0 To +10.0 V"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("range cannot be changed on this page")))
        << refused.err.toStdString();
    EXPECT_TRUE(commandWrites(path("trace.txt")).isEmpty());

    const CliRun set = cli(sim, {"set", "3.power-on-mode[0]=Preset", "3.power-on-value[0]=20"});
    ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();
    const QList<CommandWrite> writes = commandWrites(path("trace.txt"));
    QList<int> sent;
    for (const CommandWrite &w : writes)
        if (w.slot == 3)
            sent << w.command;
    // The exact order of slot-3 commands in the download, with no 64 (ranges) and one command 1 at
    // each end.
    EXPECT_EQ(sent, (QList<int>{1, 16, 17, 66, 67, 48, 49, 50, 1}));
    const QList<CommandWrite> powerOn = writesOf(writes, 48, 3);
    ASSERT_EQ(powerOn.size(), 1);
    // Register 0 is 0, register 1 the channel count 8, then channel 0's raw 10000.
    EXPECT_EQ(powerOn[0].registers.mid(0, 3), (QList<int>{0, 8, 10000}));

    const CliRun upload = runCli(sim.portOptions() + QStringList{"upload", "-o", path("after.ini")});
    ASSERT_EQ(upload.exitCode, 0) << upload.err.toStdString();
    EXPECT_EQ(readIni(path("after.ini")).value("Node0_Slot3").value("PowerOnValue_0"),
              QStringLiteral("10000"));
}

// Making all eight channels Up Counter on both edges replaces every mode and fills the edge word,
// while filter, interval and impedance keep their values.
TEST_F(EditorSystemTest, PulseInputsAllOnBothEdgesFillTheWholeEdgeWord)
{
    SimProcess sim({"--station", exampleStation("demo_station.ini"), "--static"});
    ASSERT_TRUE(sim.ready()) << sim.readyLine().toStdString();
    // Slot 6 is a Q-5610: channels 0..3 count frequency, 4..7 up; filter
    // word 0x30, interval 100, impedance 256.
    QStringList assignments{"set"};
    // Each channel gets both assignments, 16 in all after "set".
    for (int ch = 0; ch < 8; ++ch)
        assignments << QStringLiteral("6.input-mode[%1]=Up Counter").arg(ch)
                    << QStringLiteral("6.edge-trigger[%1]=Dual").arg(ch);
    const CliRun set = cli(sim, assignments);
    ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();
    EXPECT_EQ(set.errLines().filter(QStringLiteral(" Set PI IOM 6 configuration ok!")).size(), 1);
    const QList<CommandWrite> writes = commandWrites(path("trace.txt"));
    const QList<CommandWrite> modes = writesOf(writes, 64, 6);
    ASSERT_EQ(modes.size(), 1);
    // Two leading registers, then one mode word per channel, all the same after the change.
    EXPECT_EQ(modes[0].registers, (QList<int>{0, 8, 83, 83, 83, 83, 83, 83, 83, 83}));
    const QList<CommandWrite> filter = writesOf(writes, 98, 6);
    ASSERT_EQ(filter.size(), 1);
    // 0xAAAA is read back signed from the trace; the upload below stores it unsigned as 43690.
    EXPECT_EQ(filter[0].registers, (QList<int>{0x30, 0, int(int16_t(0xAAAA))}));
    EXPECT_EQ(writesOf(writes, 97, 6).value(0).registers, (QList<int>{0, 100}));
    EXPECT_EQ(writesOf(writes, 99, 6).value(0).registers, (QList<int>{0, 256}));

    const CliRun upload = runCli(sim.portOptions() + QStringList{"upload", "-o", path("after.ini")});
    ASSERT_EQ(upload.exitCode, 0) << upload.err.toStdString();
    EXPECT_EQ(readIni(path("after.ini")).value("Node0_Slot6").value("Pi_EdgeTrig"), QStringLiteral("43690"));
    // The page shows "Dual" again after the Upload: the same choice sends
    // nothing.
    QFile::remove(path("trace.txt"));
    // The repeated choices match what the upload reported, so nothing is sent.
    const CliRun again = cli(sim, {"set", "6.edge-trigger[7]=Dual", "6.edge-trigger[0]=Dual"});
    ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_TRUE(commandWrites(path("trace.txt")).isEmpty());
}

// Values above 32767 travel as their 16-bit pattern and come back as the same unsigned number.
TEST_F(EditorSystemTest, PulseOutputOffsetAndCounterAbove32767SurviveDownloadAndUpload)
{
    SimProcess sim({"--station", exampleStation("demo_station.ini"), "--static"});
    ASSERT_TRUE(sim.ready()) << sim.readyLine().toStdString();
    // Slot 7 is a 16-channel Q-5121T, every channel PWM with offset and
    // counter 0.
    const CliRun set = cli(sim, {"set", "7.offset[0]=40000", "7.counter[1]=40000", "7.basetime[2]=20.5"});
    ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();
    const QList<CommandWrite> writes = commandWrites(path("trace.txt"));
    const QList<CommandWrite> offsets = writesOf(writes, 113, 7);
    ASSERT_EQ(offsets.size(), 1);
    ASSERT_EQ(offsets[0].registers.size(), 2 + 2 * 16);
    // 40000 as a 16-bit pattern read signed, which is -25536.
    const int sent40000 = int(int16_t(uint16_t(40000)));
    // Offset and counter alternate per channel: channel 0 offset 40000 and counter 0, then channel
    // 1 offset 0 and counter 40000.
    EXPECT_EQ(offsets[0].registers.mid(0, 6), (QList<int>{0, 16, sent40000, 0, 0, sent40000}));
    const QList<CommandWrite> timeBases = writesOf(writes, 112, 7);
    ASSERT_EQ(timeBases.size(), 1);
    // 20.5 goes out as the whole number 20 in channel 2's entry at index 2 + 2.
    EXPECT_EQ(timeBases[0].registers.value(2 + 2), 20) << "20.5 ms rounds to the even 20";

    const CliRun upload = runCli(sim.portOptions() + QStringList{"upload", "-o", path("after.ini")});
    ASSERT_EQ(upload.exitCode, 0) << upload.err.toStdString();
    // The INI shows 40000 rather than the signed pattern seen in the trace.
    EXPECT_EQ(readIni(path("after.ini")).value("Node0_Slot7").value("OffsetTime_0"), QStringLiteral("40000"));
    // After the Upload the page shows both as 40000: setting them again sends
    // nothing.
    QFile::remove(path("trace.txt"));
    // After the upload these values equal the stored ones, so this run must produce no command
    // writes.
    const CliRun again = cli(sim, {"set", "7.offset[0]=40000", "7.counter[1]=40000"});
    ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_TRUE(commandWrites(path("trace.txt")).isEmpty());
}

} // namespace
} // namespace ondrix::systest
