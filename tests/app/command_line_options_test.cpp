/*
 * Checks parseCommandLine: each step option switches on the steps it needs before it, the trend
 * options parse into channels, ticks and a file, and malformed, missing or out-of-range arguments
 * return a non-empty error.
 */
#include "app/command_line_options.h"

#include <gtest/gtest.h>

using namespace ondrix;

TEST(CommandLineOptions, StepsImplyTheStepsBeforeThem)
{
    const ParsedCommandLine monitor = parseCommandLine({"--monitor", "--screenshot", "out.png"});
    ASSERT_TRUE(monitor.error.isEmpty());
    EXPECT_TRUE(monitor.options.connect && monitor.options.upload && monitor.options.monitor);
    EXPECT_EQ(monitor.options.screenshot, "out.png");
    // Without --screenshot-delay the delay is 3000 ms.
    EXPECT_EQ(monitor.options.screenshotDelayMs, 3000);

    const ParsedCommandLine upload =
        parseCommandLine({"--upload", "--page", "EventLog", "--host", " 10.0.0.2 "});
    ASSERT_TRUE(upload.error.isEmpty());
    EXPECT_TRUE(upload.options.connect && upload.options.upload);
    EXPECT_FALSE(upload.options.monitor);
    EXPECT_EQ(upload.options.page, "EventLog");
    // The host value is trimmed of its surrounding spaces.
    EXPECT_EQ(upload.options.host, "10.0.0.2");

    // --slot alone also implies connect and upload; 7 is accepted here while 8 is refused further
    // down.
    const ParsedCommandLine slot = parseCommandLine({"--slot", "7", "--tab", "1"});
    ASSERT_TRUE(slot.error.isEmpty());
    EXPECT_TRUE(slot.options.connect && slot.options.upload);
    EXPECT_EQ(slot.options.slot, 7);
    EXPECT_EQ(slot.options.tab, 1);
    EXPECT_EQ(parseCommandLine({"--mcu", "1"}).options.mcu, 1);
    EXPECT_EQ(parseCommandLine({"--slot", "1", "--sub-page", "mode"}).options.subPage, "mode");

    const ParsedCommandLine review =
        parseCommandLine({"--review-set", "0.high-alarm[2]=21.5", "--review-set", "3.break-line=ON"});
    ASSERT_TRUE(review.error.isEmpty());
    // --review-set implies --review as well, and repeated values are kept in the order given.
    EXPECT_TRUE(review.options.connect && review.options.upload && review.options.review);
    EXPECT_EQ(review.options.reviewSet, (QStringList{"0.high-alarm[2]=21.5", "3.break-line=ON"}));
    EXPECT_TRUE(parseCommandLine({"--review"}).options.review);
    EXPECT_FALSE(upload.options.review);

    const ParsedCommandLine disconnect = parseCommandLine({"--disconnect-after-set", "0.high-alarm[2]=21.5"});
    ASSERT_TRUE(disconnect.error.isEmpty());
    EXPECT_TRUE(disconnect.options.connect && disconnect.options.upload);
    // Unlike --review-set, this option does not imply --review.
    EXPECT_FALSE(disconnect.options.review);
    EXPECT_EQ(disconnect.options.disconnectAfterSet, QStringList{"0.high-alarm[2]=21.5"});
    EXPECT_FALSE(parseCommandLine({"--disconnect-after-set", ""}).error.isEmpty());

    const ParsedCommandLine ports = parseCommandLine({"--modbus-port", "1502", "--command-port", "65535"});
    // Port edges: 1502 and 65535 pass, while 0 and 65536 are refused in the bad-argument test.
    EXPECT_EQ(ports.options.modbusPort, 1502);
    EXPECT_EQ(ports.options.commandPort, 65535);

    // The traffic window opens after whatever steps were asked for, none by itself.
    const ParsedCommandLine traffic = parseCommandLine({"--traffic"});
    ASSERT_TRUE(traffic.error.isEmpty());
    EXPECT_TRUE(traffic.options.traffic);
    EXPECT_FALSE(traffic.options.connect);
    // --traffic does not clear monitor when both are given.
    EXPECT_TRUE(parseCommandLine({"--monitor", "--traffic"}).options.monitor);
}

TEST(CommandLineOptions, TrendChannelsTicksAndFile)
{
    // The channel kind is case-insensitive and comes back upper-case, and spaces after a comma are
    // ignored: "ai:8" becomes {"AI", 8}.
    const ParsedCommandLine trend =
        parseCommandLine({"--trend", "AI:0, ai:8,DO:160", "--trend-ticks", "12", "--trend-csv", "t.csv"});
    ASSERT_TRUE(trend.error.isEmpty()) << trend.error.toStdString();
    EXPECT_TRUE(trend.options.connect && trend.options.upload);
    const QList<TrendChannelOption> expected = {{"AI", 0}, {"AI", 8}, {"DO", 160}};
    EXPECT_EQ(trend.options.trend, expected);
    EXPECT_EQ(trend.options.trendTicks, 12);
    EXPECT_EQ(trend.options.trendCsv, "t.csv");
    // Five ticks when --trend-ticks is absent.
    EXPECT_EQ(parseCommandLine({"--monitor"}).options.trendTicks, 5);
}

TEST(CommandLineOptions, BadArgumentsAreRefusedWithAReason)
{
    // Every list must come back with an error: an option missing its value, a value out of range
    // (slot 8, mcu 2, tab 2, trend-ticks 601, AI:128, DO:256), an unknown option or page, a
    // sub-page in the wrong case, or a channel without a colon or a number.
    const QStringList bad[] = {
        {"--modbus-port", "0"},
        {"--command-port", "65536"},
        {"--modbus-port"},
        {"--page", "Summary"},
        {"--screenshot"},
        {"--screenshot-delay", "-1"},
        {"--screenshot-delay", "x"},
        {"--host", ""},
        {"--frobnicate"},
        {"--slot", "8"},
        {"--slot"},
        {"--mcu", "2"},
        {"--tab", "2"},
        {"--sub-page"},
        {"--sub-page", "Mode"},
        {"--trend"},
        {"--trend", ""},
        {"--trend", "PI:128"},
        {"--trend", "AI:128"},
        {"--trend", "DO:256"},
        {"--trend", "AI0"},
        {"--trend", "AI:x"},
        {"--trend-ticks", "601"},
        {"--trend-csv"},
        {"--review-set"},
        {"--review-set", ""},
    };
    // The failing arguments are printed with the failure.
    for (const QStringList &arguments : bad)
        EXPECT_FALSE(parseCommandLine(arguments).error.isEmpty()) << arguments.join(' ').toStdString();
}
