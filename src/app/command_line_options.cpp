#include "app/command_line_options.h"

namespace ondrix
{

namespace
{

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
    QList<TrendChannelOption> channels;
    for (const QString &item : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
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
    if (channels.isEmpty() || channels.size() > 50)
        return std::nullopt;
    return channels;
}

} // namespace

QString commandLineUsage()
{
    return QStringLiteral(
        "Usage: Ondrix-40 [options]\n"
        "  --host H             controller address shown in the IP box\n"
        "  --modbus-port N      Modbus/TCP port of the controller (default 502)\n"
        "  --command-port N     command-channel port of the controller (default 10000)\n"
        "  --demo               start the station simulator with the demo station on free\n"
        "                       loopback ports and fill in its address; it ends with the window\n"
        "  --demo-station FILE  station file the demo simulator serves\n"
        "  --connect            connect once the window is shown\n"
        "  --upload             upload after a successful connect (implies --connect)\n"
        "  --monitor            switch monitoring on after the upload (implies --upload)\n"
        "  --hart               after the upload, send the HART window's initial text to channel 0\n"
        "                       of the first HART-capable slot and update its reply; the picture\n"
        "                       shows the HART window (implies --upload)\n"
        "  --traffic            open the traffic window after the other steps; the picture shows it\n"
        "  --page NAME          show the page MappingTable or EventLog\n"
        "  --slot N             click slot picture N (0..7) after the upload (implies --upload)\n"
        "  --mcu N              click MCU picture N (0..1) after the upload (implies --upload)\n"
        "  --tab N              show tab N of the page the click opened\n"
        "  --sub-page NAME      show the sub-page mode or value of the page the click opened\n"
        "                       (TC/RTD and AO pages)\n"
        "  --screenshot FILE    store a picture of the window in FILE and end the program\n"
        "  --screenshot-delay MS  time from the last step to the picture (default 3000)\n"
        "  --trend LIST         open the Scope window after the upload (implies --upload) and\n"
        "                       add the channels CLASS:ADDR,... (DI, DO, AI, AO), e.g. AI:0,DO:160;\n"
        "                       the picture then shows the Scope window\n"
        "  --trend-ticks N      sampling ticks to wait after adding them (default 5)\n"
        "  --trend-csv FILE     export the trend to FILE before the picture\n"
        "  --help               this text\n");
}

ParsedCommandLine parseCommandLine(const QStringList &arguments)
{
    ParsedCommandLine result;
    CommandLineOptions &o = result.options;
    auto fail = [&result](const QString &text) {
        result.error = text;
        return result;
    };
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        auto value = [&]() -> std::optional<QString> {
            if (i + 1 >= arguments.size())
                return std::nullopt;
            return arguments.at(++i);
        };
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            o.help = true;
        } else if (arg == QLatin1String("--demo")) {
            o.demo = true;
        } else if (arg == QLatin1String("--connect")) {
            o.connect = true;
        } else if (arg == QLatin1String("--upload")) {
            o.connect = o.upload = true;
        } else if (arg == QLatin1String("--monitor")) {
            o.connect = o.upload = o.monitor = true;
        } else if (arg == QLatin1String("--hart")) {
            o.connect = o.upload = o.hart = true;
        } else if (arg == QLatin1String("--traffic")) {
            o.traffic = true;
        } else if (arg == QLatin1String("--host")) {
            const auto v = value();
            if (!v || v->trimmed().isEmpty())
                return fail(QStringLiteral("--host needs an address"));
            o.host = v->trimmed();
        } else if (arg == QLatin1String("--modbus-port") || arg == QLatin1String("--command-port")) {
            const auto v = value();
            const auto port = v ? portNumber(*v) : std::nullopt;
            if (!port)
                return fail(arg + QStringLiteral(" needs a port number from 1 to 65535"));
            (arg == QLatin1String("--modbus-port") ? o.modbusPort : o.commandPort) = port;
        } else if (arg == QLatin1String("--demo-station")) {
            const auto v = value();
            if (!v || v->isEmpty())
                return fail(QStringLiteral("--demo-station needs a file"));
            o.demoStation = *v;
        } else if (arg == QLatin1String("--page")) {
            const auto v = value();
            if (!v || (*v != QLatin1String("MappingTable") && *v != QLatin1String("EventLog")))
                return fail(QStringLiteral("--page needs MappingTable or EventLog"));
            o.page = *v;
        } else if (arg == QLatin1String("--slot") || arg == QLatin1String("--mcu") ||
                   arg == QLatin1String("--tab")) {
            const auto v = value();
            bool ok = false;
            const int n = v ? v->toInt(&ok) : -1;
            const int last = arg == QLatin1String("--slot") ? 7 : 1;
            if (!ok || n < 0 || n > last)
                return fail(arg + QStringLiteral(" needs a number from 0 to %1").arg(last));
            if (arg == QLatin1String("--tab")) {
                o.tab = n;
            } else {
                (arg == QLatin1String("--slot") ? o.slot : o.mcu) = n;
                o.connect = o.upload = true;
            }
        } else if (arg == QLatin1String("--sub-page")) {
            const auto v = value();
            if (!v || (*v != QLatin1String("mode") && *v != QLatin1String("value")))
                return fail(QStringLiteral("--sub-page needs mode or value"));
            o.subPage = *v;
        } else if (arg == QLatin1String("--screenshot")) {
            const auto v = value();
            if (!v || v->isEmpty())
                return fail(QStringLiteral("--screenshot needs a file"));
            o.screenshot = *v;
        } else if (arg == QLatin1String("--screenshot-delay")) {
            const auto v = value();
            bool ok = false;
            const int ms = v ? v->toInt(&ok) : 0;
            if (!ok || ms < 0 || ms > 600000)
                return fail(QStringLiteral("--screenshot-delay needs a time in ms from 0 to 600000"));
            o.screenshotDelayMs = ms;
        } else if (arg == QLatin1String("--trend")) {
            const auto v = value();
            const auto channels = v ? trendChannels(*v) : std::nullopt;
            if (!channels)
                return fail(QStringLiteral("--trend needs 1 to 50 channels CLASS:ADDR separated by commas, "
                                           "CLASS one of DI, DO, AI, AO"));
            o.trend = *channels;
            o.connect = o.upload = true;
        } else if (arg == QLatin1String("--trend-ticks")) {
            const auto v = value();
            bool ok = false;
            const int ticks = v ? v->toInt(&ok) : 0;
            if (!ok || ticks < 0 || ticks > 600)
                return fail(QStringLiteral("--trend-ticks needs a number from 0 to 600"));
            o.trendTicks = ticks;
        } else if (arg == QLatin1String("--trend-csv")) {
            const auto v = value();
            if (!v || v->isEmpty())
                return fail(QStringLiteral("--trend-csv needs a file"));
            o.trendCsv = *v;
        } else {
            return fail(QStringLiteral("unknown option: ") + arg);
        }
    }
    return result;
}

} // namespace ondrix
