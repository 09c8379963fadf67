/*
 * Parses the command line of the windowless tool in two passes. A global QCommandLineParser reads
 * the options before the command and, because options after a positional argument are treated as
 * positional, leaves the command's own words untouched. A second parser, set up for that command
 * by describeCommand, reads those words. parseCliArguments then checks their counts and ranges and
 * fills a CliOptions. kCommands feeds both the help overview and the name lookup, so only a
 * command listed there is accepted. Each failure returns no options together with a reason; help
 * and version return before the other global options are checked.
 */
#include "cli/cli_options.h"

#include "editor/field_assignment.h"
#include "model/command_line_help.h"

#include <QCommandLineParser>

#include <cmath>

namespace ondrix
{

namespace
{

// Hex is read only after a 0x or 0X prefix: "0x1F" gives 31, while "1F" fails as decimal. A sign
// is accepted in decimal, so "-5" gives -5; callers check the range.
std::optional<long long> parseInteger(const QString &text)
{
    bool ok = false;
    long long v = 0;
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = text.mid(2).toLongLong(&ok, 16);
    else
        v = text.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return v;
}

std::optional<quint16> parsePort(const QString &text)
{
    auto v = parseInteger(text);
    // Port 0 and anything above 65535 are refused; for example, "70000" fails.
    if (!v || *v < 1 || *v > 65535)
        return std::nullopt;
    return static_cast<quint16>(*v);
}

// The same range as 0x30 to 0x35 in the help text.
constexpr long long kFirstOutputRangeCode = 48;
constexpr long long kLastOutputRangeCode = 53;

CliParseResult failure(const QString &why)
{
    // No options, only the reason.
    return {std::nullopt, why};
}

const QString kProgram = QStringLiteral("ondrix40-cli");

// A command: its name, its arguments as the overview shows them, and what it does.
struct CommandInfo {
    const char *name;
    const char *synopsis;
    const char *summary;
};

// The order here is the order of the help overview. Each name must match the string that
// describeCommand and parseCliArguments compare against.
constexpr CommandInfo kCommands[] = {
    {"info", "", "print the controller name, net ID and firmware version"},
    {"upload", "-o FILE", "upload the station and save it as a settings file"},
    {"download", "[--no-snapshot] FILE", "load a settings file (every slot pending) and download it"},
    {"diff", "FILE",
     "upload and list every value in which the controller differs from the settings file (tab-separated, a "
     "header line)"},
    {"poll", "[--cycles N]", "upload, run N monitor cycles (default 1), print the tables"},
    {"write-do", "ADDRESS on|off", "switch one digital output coil (address 32*slot+channel)"},
    {"write-ao", "ADDRESS VALUE RANGECODE",
     "write one analog output (address 16*slot+channel); range code 48 to 53, decimal or 0x hex"},
    {"export-summary", "FILE", "upload, one monitor cycle, write the summary export"},
    {"hart", "SLOT CHANNEL 'HEX BYTES' [--parity]",
     "pass a HART frame to a channel (slot and channel 0 to 7), read the slot's reply; prints the "
     "send log and the reply"},
    {"set", "[-o FILE] [--dry-run] [--no-snapshot] SLOT.FIELD[CH]=VALUE ...",
     "upload, change page fields as a user would (same checks and messages), download the changed "
     "slots; -o saves the station after a final upload; --dry-run prints the changes and sends nothing"},
    {"fields", "", "list the page fields that set knows"},
};

const CommandInfo *commandInfo(const QString &name)
{
    // Exact, case-sensitive match; an unknown name gives nullptr.
    for (const CommandInfo &info : kCommands)
        if (name == QLatin1String(info.name))
            return &info;
    return nullptr;
}

QString exitCodesText()
{
    // Shared by the global help and the help of each command.
    return QStringLiteral(
        "Before a download or set writes a slot, the station as uploaded is saved as a\n"
        "snapshot in <XDG data home>/Ondrix-40/snapshots (the path goes to stderr);\n"
        "--no-snapshot skips it. A snapshot that cannot be saved stops the run (exit 3)\n"
        "before anything is sent.\n"
        "\n"
        "Status and event-log texts go to stderr. Exit codes: 0 success (diff: no\n"
        "difference), 1 usage error, a file refused before connecting or a value a\n"
        "page refuses, 2 connection failure,\n"
        "3 a transfer step failed, a snapshot could not be saved, or an output write\n"
        "was refused or not answered, or no HART reply came within 500 ms, 4 diff found\n"
        "a difference.");
}

QCommandLineOption noSnapshotOption()
{
    // Built by a function because download and set each add it to their own parser.
    return {QStringLiteral("no-snapshot"), QStringLiteral("Do not save a snapshot before the Download.")};
}

// `text` in lines of at most `width` characters, each but the first after `indent` blanks.
QString wrapped(const QString &text, int indent, int width)
{
    QString result;
    int column = indent;
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // column > indent keeps the first word of each line in place, so a word longer than the
        // room still stands alone on its line. Example with indent 32 and width 79: at column 75,
        // a 5-letter word needs 75 + 1 + 5 = 81 > 79 and goes to a new line.
        if (column > indent && column + 1 + word.size() > width) {
            result += QLatin1Char('\n') + QString(indent, QLatin1Char(' '));
            column = indent;
        } else if (column > indent) {
            result += QLatin1Char(' ');
            ++column;
        }
        result += word;
        column += int(word.size());
    }
    return result;
}

// The options before the command; what follows the command is the command's.
void describeGlobal(QCommandLineParser &parser)
{
    QString description = QStringLiteral("The engineering tool of the Ondrix-40 station without windows.\n\nCommands:\n");
    for (const CommandInfo &info : kCommands) {
        const QString line =
            QStringLiteral("  %1 %2").arg(QLatin1String(info.name), QLatin1String(info.synopsis)).trimmed();
        const QString summary = wrapped(QLatin1String(info.summary), 32, 79);
        // A command line under 30 characters is padded to 30, and together with the two leading
        // blanks its summary starts at column 32, the indent used by wrapped. A longer line puts
        // the summary on the next line after 32 blanks.
        description += QStringLiteral("  ") + (line.size() < 30 ? line.leftJustified(30) + summary
                                                                 : line + QLatin1Char('\n') + QString(32, QLatin1Char(' ')) + summary) +
                       QLatin1Char('\n');
    }
    description += QStringLiteral("\n'ondrix40-cli COMMAND --help' describes one command.\n\n") + exitCodesText();
    parser.setApplicationDescription(description);
    // Once the command is seen, later words such as -o stay positional; the global parser would
    // otherwise refuse them as unknown options.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOptions({
        {QStringLiteral("host"), QStringLiteral("Controller address (default 127.0.0.1)."), QStringLiteral("H")},
        {QStringLiteral("modbus-port"), QStringLiteral("Modbus/TCP port (default 502)."), QStringLiteral("N")},
        {QStringLiteral("command-port"), QStringLiteral("Command channel port (default 10000)."),
         QStringLiteral("N")},
        {QStringLiteral("trace"), QStringLiteral("Append every frame sent and received to FILE."),
         QStringLiteral("FILE")},
    });
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("One of the commands above."),
                                 QStringLiteral("COMMAND [ARGUMENTS...]"));
}

// The options and arguments of one command.
void describeCommand(const CommandInfo &info, QCommandLineParser &parser)
{
    const QString command = QLatin1String(info.name);
    parser.setApplicationDescription(wrapped(QLatin1String(info.summary), 0, 79) + QStringLiteral("\n\n") +
                                     exitCodesText());
    parser.addHelpOption();
    const auto argument = [&parser](const char *name, const char *text, const char *syntax = "") {
        parser.addPositionalArgument(QLatin1String(name), QLatin1String(text), QLatin1String(syntax));
    };
    // info and fields have no branch: they take only --help, and any word left over is rejected
    // later by the count checks.
    if (command == QLatin1String("upload")) {
        parser.addOption({QStringLiteral("o"), QStringLiteral("Settings file to save the station in."),
                          QStringLiteral("FILE")});
    } else if (command == QLatin1String("download")) {
        parser.addOption(noSnapshotOption());
        argument("FILE", "Settings file to download.");
    } else if (command == QLatin1String("diff")) {
        argument("FILE", "Settings file to compare the controller's configuration with.");
    } else if (command == QLatin1String("poll")) {
        // The parser takes any text here; parseCliArguments checks the range 1 to 10000.
        parser.addOption({QStringLiteral("cycles"), QStringLiteral("Monitor cycles to run, 1 to 10000 (default 1)."),
                          QStringLiteral("N")});
    } else if (command == QLatin1String("write-do")) {
        argument("ADDRESS", "Coil address 32*slot+channel, 0 to 255 (decimal or 0x hex).");
        argument("on|off", "The coil's new state.");
    } else if (command == QLatin1String("write-ao")) {
        argument("ADDRESS", "Register address 16*slot+channel, 0 to 127 (decimal or 0x hex).");
        argument("VALUE", "Output value in the range's unit (may be negative).");
        argument("RANGECODE", "Output range code, 48 to 53 (0x30 to 0x35).");
    } else if (command == QLatin1String("export-summary")) {
        argument("FILE", "File to write the summary export to.");
    } else if (command == QLatin1String("hart")) {
        parser.addOption({QStringLiteral("parity"), QStringLiteral("Append the check byte (exclusive-or of the bytes after the preamble).")});
        argument("SLOT", "Slot 0 to 7.");
        argument("CHANNEL", "Channel 0 to 7.");
        argument("text", "The frame's bytes as the HART window takes them.", "'HEX BYTES'");
    } else if (command == QLatin1String("set")) {
        parser.addOption({QStringLiteral("o"), QStringLiteral("Save the station in FILE after a final upload."),
                          QStringLiteral("FILE")});
        parser.addOption({QStringLiteral("dry-run"), QStringLiteral("Print the changes set would download; "
                                                                   "send nothing.")});
        parser.addOption(noSnapshotOption());
        argument("assignments", "One or more SLOT.FIELD[CH]=VALUE: a page field and its new value ('fields' "
                                "lists them).",
                 "SLOT.FIELD[CH]=VALUE...");
    }
}

QString commandHelpText(const CommandInfo &info)
{
    QCommandLineParser parser;
    describeCommand(info, parser);
    return helpTextNaming(parser, kProgram + QStringLiteral(" [global options] ") + QLatin1String(info.name));
}

// Parses the words after the command name; fails with the command's name in front of the reason.
std::optional<QString> parseCommandWords(const CommandInfo &info, QCommandLineParser &parser,
                                         const QStringList &words)
{
    // The parser must be fresh, because describeCommand adds options to it.
    describeCommand(info, parser);
    // The value of write-ao may be negative: its words are all arguments.
    const bool argumentsOnly = QLatin1String(info.name) == QLatin1String("write-ao");
    // parse() skips the first element, hence the program name in front. The "--" makes a negative
    // value such as "write-ao 16 -1.5 48" a positional word instead of an unknown option.
    const QStringList line = QStringList{kProgram} + (argumentsOnly ? QStringList{QStringLiteral("--")} : QStringList{}) + words;
    if (!parser.parse(line))
        return QStringLiteral("%1: %2").arg(QLatin1String(info.name), parser.errorText());
    return std::nullopt;
}

} // namespace

CliParseResult parseCliArguments(const QStringList &args)
{
    CliOptions o;
    QCommandLineParser global;
    describeGlobal(global);
    // Fails, for example, on an unknown option before the command or on a missing option value.
    if (!global.parse(QStringList{kProgram} + args))
        return failure(global.errorText());
    const auto globalValue = [&global](const char *name) { return global.value(QLatin1String(name)); };
    if (global.isSet(QStringLiteral("help")) || global.isSet(QStringLiteral("help-all"))) {
        o.command = CliCommand::Help;
        // helpText stays empty, which tells the global help apart from a command's help.
        return {o, {}};
    }
    if (global.isSet(QStringLiteral("version"))) {
        o.command = CliCommand::Version;
        return {o, {}};
    }
    if (global.isSet(QStringLiteral("host"))) {
        // An explicitly empty --host is refused rather than falling back to the default.
        if (globalValue("host").isEmpty())
            return failure(QStringLiteral("--host needs a host name or address"));
        o.host = globalValue("host");
    }
    for (const char *name : {"modbus-port", "command-port"}) {
        if (!global.isSet(QLatin1String(name)))
            continue;
        // Accepts hex as well: "--modbus-port 0x1F6" gives 502.
        auto port = parsePort(globalValue(name));
        if (!port)
            return failure(QStringLiteral("--%1: not a port number: %2").arg(QLatin1String(name), globalValue(name)));
        (QLatin1String(name) == QLatin1String("modbus-port") ? o.modbusPort : o.commandPort) = *port;
    }
    if (global.isSet(QStringLiteral("trace"))) {
        if (globalValue("trace").isEmpty())
            return failure(QStringLiteral("--trace needs a file"));
        o.traceFile = globalValue("trace");
    }
    const QStringList positional = global.positionalArguments();
    if (positional.isEmpty())
        return failure(QStringLiteral("no command given"));

    const QString command = positional.first();
    const CommandInfo *info = commandInfo(command);
    if (!info)
        return failure(QStringLiteral("unknown command %1").arg(command));
    const QStringList words = positional.mid(1);
    // Checked on the raw words before the command parser runs, so "download --help" shows help
    // even without a FILE.
    if (words.contains(QLatin1String("--help")) || words.contains(QLatin1String("-h"))) {
        o.command = CliCommand::Help;
        o.helpText = commandHelpText(*info);
        return {o, {}};
    }
    QCommandLineParser parser;
    if (const auto why = parseCommandWords(*info, parser, words))
        return failure(*why);
    const QStringList rest = parser.positionalArguments();

    if (command == QLatin1String("info")) {
        if (!rest.isEmpty())
            return failure(QStringLiteral("info takes no arguments"));
        o.command = CliCommand::Info;
    } else if (command == QLatin1String("upload")) {
        // value() gives an empty text when -o is absent, so a missing -o and an empty -o fail
        // alike.
        if (!rest.isEmpty() || parser.value(QStringLiteral("o")).isEmpty())
            return failure(QStringLiteral("upload needs -o FILE"));
        o.command = CliCommand::Upload;
        o.file = parser.value(QStringLiteral("o"));
    } else if (command == QLatin1String("download")) {
        if (rest.size() != 1 || rest[0].isEmpty())
            return failure(QStringLiteral("download needs one FILE"));
        o.command = CliCommand::Download;
        o.file = rest[0];
        o.noSnapshot = parser.isSet(QStringLiteral("no-snapshot"));
    } else if (command == QLatin1String("diff")) {
        if (rest.size() != 1 || rest[0].isEmpty())
            return failure(QStringLiteral("diff needs one FILE"));
        o.command = CliCommand::Diff;
        o.file = rest[0];
    } else if (command == QLatin1String("poll")) {
        o.command = CliCommand::Poll;
        if (!rest.isEmpty())
            return failure(QStringLiteral("poll takes only --cycles N"));
        if (parser.isSet(QStringLiteral("cycles"))) {
            auto n = parseInteger(parser.value(QStringLiteral("cycles")));
            // Example: "--cycles 0" and "--cycles 10001" both fail; "--cycles 0x10" gives 16.
            if (!n || *n < 1 || *n > 10000)
                return failure(QStringLiteral("--cycles needs a number from 1 to 10000"));
            o.cycles = static_cast<int>(*n);
        }
    } else if (command == QLatin1String("write-do")) {
        if (rest.size() != 2)
            return failure(QStringLiteral("write-do needs ADDRESS on|off"));
        auto address = parseInteger(rest[0]);
        // With 32*slot+channel, slot 7 channel 31 gives 255, the largest address.
        if (!address || *address < 0 || *address > 255)
            return failure(QStringLiteral("write-do: the coil address must be 0 to 255"));
        if (rest[1] != QLatin1String("on") && rest[1] != QLatin1String("off"))
            return failure(QStringLiteral("write-do: the value must be on or off"));
        o.command = CliCommand::WriteDo;
        o.address = static_cast<int>(*address);
        o.on = rest[1] == QLatin1String("on");
    } else if (command == QLatin1String("write-ao")) {
        if (rest.size() != 3)
            return failure(QStringLiteral("write-ao needs ADDRESS VALUE RANGECODE"));
        auto address = parseInteger(rest[0]);
        // With 16*slot+channel, slot 7 channel 15 gives 127, the largest address.
        if (!address || *address < 0 || *address > 127)
            return failure(QStringLiteral("write-ao: the register address must be 0 to 127"));
        bool ok = false;
        const float value = rest[1].toFloat(&ok);
        // isfinite refuses values that parse but are infinite or not a number.
        if (!ok || !std::isfinite(value))
            return failure(QStringLiteral("write-ao: not a number: %1").arg(rest[1]));
        // Only the analog output ranges convert a value; any other code would
        // write a raw 0 to the output.
        auto code = parseInteger(rest[2]);
        if (!code || *code < kFirstOutputRangeCode || *code > kLastOutputRangeCode)
            return failure(QStringLiteral("write-ao: the range code must be an analog output range, 48 to 53 "
                                          "(0x30 to 0x35)"));
        o.command = CliCommand::WriteAo;
        o.address = static_cast<int>(*address);
        o.value = value;
        o.rangeCode = static_cast<int16_t>(*code);
    } else if (command == QLatin1String("export-summary")) {
        if (rest.size() != 1 || rest[0].isEmpty())
            return failure(QStringLiteral("export-summary needs one FILE"));
        o.command = CliCommand::ExportSummary;
        o.file = rest[0];
    } else if (command == QLatin1String("hart")) {
        // The command parser took --parity as an option, so it is put back among the words that
        // parseHartArguments reads.
        QStringList hartWords = rest;
        if (parser.isSet(QStringLiteral("parity")))
            hartWords << QStringLiteral("--parity");
        if (const std::optional<QString> why = parseHartArguments(hartWords, o.hart))
            return failure(*why);
        o.command = CliCommand::Hart;
    } else if (command == QLatin1String("set")) {
        if (parser.isSet(QStringLiteral("o"))) {
            // An empty -o is reported before the dry-run conflict is checked.
            if (parser.value(QStringLiteral("o")).isEmpty())
                return failure(QStringLiteral("set -o needs a FILE"));
            o.file = parser.value(QStringLiteral("o"));
        }
        o.dryRun = parser.isSet(QStringLiteral("dry-run"));
        o.noSnapshot = parser.isSet(QStringLiteral("no-snapshot"));
        if (rest.isEmpty())
            return failure(QStringLiteral("set needs at least one SLOT.FIELD[CH]=VALUE"));
        if (o.dryRun && !o.file.isEmpty())
            return failure(QStringLiteral("set --dry-run sends nothing, so there is nothing to save with -o"));
        // Each assignment is parsed only to refuse a bad one before connecting; the raw texts are
        // stored, not the parsed results.
        for (const QString &text : rest)
            if (const AssignmentParse parsed = parseFieldAssignment(text); !parsed.assignment)
                return failure(QStringLiteral("set: ") + parsed.error);
        o.command = CliCommand::Set;
        o.assignments = rest;
    } else if (command == QLatin1String("fields")) {
        if (!rest.isEmpty())
            return failure(QStringLiteral("fields takes no arguments"));
        o.command = CliCommand::Fields;
    }
    return {o, {}};
}

QString cliUsageText()
{
    // The global help text alone, without any command's options.
    QCommandLineParser parser;
    describeGlobal(parser);
    return helpTextNaming(parser, kProgram);
}

} // namespace ondrix
