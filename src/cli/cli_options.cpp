#include "cli/cli_options.h"

#include "editor/field_assignment.h"

#include <cmath>

namespace ondrix
{

namespace
{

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
    if (!v || *v < 1 || *v > 65535)
        return std::nullopt;
    return static_cast<quint16>(*v);
}

constexpr long long kFirstOutputRangeCode = 48;
constexpr long long kLastOutputRangeCode = 53;

CliParseResult failure(const QString &why)
{
    return {std::nullopt, why};
}

} // namespace

CliParseResult parseCliArguments(const QStringList &args)
{
    CliOptions o;
    int i = 0;
    auto takeValue = [&]() -> std::optional<QString> {
        if (i + 1 >= args.size())
            return std::nullopt;
        i += 2;
        return args[i - 1];
    };

    // Global options come before the command.
    while (i < args.size() && args[i].startsWith(QLatin1String("--"))) {
        const QString opt = args[i];
        if (opt == QLatin1String("--help")) {
            o.command = CliCommand::Help;
            return {o, {}};
        }
        auto value = takeValue();
        if (!value)
            return failure(QStringLiteral("option %1 needs a value").arg(opt));
        if (opt == QLatin1String("--host")) {
            if (value->isEmpty())
                return failure(QStringLiteral("--host needs a host name or address"));
            o.host = *value;
        } else if (opt == QLatin1String("--modbus-port") || opt == QLatin1String("--command-port")) {
            auto port = parsePort(*value);
            if (!port)
                return failure(QStringLiteral("%1: not a port number: %2").arg(opt, *value));
            (opt == QLatin1String("--modbus-port") ? o.modbusPort : o.commandPort) = *port;
        } else if (opt == QLatin1String("--trace")) {
            if (value->isEmpty())
                return failure(QStringLiteral("--trace needs a file"));
            o.traceFile = *value;
        } else {
            return failure(QStringLiteral("unknown option %1").arg(opt));
        }
    }
    if (i >= args.size())
        return failure(QStringLiteral("no command given"));

    const QString command = args[i++];
    const QStringList rest = args.mid(i);
    if (rest.contains(QLatin1String("--help"))) {
        o.command = CliCommand::Help;
        return {o, {}};
    }

    if (command == QLatin1String("info")) {
        if (!rest.isEmpty())
            return failure(QStringLiteral("info takes no arguments"));
        o.command = CliCommand::Info;
    } else if (command == QLatin1String("upload")) {
        if (rest.size() != 2 || rest[0] != QLatin1String("-o") || rest[1].isEmpty())
            return failure(QStringLiteral("upload needs -o FILE"));
        o.command = CliCommand::Upload;
        o.file = rest[1];
    } else if (command == QLatin1String("download")) {
        QStringList files = rest;
        o.noSnapshot = files.removeAll(QStringLiteral("--no-snapshot")) > 0;
        if (files.size() != 1 || files[0].isEmpty())
            return failure(QStringLiteral("download needs one FILE"));
        o.command = CliCommand::Download;
        o.file = files[0];
    } else if (command == QLatin1String("diff")) {
        if (rest.size() != 1 || rest[0].isEmpty())
            return failure(QStringLiteral("diff needs one FILE"));
        o.command = CliCommand::Diff;
        o.file = rest[0];
    } else if (command == QLatin1String("poll")) {
        o.command = CliCommand::Poll;
        if (!rest.isEmpty()) {
            if (rest.size() != 2 || rest[0] != QLatin1String("--cycles"))
                return failure(QStringLiteral("poll takes only --cycles N"));
            auto n = parseInteger(rest[1]);
            if (!n || *n < 1 || *n > 10000)
                return failure(QStringLiteral("--cycles needs a number from 1 to 10000"));
            o.cycles = static_cast<int>(*n);
        }
    } else if (command == QLatin1String("write-do")) {
        if (rest.size() != 2)
            return failure(QStringLiteral("write-do needs ADDRESS on|off"));
        auto address = parseInteger(rest[0]);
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
        if (!address || *address < 0 || *address > 127)
            return failure(QStringLiteral("write-ao: the register address must be 0 to 127"));
        bool ok = false;
        const float value = rest[1].toFloat(&ok);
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
        if (const std::optional<QString> why = parseHartArguments(rest, o.hart))
            return failure(*why);
        o.command = CliCommand::Hart;
    } else if (command == QLatin1String("set")) {
        QStringList assignments = rest;
        o.dryRun = assignments.removeAll(QStringLiteral("--dry-run")) > 0;
        o.noSnapshot = assignments.removeAll(QStringLiteral("--no-snapshot")) > 0;
        if (assignments.size() >= 2 && assignments[0] == QLatin1String("-o")) {
            if (assignments[1].isEmpty())
                return failure(QStringLiteral("set -o needs a FILE"));
            o.file = assignments[1];
            assignments = assignments.mid(2);
        }
        if (assignments.isEmpty())
            return failure(QStringLiteral("set needs at least one SLOT.FIELD[CH]=VALUE"));
        if (o.dryRun && !o.file.isEmpty())
            return failure(
                QStringLiteral("set --dry-run sends nothing, so there is nothing to save with -o"));
        for (const QString &text : assignments)
            if (const AssignmentParse parsed = parseFieldAssignment(text); !parsed.assignment)
                return failure(QStringLiteral("set: ") + parsed.error);
        o.command = CliCommand::Set;
        o.assignments = assignments;
    } else if (command == QLatin1String("fields")) {
        if (!rest.isEmpty())
            return failure(QStringLiteral("fields takes no arguments"));
        o.command = CliCommand::Fields;
    } else {
        return failure(QStringLiteral("unknown command %1").arg(command));
    }
    return {o, {}};
}

QString cliUsageText()
{
    return QStringLiteral(
        "Usage: ondrix40-cli [--host H] [--modbus-port N] [--command-port N] [--trace FILE] COMMAND ...\n"
        "\n"
        "Commands:\n"
        "  info                          print the controller name, net ID and firmware version\n"
        "  upload -o FILE                upload the station and save it as a settings file\n"
        "  download [--no-snapshot] FILE\n"
        "                                load a settings file (every slot pending) and download it\n"
        "  diff FILE                     upload and list every value in which the controller differs\n"
        "                                from the settings file (tab-separated, a header line)\n"
        "  poll [--cycles N]             upload, run N monitor cycles (default 1), print the tables\n"
        "  write-do ADDRESS on|off       switch one digital output coil (address 32*slot+channel)\n"
        "  write-ao ADDRESS VALUE RANGECODE\n"
        "                                write one analog output (address 16*slot+channel);\n"
        "                                range code 48 to 53, decimal or 0x hex\n"
        "  export-summary FILE           upload, one monitor cycle, write the summary export\n"
        "  hart SLOT CHANNEL 'HEX BYTES' [--parity]\n"
        "                                pass a HART frame to a channel (slot and channel 0 to 7),\n"
        "                                read the slot's reply; prints the send log and the reply\n"
        "  set [-o FILE] [--dry-run] [--no-snapshot] SLOT.FIELD[CH]=VALUE ...\n"
        "                                upload, change page fields as a user would (same\n"
        "                                checks and messages), download the changed slots;\n"
        "                                -o saves the station after a final upload;\n"
        "                                --dry-run prints the changes and sends nothing\n"
        "  fields                        list the page fields that set knows\n"
        "\n"
        "Options:\n"
        "  --host H                      controller address (default 127.0.0.1)\n"
        "  --modbus-port N               Modbus/TCP port (default 502)\n"
        "  --command-port N              command channel port (default 10000)\n"
        "  --trace FILE                  append every frame sent and received to FILE\n"
        "  --help                        show this text\n"
        "\n"
        "Before a download or set writes a slot, the station as uploaded is saved as a\n"
        "snapshot in <XDG data home>/Ondrix-40/snapshots (the path goes to stderr);\n"
        "--no-snapshot skips it. A snapshot that cannot be saved stops the run (exit 3)\n"
        "before anything is sent.\n"
        "\n"
        "Status and event-log texts go to stderr. Exit codes: 0 success (diff: no\n"
        "difference), 1 usage error or a value a page refuses, 2 connection failure,\n"
        "3 a transfer step failed, a snapshot could not be saved, or an output write\n"
        "was refused or not answered, or no HART reply came within 500 ms, 4 diff found\n"
        "a difference.\n");
}

} // namespace ondrix
