/*
 * Checks the simulator's command-line parser. It checks the defaults when no option is given, and
 * that each option lands in its field of SimulatorOptions or of its faults. It also checks that
 * bad values, unknown options and stray words make parsing fail with an error text. The local
 * parse helper puts a program name in front, so each test writes only the options themselves.
 */
#include "sim/simulator_options.h"

#include <gtest/gtest.h>

using namespace ondrix;

namespace
{

// parseSimulatorOptions takes the full argument list with the program name first, so this wrapper
// prepends "ondrix40-sim" before the test's options and passes options and error through
// unchanged.
bool parse(const QStringList &arguments, SimulatorOptions *options, QString *error)
{
    return parseSimulatorOptions(QStringList{QStringLiteral("ondrix40-sim")} + arguments, options, error);
}

TEST(SimulatorOptionsTest, DefaultsAreTheControllersOwn)
{
    SimulatorOptions options;
    QString error;
    // With no arguments the fields keep their defaults: loopback bind, port 502 for Modbus and
    // 10000 for commands, no name, live values moving, silentAddress -1 and no pinned inputs.
    ASSERT_TRUE(parse({}, &options, &error));
    EXPECT_EQ(options.bind, QHostAddress(QHostAddress::LocalHost));
    EXPECT_EQ(options.modbusPort, 502);
    EXPECT_EQ(options.commandPort, 10000);
    EXPECT_FALSE(options.name.has_value());
    EXPECT_FALSE(options.isStatic);
    EXPECT_EQ(options.faults.silentAddress, -1);
    EXPECT_TRUE(options.faults.pinnedInputs.isEmpty());
}

TEST(SimulatorOptionsTest, ReadsEveryOption)
{
    SimulatorOptions options;
    QString error;
    // Every option appears once here, except --pin-input, which is given twice to show that it
    // adds up; port 0 is accepted, and both forms of number are taken: decimal as in 33024 and
    // hexadecimal with 0x as in 0x8020.
    ASSERT_TRUE(parse({"--station",
                       "a.ini",
                       "--bind",
                       "127.0.0.2",
                       "--modbus-port",
                       "0",
                       "--command-port",
                       "0",
                       "--name",
                       "Other",
                       "--fw-version",
                       "199",
                       "--net-id",
                       "247",
                       "--static",
                       "--delay-ms",
                       "30",
                       "--split",
                       "3",
                       "--silent-address",
                       "0x8020",
                       "--error-address",
                       "33024",
                       "--wrong-unit",
                       "--refuse",
                       "getnetid",
                       "--drop-after",
                       "4",
                       "--pin-input",
                       "112=10001",
                       "--pin-input",
                       "0x21=-1",
                       "--wrong-tid",
                       "--short-address",
                       "0x8402",
                       "--split-command",
                       "2",
                       "--chatter",
                       "1000",
                       "--hart-delay-ms",
                       "5000",
                       "--predefined",
                       "3=Q-5420U"},
                      &options, &error))
        << error.toStdString();
    EXPECT_EQ(options.stationFile, QStringLiteral("a.ini"));
    EXPECT_EQ(options.bind, QHostAddress(QStringLiteral("127.0.0.2")));
    EXPECT_EQ(options.modbusPort, 0);
    EXPECT_EQ(options.commandPort, 0);
    // name is optional, so it is set only when --name is given and then compares equal to the
    // text.
    EXPECT_EQ(options.name, QStringLiteral("Other"));
    EXPECT_EQ(options.firmwareVersion, 199);
    EXPECT_EQ(options.netId, 247);
    EXPECT_TRUE(options.isStatic);
    EXPECT_EQ(options.faults.delayMs, 30);
    EXPECT_EQ(options.faults.splitBytes, 3);
    EXPECT_EQ(options.faults.silentAddress, 0x8020);
    // 33024 in decimal is 0x8100, so a decimal address lands as the same number as its hexadecimal
    // form.
    EXPECT_EQ(options.faults.errorAddress, 0x8100);
    EXPECT_TRUE(options.faults.wrongUnit);
    EXPECT_EQ(options.faults.refuseCommand, QStringLiteral("getnetid"));
    EXPECT_EQ(options.faults.dropAfter, 4);
    // Each --pin-input "channel=value" adds one entry to the same map; 0x21 is channel 33, and the
    // value may be negative.
    EXPECT_EQ(options.faults.pinnedInputs, (QMap<int, int16_t>{{112, 10001}, {33, -1}}));
    EXPECT_TRUE(options.faults.wrongTransaction);
    EXPECT_EQ(options.faults.shortAddress, 0x8402);
    EXPECT_EQ(options.faults.commandSplitBytes, 2);
    EXPECT_EQ(options.faults.chatterBytes, 1000);
    EXPECT_EQ(options.hartDelayMs, 5000);
    // --predefined "slot=model" fills a map from slot number to model name.
    EXPECT_EQ(options.predefinedModules, (QMap<int, QString>{{3, QStringLiteral("Q-5420U")}}));
}

TEST(SimulatorOptionsTest, RejectsBadArguments)
{
    // Each row must fail on its own: a port above 65535, net ids 0 and 248, zero split, chatter or
    // command split, negative delays, a bind address that is no address, an option missing its
    // value, an unknown option, a stray word, a malformed address, a pin channel of 128, a value
    // of 32768 beyond int16, pins and predefines without "=" or without a channel, slot 8, and the
    // unknown model Q-9999.
    const QStringList rows[] = {
        {"--modbus-port", "65536"},
        {"--net-id", "0"},
        {"--net-id", "248"},
        {"--split", "0"},
        {"--delay-ms", "-1"},
        {"--hart-delay-ms", "-1"},
        {"--bind", "nohost"},
        {"--station"},
        {"--colour", "red"},
        {"stray"},
        {"--silent-address", "0x1_0000"},
        {"--pin-input", "128=0"},
        {"--pin-input", "5"},
        {"--pin-input", "5=32768"},
        {"--pin-input", "=5"},
        {"--split-command", "0"},
        {"--chatter", "0"},
        {"--predefined", "8=Q-5420U"},
        {"--predefined", "3=Q-9999"},
        {"--predefined", "3"},
    };
    // Fresh options and error for each row, so nothing a failed row set can carry into the next
    // check; the row's words are printed if it parses.
    for (const QStringList &arguments : rows) {
        SimulatorOptions options;
        QString error;
        EXPECT_FALSE(parse(arguments, &options, &error)) << arguments.join(' ').toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
}

} // namespace
