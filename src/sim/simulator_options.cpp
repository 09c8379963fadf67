/*
 * Turns the simulator's command line into SimulatorOptions. A single option table drives both the
 * help text and the parsing loop, and each value is checked against its own range before it is
 * stored. Scalar options keep their last value; --pin-input and --predefined collect one map entry
 * per slot or address. A simulator settings block is built locally and copied out only when every
 * value has passed, so a failure leaves *options untouched.
 */
#include "sim/simulator_options.h"

#include "sim/module_identifiers.h"

#include "model/command_line_help.h"

#include <QCommandLineParser>

namespace ondrix
{

namespace
{

// Accepts decimal, or hexadecimal after a 0x or 0X prefix, with surrounding spaces trimmed. For
// example, " 0x1F " gives 31. It fails on empty or non-numeric text and on a value outside [low,
// high]; *value is written only on success.
bool parseNumber(const QString &text, qint64 low, qint64 high, qint64 *value)
{
    bool ok = false;
    const QString t = text.trimmed();
    const qint64 v = t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? t.mid(2).toLongLong(&ok, 16)
                                                                            : t.toLongLong(&ok, 10);
    if (!ok || v < low || v > high)
        return false;
    *value = v;
    return true;
}

// Options with a value: name, value name, help line.
struct ValueOption {
    const char *name;
    const char *valueName;
    const char *help;
};

// Each name here must also appear in a flag() branch of parseSimulatorOptions. A name with no
// branch is still accepted on the command line, but its value is silently ignored.
constexpr ValueOption kValueOptions[] = {
    {"station", "FILE", "Station settings file to serve (default: the built-in demo station)."},
    {"bind", "ADDRESS", "Address to listen on (default 127.0.0.1)."},
    {"modbus-port", "N", "Modbus/TCP port (default 502; 0 picks a free port)."},
    {"command-port", "N", "Command-channel port (default 10000; 0 picks a free port)."},
    {"name", "TEXT", "Controller name the command channel answers."},
    {"fw-version", "N", "Controller firmware version, 0 to 32767."},
    {"net-id", "N", "Net ID (unit identifier), 1 to 247."},
    {"delay-ms", "N", "Answer every request N ms late."},
    {"split", "N", "Send each Modbus answer in pieces of N bytes."},
    {"split-command", "N", "Send each command-channel reply in pieces of N bytes."},
    {"chatter", "N", "Send N bytes of unsolicited text on the command channel a while after each reply."},
    {"short-address", "A", "Answer register reads that start at address A with two registers only."},
    {"silent-address", "A", "Never answer Modbus requests that start at address A."},
    {"error-address", "A", "Answer requests that start at address A with an exception."},
    {"refuse", "CMD", "Answer the command-channel command CMD (getnetid or 19!getnetid) with -1."},
    {"pin-input", "A=RAW", "Hold the AI channel at address A (16 * slot + channel) at the live value RAW "
                           "(may be repeated)."},
    {"drop-after", "N", "Close each Modbus connection after N answered requests."},
    {"predefined", "SLOT=MODEL", "Let the controller expect MODEL in SLOT (0..7) instead of the module inserted "
                                 "there (may be repeated)."},
    {"hart-delay-ms", "N", "Show a HART request as PROCESSING for N ms before its reply (default 50)."},
};

// Shared by simulatorUsage and parseSimulatorOptions, so the help text and the accepted options
// cannot drift apart.
void describeOptions(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QStringLiteral(
        "Plays an Ondrix-40 controller with its eight slots on loopback: both ports, every register\n"
        "block, the command block, live values, HART replies and the firmware-block protocol.\n"
        "Prints \"ready modbus=PORT command=PORT\" when both ports listen. Numbers may be decimal\n"
        "or hexadecimal with 0x. Analog inputs move well inside their ranges; with --pin-input\n"
        "0 and 10000 are the ends of a channel's range, values beyond read over or under range."));
    parser.addHelpOption();
    parser.addVersionOption();
    // Every table entry becomes an option that takes a value. The three options added below are
    // plain switches.
    for (const ValueOption &option : kValueOptions)
        parser.addOption(QCommandLineOption(QString::fromLatin1(option.name), QString::fromLatin1(option.help),
                                            QString::fromLatin1(option.valueName)));
    parser.addOption(QCommandLineOption(QStringLiteral("static"), QStringLiteral("Keep the live values still.")));
    parser.addOption(QCommandLineOption(QStringLiteral("wrong-unit"),
                                        QStringLiteral("Answer with another unit identifier.")));
    parser.addOption(QCommandLineOption(QStringLiteral("wrong-tid"),
                                        QStringLiteral("Answer with another transaction identifier.")));
}

} // namespace

QString simulatorUsage()
{
    QCommandLineParser parser;
    describeOptions(parser);
    // Builds the help text from the same parser setup, naming the program explicitly so the help
    // does not depend on argv[0].
    return helpTextNaming(parser, QStringLiteral("ondrix40-sim"));
}

bool parseSimulatorOptions(const QStringList &arguments, SimulatorOptions *options, QString *error)
{
    QCommandLineParser parser;
    describeOptions(parser);
    // QCommandLineParser treats the first argument as the program name. An empty list therefore
    // gets one inserted, so that no real option is swallowed.
    if (!parser.parse(arguments.isEmpty() ? QStringList{QStringLiteral("ondrix40-sim")} : arguments)) {
        *error = parser.errorText();
        return false;
    }
    // The simulator takes no positional arguments. The first stray one is reported.
    if (!parser.positionalArguments().isEmpty()) {
        *error = QStringLiteral("unknown argument %1").arg(parser.positionalArguments().first());
        return false;
    }
    SimulatorOptions result;
    // Qt's addHelpOption also registers help-all, so either spelling counts as a help request.
    result.helpRequested = parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"));
    result.versionRequested = parser.isSet(QStringLiteral("version"));
    result.isStatic = parser.isSet(QStringLiteral("static"));
    result.faults.wrongUnit = parser.isSet(QStringLiteral("wrong-unit"));
    result.faults.wrongTransaction = parser.isSet(QStringLiteral("wrong-tid"));

    for (const ValueOption &valueOption : kValueOptions) {
        const QString name = QString::fromLatin1(valueOption.name);
        const QString option = QStringLiteral("--") + name;
        const auto flag = [&](const char *candidate) { return name == QLatin1String(candidate); };
        // values() returns every occurrence of the option. Scalar fields are overwritten on each
        // pass, so the last occurrence wins.
        for (const QString &value : parser.values(name)) {
            qint64 number = 0;
            // Parses the current value into number within [low, high]. On failure it sets the
            // error text. For example, --net-id 300 yields "--net-id: 300 is not a number from 1
            // to 247".
            const auto numberIn = [&](qint64 low, qint64 high) {
                if (parseNumber(value, low, high, &number))
                    return true;
                *error = QStringLiteral("%1: %2 is not a number from %3 to %4")
                             .arg(option, value)
                             .arg(low)
                             .arg(high);
                return false;
            };
            if (flag("station")) {
                result.stationFile = value;
            } else if (flag("bind")) {
                if (!result.bind.setAddress(value)) {
                    *error = QStringLiteral("--bind: %1 is not an address").arg(value);
                    return false;
                }
            } else if (flag("modbus-port") || flag("command-port")) {
                // 0 is accepted, because the listener then picks a free port.
                if (!numberIn(0, 65535))
                    return false;
                (flag("modbus-port") ? result.modbusPort : result.commandPort) = static_cast<quint16>(number);
            } else if (flag("name")) {
                result.name = value;
            } else if (flag("fw-version")) {
                if (!numberIn(0, 32767))
                    return false;
                result.firmwareVersion = static_cast<int>(number);
            } else if (flag("net-id")) {
                if (!numberIn(1, 247))
                    return false;
                result.netId = static_cast<int>(number);
            } else if (flag("delay-ms")) {
                if (!numberIn(0, 600000))
                    return false;
                result.faults.delayMs = static_cast<int>(number);
            } else if (flag("split")) {
                // The lower bound is 1, so the 0 default ("whole answer") can only come from
                // leaving the option out.
                if (!numberIn(1, 65535))
                    return false;
                result.faults.splitBytes = static_cast<int>(number);
            } else if (flag("split-command")) {
                if (!numberIn(1, 65535))
                    return false;
                result.faults.commandSplitBytes = static_cast<int>(number);
            } else if (flag("chatter")) {
                // Limits chatter to 64 MiB per reply, which also keeps the static_cast to int in
                // range.
                if (!numberIn(1, 64 * 1024 * 1024))
                    return false;
                result.faults.chatterBytes = static_cast<int>(number);
            } else if (flag("short-address")) {
                if (!numberIn(0, 65535))
                    return false;
                result.faults.shortAddress = static_cast<int>(number);
            } else if (flag("silent-address") || flag("error-address")) {
                if (!numberIn(0, 65535))
                    return false;
                (flag("silent-address") ? result.faults.silentAddress : result.faults.errorAddress) =
                    static_cast<int>(number);
            } else if (flag("refuse")) {
                result.faults.refuseCommand = value;
            } else if (flag("pin-input")) {
                // The text is split at the first '='. The address must be 0..127, which covers 16
                // channels for each of 8 slots. The raw value must fit in int16_t. For example,
                // "0x12=10000" pins address 18 (slot 1, channel 2) at 10000.
                const qsizetype equals = value.indexOf(QLatin1Char('='));
                qint64 address = 0;
                qint64 raw = 0;
                if (equals < 0 || !parseNumber(value.left(equals), 0, 127, &address) ||
                    !parseNumber(value.mid(equals + 1), -32768, 32767, &raw)) {
                    *error = QStringLiteral("--pin-input: %1 is not ADDRESS=RAW with an address from 0 to 127 "
                                            "and a value from -32768 to 32767")
                                 .arg(value);
                    return false;
                }
                // A repeated address replaces the earlier value, because QMap::insert overwrites
                // existing keys.
                result.faults.pinnedInputs.insert(static_cast<int>(address), static_cast<int16_t>(raw));
            } else if (flag("hart-delay-ms")) {
                if (!numberIn(0, 600000))
                    return false;
                // Stored only when given; otherwise hartDelayMs stays empty.
                result.hartDelayMs = static_cast<int>(number);
            } else if (flag("predefined")) {
                const qsizetype equals = value.indexOf(QLatin1Char('='));
                qint64 slot = 0;
                // The model is taken before validation so it can be checked against the catalog. A
                // model whose moduleIdentifier is 0 is rejected. The name is stored as typed, not
                // as its identifier.
                const QString model = equals < 0 ? QString() : value.mid(equals + 1);
                if (equals < 0 || !parseNumber(value.left(equals), 0, 7, &slot) || moduleIdentifier(model) == 0) {
                    *error = QStringLiteral("--predefined: %1 is not SLOT=MODEL with a slot from 0 to 7 "
                                            "and a module model of the catalog")
                                 .arg(value);
                    return false;
                }
                result.predefinedModules.insert(static_cast<int>(slot), model);
            } else if (flag("drop-after")) {
                if (!numberIn(1, 1000000000))
                    return false;
                result.faults.dropAfter = static_cast<int>(number);
            }
        }
    }
    *options = result;
    return true;
}

} // namespace ondrix
