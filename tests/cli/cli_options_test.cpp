/*
 * Tests the command-line layer: parseCliArguments turns an argument list into either filled
 * CliOptions or an error text, never both, and cliUsageText plus each command's helpText give the
 * usage shown to a person. The option tests read the parsed fields one command at a time, and a
 * table of argument lists checks that each one is refused with a message. The last two tests write
 * through a StderrReportSink and a StderrPrompter that share one QTextStream. This shows how
 * status texts, log rows and message boxes interleave on the console, and that control characters
 * in them are printed as hex.
 */
#include "cli/cli_options.h"
#include "cli/stderr_prompter.h"
#include "cli/stderr_report_sink.h"

#include <gtest/gtest.h>

namespace ondrix
{
namespace
{

// Expects the parse to succeed and prints the parser's error text when it does not, so a failing
// case names its reason.
CliOptions parsed(const QStringList &args)
{
    const CliParseResult r = parseCliArguments(args);
    EXPECT_TRUE(r.options.has_value()) << r.error.toStdString();
    // Falls back to a default CliOptions, so a failed parse lets the test go on instead of
    // throwing from value().
    return r.options.value_or(CliOptions{});
}

TEST(CliOptions, ConnectionOptionsAndDefaults)
{
    const CliOptions defaults = parsed({"info"});
    EXPECT_EQ(defaults.command, CliCommand::Info);
    EXPECT_EQ(defaults.host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(defaults.modbusPort, 502);
    EXPECT_EQ(defaults.commandPort, 10000);
    EXPECT_TRUE(defaults.traceFile.isEmpty());

    // Global options come before the command, and a port may be written in 0x hex: 0x2711 is
    // 10001.
    const CliOptions o = parsed({"--host", "127.0.0.2", "--modbus-port", "1502", "--command-port", "0x2711",
                                 "--trace", "t.txt", "info"});
    EXPECT_EQ(o.host, QStringLiteral("127.0.0.2"));
    EXPECT_EQ(o.modbusPort, 1502);
    EXPECT_EQ(o.commandPort, 10001);
    EXPECT_EQ(o.traceFile, QStringLiteral("t.txt"));
}

TEST(CliOptions, Commands)
{
    const CliOptions upload = parsed({"upload", "-o", "out.ini"});
    EXPECT_EQ(upload.command, CliCommand::Upload);
    EXPECT_EQ(upload.file, QStringLiteral("out.ini"));

    const CliOptions download = parsed({"download", "in.ini"});
    EXPECT_EQ(download.command, CliCommand::Download);
    EXPECT_EQ(download.file, QStringLiteral("in.ini"));

    // Without --cycles, poll runs one cycle.
    EXPECT_EQ(parsed({"poll"}).cycles, 1);
    EXPECT_EQ(parsed({"poll", "--cycles", "7"}).cycles, 7);

    const CliOptions on = parsed({"write-do", "255", "on"});
    EXPECT_EQ(on.command, CliCommand::WriteDo);
    EXPECT_EQ(on.address, 255);
    EXPECT_TRUE(on.on);
    // The address also takes 0x hex, so 0x10 becomes 16, and "off" clears on.
    EXPECT_FALSE(parsed({"write-do", "0x10", "off"}).on);
    EXPECT_EQ(parsed({"write-do", "0x10", "off"}).address, 16);

    // The range code is decimal or 0x hex.
    const CliOptions ao = parsed({"write-ao", "127", "-2.5", "0x31"});
    // A negative value such as -2.5 is read as the output value, not as an option.
    EXPECT_EQ(ao.command, CliCommand::WriteAo);
    EXPECT_EQ(ao.address, 127);
    EXPECT_FLOAT_EQ(ao.value, -2.5f);
    EXPECT_EQ(ao.rangeCode, 0x31);
    // The codes 48 and 0x35 (53) are accepted; the error table refuses 47, 0x36 (54) and 7.
    EXPECT_EQ(parsed({"write-ao", "0", "4", "48"}).rangeCode, 48);
    EXPECT_EQ(parsed({"write-ao", "0", "4", "0x35"}).rangeCode, 53);

    EXPECT_EQ(parsed({"export-summary", "s.txt"}).file, QStringLiteral("s.txt"));
    // --help wins wherever it stands, even after global options and a command.
    EXPECT_EQ(parsed({"--help"}).command, CliCommand::Help);
    EXPECT_EQ(parsed({"--modbus-port", "5020", "poll", "--help"}).command, CliCommand::Help);

    // The -o file of set is optional, and the assignments are kept as raw text in the order given.
    const CliOptions set = parsed({"set", "-o", "out.ini", "0.high-alarm[2]=21.5", "5.redundancy=Duplex"});
    EXPECT_EQ(set.command, CliCommand::Set);
    EXPECT_EQ(set.file, QStringLiteral("out.ini"));
    EXPECT_EQ(set.assignments, (QStringList{"0.high-alarm[2]=21.5", "5.redundancy=Duplex"}));
    EXPECT_TRUE(parsed({"set", "0.low-alarm[0]=3"}).file.isEmpty());
    EXPECT_EQ(parsed({"fields"}).command, CliCommand::Fields);

    const CliOptions diff = parsed({"diff", "station.ini"});
    EXPECT_EQ(diff.command, CliCommand::Diff);
    EXPECT_EQ(diff.file, QStringLiteral("station.ini"));
    // Without the flag, noSnapshot stays false.
    EXPECT_FALSE(download.noSnapshot);
    const CliOptions bare = parsed({"download", "--no-snapshot", "in.ini"});
    EXPECT_TRUE(bare.noSnapshot);
    EXPECT_EQ(bare.file, QStringLiteral("in.ini"));
    // --dry-run and --no-snapshot may follow the assignments.
    const CliOptions dry = parsed({"set", "0.high-alarm[2]=21.5", "--dry-run", "--no-snapshot"});
    EXPECT_TRUE(dry.dryRun);
    EXPECT_TRUE(dry.noSnapshot);
    EXPECT_EQ(dry.assignments, QStringList{"0.high-alarm[2]=21.5"});
    EXPECT_FALSE(set.dryRun || set.noSnapshot);
}

TEST(CliOptions, UsageErrors)
{
    // Each list must be refused. They cover a missing command, an option without its value, an
    // empty host or trace, ports 0 and 65536, an unknown option, extra arguments, and an upload
    // file given without -o. They also cover cycles 0 and 10001, write-do addresses 256 and -1 and
    // the upper-case "ON", and write-ao address 128, nan, inf and bad range codes. The set cases
    // include an assignment with no value, an unknown field and slot 9.
    const QStringList cases[] = {
        {},
        {"--modbus-port", "5020"},
        {"--host"},
        {"--host", "", "info"},
        {"--modbus-port", "0", "info"},
        {"--modbus-port", "65536", "info"},
        {"--command-port", "x", "info"},
        {"--trace", "", "info"},
        {"--verbose", "info"},
        {"nonsense"},
        {"info", "extra"},
        {"upload"},
        {"upload", "out.ini"},
        {"upload", "-o", ""},
        {"upload", "-o", "a.ini", "b.ini"},
        {"download"},
        {"download", "a.ini", "b.ini"},
        {"poll", "--cycles"},
        {"poll", "--cycles", "0"},
        {"poll", "--cycles", "10001"},
        {"poll", "3"},
        {"write-do", "256", "on"},
        {"write-do", "-1", "on"},
        {"write-do", "1", "ON"},
        {"write-do", "1"},
        {"write-ao", "128", "1", "0x31"},
        {"write-ao", "1", "nan", "0x31"},
        {"write-ao", "1", "inf", "0x31"},
        {"write-ao", "1", "1", "47"},
        {"write-ao", "1", "1", "0x36"},
        {"write-ao", "1", "1", "7"},
        {"write-ao", "1", "1", "0x"},
        {"write-ao", "1", "1"},
        {"export-summary"},
        {"set"},
        {"set", "-o", "out.ini"},
        {"set", "0.high-alarm[2]"},
        {"set", "0.no-such-field[2]=1"},
        {"set", "9.high-alarm[2]=1"},
        {"fields", "extra"},
        {"diff"},
        {"diff", "a.ini", "b.ini"},
        {"download", "--no-snapshot"},
        {"set", "--dry-run"},
        {"set", "-o", "out.ini", "--dry-run", "0.high-alarm[2]=21.5"},
    };
    for (const QStringList &args : cases) {
        // Names the argument list that failed in the test output.
        SCOPED_TRACE(args.join(' ').toStdString());
        const CliParseResult r = parseCliArguments(args);
        // A refusal must give no options and a non-empty error text.
        EXPECT_FALSE(r.options.has_value());
        EXPECT_FALSE(r.error.isEmpty());
    }
}

TEST(CliUsage, NamesEveryCommandAndTheExitCodes)
{
    // The usage must name every command with its arguments, the line about exit code 4 for diff,
    // each global option, --help and --version.
    const QString usage = cliUsageText();
    for (const char *word :
         {"info", "upload -o FILE", "download [--no-snapshot] FILE", "diff FILE", "poll [--cycles N]",
          "write-do ADDRESS on|off", "write-ao ADDRESS VALUE RANGECODE", "export-summary FILE",
          "set [-o FILE] [--dry-run] [--no-snapshot] SLOT.FIELD[CH]=VALUE", "fields", "4 diff found",
          "--host <H>", "--modbus-port <N>", "--command-port <N>", "--trace <FILE>", "--help", "--version"})
        EXPECT_TRUE(usage.contains(QLatin1String(word))) << word;
    EXPECT_TRUE(usage.startsWith(QStringLiteral("Usage: ondrix40-cli [options] COMMAND"))) << usage.toStdString();
}

// Each command has a help of its own, with its options and arguments.
TEST(CliUsage, EachCommandHasItsOwnHelp)
{
    // Each case holds the arguments, the first line its help text must start with, and words that
    // text must contain.
    const struct {
        QStringList args;
        const char *usageLine;
        QStringList words;
    } cases[] = {
        {{"upload", "--help"}, "Usage: ondrix40-cli [global options] upload [options]", {"-o <FILE>"}},
        {{"--host", "127.0.0.1", "poll", "-h"}, "Usage: ondrix40-cli [global options] poll [options]",
         {"--cycles <N>"}},
        {{"set", "0.high-alarm[2]=1", "--help"}, "Usage: ondrix40-cli [global options] set [options]",
         {"-o <FILE>", "SLOT.FIELD[CH]=VALUE"}},
        {{"write-ao", "--help"}, "Usage: ondrix40-cli [global options] write-ao [options]",
         {"RANGECODE", "may be negative"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        // A help request parses as the Help command with helpText filled, also after an assignment
        // and with -h.
        const CliOptions o = parsed(c.args);
        EXPECT_EQ(o.command, CliCommand::Help);
        EXPECT_TRUE(o.helpText.startsWith(QLatin1String(c.usageLine))) << o.helpText.toStdString();
        for (const QString &word : c.words)
            EXPECT_TRUE(o.helpText.contains(word)) << word.toStdString();
    }
    // --version parses as its own command.
    EXPECT_EQ(parsed({"--version"}).command, CliCommand::Version);
}

// The event log repeats most status texts; the console shows each text once,
// in order, and message boxes with their title.
TEST(StderrReport, EachTextOnceInOrderAndBoxesWithTheirTitle)
{
    QString text;
    QTextStream err(&text);
    // The sink and the prompter write into one stream, so the order between status, log and box
    // lines is checked.
    StderrReportSink sink(err);
    StderrPrompter prompter(err);

    sink.showStatus("Read MCU name OK!");
    // A log row with the same text as the status just shown prints nothing more.
    sink.appendLog("Read MCU name OK!");
    sink.showStatus("Read IOM 0 high alarm limit OK!"); // status only
    sink.showStatus("Read IOM2 configuration Error!!!");
    sink.appendLog("Read IOM2 configuration Error!!!");
    // A message box prints as "title: text".
    prompter.message("Message", "Response Timeout", PromptIcon::Critical);
    sink.appendLog("Connected"); // log only
    sink.showStatus("Again");
    sink.appendLog("Again");
    sink.appendLog("Again"); // a second log row of the same text is a second line

    EXPECT_EQ(text, QStringLiteral("Read MCU name OK!\n"
                                   "Read IOM 0 high alarm limit OK!\n"
                                   "Read IOM2 configuration Error!!!\n"
                                   "Message: Response Timeout\n"
                                   "Connected\n"
                                   "Again\n"
                                   "Again\n"));
    // Only message boxes are counted, so one box gives 1.
    EXPECT_EQ(prompter.messageCount(), 1);
    // Nothing waits for a person: questions are answered, dialogs cancelled.
    EXPECT_EQ(prompter.message("Tool Operation", "Go on?", PromptIcon::Question, PromptButtons::YesNo),
              PromptAnswer::Yes);
    // A file dialog gives no file, as if cancelled.
    EXPECT_FALSE(prompter.openFile("Open", "*.ini|*.ini", "").has_value());
}

// Texts that carry controller bytes cannot drive the terminal: control
// characters are printed as \xHH; the line breaks of our own texts stay.
TEST(StderrReport, ControlCharactersArePrintedAsHex)
{
    QString printed;
    QTextStream err(&printed);
    StderrReportSink sink(err);
    StderrPrompter prompter(err);
    // ESC and BEL come out as \x1B and \x07, with upper-case hex.
    sink.showStatus(QStringLiteral("Name \x1b]0;owned\x07 read"));
    // The explicit length keeps all ten Latin-1 characters, including 0x7F and the C1 byte 0x9B;
    // the tab is printed as it stands.
    sink.appendLog(QString::fromLatin1("tab\there\x7f\x9b", 10));
    // The newline inside the box text is printed as a line break, while the escape sequence after
    // it is hexed.
    prompter.message(QStringLiteral("Error"), QStringLiteral("line one\nline two \x1b[31m"),
                     PromptIcon::Critical);
    EXPECT_EQ(printed, QStringLiteral("Name \\x1B]0;owned\\x07 read\n"
                                      "tab\there\\x7F\\x9B\n"
                                      "Error: line one\nline two \\x1B[31m\n"));
}

} // namespace
} // namespace ondrix
