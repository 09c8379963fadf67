/*
 * Turns the program's arguments into CommandLineOptions and builds the matching help text.
 * describeOptions declares every option on a QCommandLineParser, and both commandLineUsage and
 * parseCommandLine build a fresh parser through it, so the help text and the accepted options come
 * from one list. parseCommandLine lets Qt split the arguments, then checks each option in a fixed
 * order with portNumber, numberIn and trendChannels, stopping at the first bad value with a
 * message. Options that need an upload also switch on connect and upload.
 */
#include "app/command_line_options.h"

#include "model/command_line_help.h"

#include <QCommandLineParser>

namespace ondrix
{

namespace
{

// Accepts only whole numbers from 1 to 65535, so "0", "70000" and "abc" give nullopt. The range
// check comes before the cast, so a value such as 65536 is rejected instead of wrapping to 0.
std::optional<uint16_t> portNumber(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < 1 || value > 65535)
        return std::nullopt;
    return uint16_t(value);
}

// "AI:0,AI:8,DO:160".
std::optional<QList<TrendChannelOption>> trendChannels(const QString &text)
{
    // Each item is trimmed and its class upper-cased, so " ai: 8" gives {"AI", 8}. Digital classes
    // allow addresses 0..255 and analog ones 0..127, so DO:160 passes and AI:160 fails. One bad
    // item fails the whole list, and duplicates are kept.
    QList<TrendChannelOption> channels;
    for (const QString &item : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // "AI:0:1" splits into three parts and is rejected.
        const QStringList parts = item.trimmed().split(QLatin1Char(':'));
        if (parts.size() != 2)
            return std::nullopt;
        const QString ioClass = parts.at(0).trimmed().toUpper();
        bool ok = false;
        const int address = parts.at(1).trimmed().toInt(&ok);
        const bool digital = ioClass == QLatin1String("DI") || ioClass == QLatin1String("DO");
        const bool analog = ioClass == QLatin1String("AI") || ioClass == QLatin1String("AO");
        if (!ok || (!digital && !analog) || address < 0 || address > (digital ? 255 : 127))
            return std::nullopt;
        channels.append({ioClass, address});
    }
    // Text of only commas or spaces yields no channels and is rejected, as is a list of 51 or
    // more.
    if (channels.isEmpty() || channels.size() > 50)
        return std::nullopt;
    return channels;
}

// The options of the window, their value names and their help lines.
void describeOptions(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QStringLiteral(
        "The engineering tool of the Ondrix-40 modular I/O station. Without options it opens\n"
        "the window; the options below fill in the connection and run the window unattended,\n"
        "for checks and commissioning scripts."));
    parser.addHelpOption();
    parser.addVersionOption();
    // Entries with a third string take a value, and that string is its name in the help text; the
    // others are plain flags.
    parser.addOptions({
        {QStringLiteral("host"), QStringLiteral("Controller address shown in the IP box."), QStringLiteral("H")},
        {QStringLiteral("modbus-port"), QStringLiteral("Modbus/TCP port of the controller (default 502)."),
         QStringLiteral("N")},
        {QStringLiteral("command-port"),
         QStringLiteral("Command-channel port of the controller (default 10000)."), QStringLiteral("N")},
        {QStringLiteral("demo"),
         QStringLiteral("Start the station simulator with the demo station on free loopback ports and "
                        "fill in its address; it ends with the window.")},
        {QStringLiteral("demo-station"), QStringLiteral("Station file the demo simulator serves."),
         QStringLiteral("FILE")},
        {QStringLiteral("connect"), QStringLiteral("Connect once the window is shown.")},
        {QStringLiteral("upload"), QStringLiteral("Upload after a successful connect (implies --connect).")},
        {QStringLiteral("monitor"),
         QStringLiteral("Switch monitoring on after the upload (implies --upload).")},
        {QStringLiteral("hart"),
         QStringLiteral("After the upload, send the HART window's initial text to channel 0 of the first "
                        "HART-capable slot and update its reply; the picture shows the HART window "
                        "(implies --upload).")},
        {QStringLiteral("traffic"),
         QStringLiteral("Open the traffic window after the other steps; the picture shows it.")},
        {QStringLiteral("page"), QStringLiteral("Show the page MappingTable or EventLog."),
         QStringLiteral("NAME")},
        {QStringLiteral("slot"), QStringLiteral("Click slot picture N (0..7) after the upload (implies --upload)."),
         QStringLiteral("N")},
        {QStringLiteral("mcu"), QStringLiteral("Click MCU picture N (0..1) after the upload (implies --upload)."),
         QStringLiteral("N")},
        {QStringLiteral("tab"), QStringLiteral("Show tab N of the page the click opened."), QStringLiteral("N")},
        {QStringLiteral("sub-page"),
         QStringLiteral("Show the sub-page mode or value of the page the click opened (TC/RTD and AO pages)."),
         QStringLiteral("NAME")},
        {QStringLiteral("screenshot"), QStringLiteral("Store a picture of the window in FILE and end the program."),
         QStringLiteral("FILE")},
        {QStringLiteral("screenshot-delay"),
         QStringLiteral("Time from the last step to the picture (default 3000)."), QStringLiteral("MS")},
        {QStringLiteral("trend"),
         QStringLiteral("Open the Scope window after the upload (implies --upload) and add the channels "
                        "CLASS:ADDR,... (DI, DO, AI, AO), e.g. AI:0,DO:160; the picture then shows the "
                        "Scope window."),
         QStringLiteral("LIST")},
        {QStringLiteral("trend-ticks"), QStringLiteral("Sampling ticks to wait after adding them (default 5)."),
         QStringLiteral("N")},
        {QStringLiteral("trend-csv"), QStringLiteral("Export the trend to FILE before the picture."),
         QStringLiteral("FILE")},
        {QStringLiteral("review"),
         QStringLiteral("Open \"Review changes...\" after the upload (implies --upload); the picture shows it.")},
        {QStringLiteral("review-set"),
         QStringLiteral("Before the review, store SLOT.FIELD[CH]=VALUE through the pages as ondrix40-cli set "
                        "does (repeatable; implies --review)."),
         QStringLiteral("A")},
        {QStringLiteral("disconnect-after-set"),
         QStringLiteral("After the upload, store SLOT.FIELD[CH]=VALUE through the pages, then press "
                        "Disconnect; the picture shows its question about the changes not downloaded "
                        "(repeatable; implies --upload)."),
         QStringLiteral("A")},
    });
}

// Both bounds are inclusive: numberIn("7", 0, 7) gives 7 and numberIn("8", 0, 7) gives nullopt.
std::optional<int> numberIn(const QString &text, int low, int high)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < low || n > high)
        return std::nullopt;
    return n;
}

} // namespace

// Builds the same parser that parseCommandLine uses, so the help lists exactly the options that
// are accepted.
QString commandLineUsage()
{
    QCommandLineParser parser;
    describeOptions(parser);
    return helpTextNaming(parser, QStringLiteral("Ondrix-40"));
}

ParsedCommandLine parseCommandLine(const QStringList &arguments)
{
    ParsedCommandLine result;
    CommandLineOptions &o = result.options;
    // Returns a copy of result holding the message and whatever options were filled before the
    // failure, so callers must check error before using the options.
    auto fail = [&result](const QString &text) {
        result.error = text;
        return result;
    };
    QCommandLineParser parser;
    describeOptions(parser);
    // Qt treats the first element as the program name, and the arguments come without it, so one
    // is prepended. parse, unlike process, neither prints nor exits on an unknown option or a
    // missing value; it returns false and leaves the message to the caller.
    if (!parser.parse(QStringList{QStringLiteral("Ondrix-40")} + arguments))
        return fail(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("unknown argument: ") + parser.positionalArguments().first());
    const auto isSet = [&parser](const char *name) { return parser.isSet(QString::fromLatin1(name)); };
    const auto value = [&parser](const char *name) { return parser.value(QString::fromLatin1(name)); };

    // Help and version are only recorded, and parsing of the other options goes on.
    o.help = isSet("help") || isSet("help-all");
    o.version = isSet("version");
    o.demo = isSet("demo");
    o.connect = isSet("connect");
    // Implied steps only ever set flags to true, so the order of these checks cannot undo an
    // earlier one; --monitor, for example, gives connect, upload and monitor.
    if (isSet("upload"))
        o.connect = o.upload = true;
    if (isSet("monitor"))
        o.connect = o.upload = o.monitor = true;
    if (isSet("hart"))
        o.connect = o.upload = o.hart = true;
    o.traffic = isSet("traffic");
    if (isSet("review"))
        o.connect = o.upload = o.review = true;
    if (isSet("review-set")) {
        // The option may be repeated. Each occurrence is appended in command-line order and only
        // checked for emptiness; its SLOT.FIELD[CH]=VALUE form is not parsed here.
        for (const QString &assignment : parser.values(QStringLiteral("review-set"))) {
            if (assignment.isEmpty())
                return fail(QStringLiteral("--review-set needs SLOT.FIELD[CH]=VALUE"));
            o.reviewSet << assignment;
        }
        // Like --review, stored assignments also set review, connect and upload.
        o.connect = o.upload = o.review = true;
    }
    if (isSet("disconnect-after-set")) {
        for (const QString &assignment : parser.values(QStringLiteral("disconnect-after-set"))) {
            if (assignment.isEmpty())
                return fail(QStringLiteral("--disconnect-after-set needs SLOT.FIELD[CH]=VALUE"));
            o.disconnectAfterSet << assignment;
        }
        // Unlike --review-set, this leaves review off.
        o.connect = o.upload = true;
    }
    if (isSet("host")) {
        // A host of only spaces is rejected, and the stored host is trimmed.
        if (value("host").trimmed().isEmpty())
            return fail(QStringLiteral("--host needs an address"));
        o.host = value("host").trimmed();
    }
    // Both ports share one check; the ternary below picks the field by the option's name.
    for (const char *name : {"modbus-port", "command-port"}) {
        if (!isSet(name))
            continue;
        const auto port = portNumber(value(name));
        if (!port)
            return fail(QStringLiteral("--%1 needs a port number from 1 to 65535").arg(QLatin1String(name)));
        (QLatin1String(name) == QLatin1String("modbus-port") ? o.modbusPort : o.commandPort) = port;
    }
    if (isSet("demo-station")) {
        if (value("demo-station").isEmpty())
            return fail(QStringLiteral("--demo-station needs a file"));
        o.demoStation = value("demo-station");
    }
    if (isSet("page")) {
        // The match is exact and case-sensitive, so "eventlog" fails.
        if (value("page") != QLatin1String("MappingTable") && value("page") != QLatin1String("EventLog"))
            return fail(QStringLiteral("--page needs MappingTable or EventLog"));
        o.page = value("page");
    }
    for (const char *name : {"slot", "mcu", "tab"}) {
        if (!isSet(name))
            continue;
        // --slot allows 0..7, while --mcu and --tab allow 0..1; --tab 2 therefore fails with "from
        // 0 to 1".
        const int last = QLatin1String(name) == QLatin1String("slot") ? 7 : 1;
        const auto n = numberIn(value(name), 0, last);
        if (!n)
            return fail(QStringLiteral("--%1 needs a number from 0 to %2").arg(QLatin1String(name)).arg(last));
        // A tab only selects within a page that a click opened, so it implies no upload, unlike
        // --slot and --mcu.
        if (QLatin1String(name) == QLatin1String("tab")) {
            o.tab = *n;
        } else {
            (QLatin1String(name) == QLatin1String("slot") ? o.slot : o.mcu) = *n;
            o.connect = o.upload = true;
        }
    }
    if (isSet("sub-page")) {
        // Only the lower-case words "mode" and "value" are accepted.
        if (value("sub-page") != QLatin1String("mode") && value("sub-page") != QLatin1String("value"))
            return fail(QStringLiteral("--sub-page needs mode or value"));
        o.subPage = value("sub-page");
    }
    if (isSet("screenshot")) {
        if (value("screenshot").isEmpty())
            return fail(QStringLiteral("--screenshot needs a file"));
        o.screenshot = value("screenshot");
    }
    if (isSet("screenshot-delay")) {
        // The upper bound of 600000 ms is ten minutes; 0 takes the picture without a wait.
        const auto ms = numberIn(value("screenshot-delay"), 0, 600000);
        if (!ms)
            return fail(QStringLiteral("--screenshot-delay needs a time in ms from 0 to 600000"));
        o.screenshotDelayMs = *ms;
    }
    if (isSet("trend")) {
        const auto channels = trendChannels(value("trend"));
        if (!channels)
            return fail(QStringLiteral("--trend needs 1 to 50 channels CLASS:ADDR separated by commas, "
                                       "CLASS one of DI, DO, AI, AO"));
        // Replaces the whole list of channels.
        o.trend = *channels;
        o.connect = o.upload = true;
    }
    if (isSet("trend-ticks")) {
        // Ticks from 0 to 600 are allowed; 0 means no wait after adding the channels.
        const auto ticks = numberIn(value("trend-ticks"), 0, 600);
        if (!ticks)
            return fail(QStringLiteral("--trend-ticks needs a number from 0 to 600"));
        o.trendTicks = *ticks;
    }
    if (isSet("trend-csv")) {
        if (value("trend-csv").isEmpty())
            return fail(QStringLiteral("--trend-csv needs a file"));
        o.trendCsv = value("trend-csv");
    }
    // Reaching this point means every option passed its check and error is still empty.
    return result;
}

} // namespace ondrix
