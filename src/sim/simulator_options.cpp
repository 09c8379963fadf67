#include "sim/simulator_options.h"

namespace ondrix
{

namespace
{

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

} // namespace

QString simulatorUsage()
{
    return QStringLiteral(
        "usage: ondrix40-sim [--station FILE] [--bind ADDRESS] [--modbus-port N] [--command-port N]\n"
        "                    [--name TEXT] [--fw-version N] [--net-id N] [--static]\n"
        "                    [--delay-ms N] [--split N] [--silent-address A] [--error-address A]\n"
        "                    [--wrong-unit] [--wrong-tid] [--refuse CMD] [--drop-after N]\n"
        "                    [--short-address A] [--split-command N] [--chatter N] [--pin-input A=RAW]...\n"
        "Without --station the built-in demo station is served. Ports default to 502 and 10000;\n"
        "0 picks a free port. Prints \"ready modbus=PORT command=PORT\" when both ports listen.\n"
        "Analog inputs move well inside their ranges. --pin-input holds the AI channel at\n"
        "address A (16 * slot + channel) at the live value RAW: 0 and 10000 are the ends of\n"
        "its range, values beyond read over or under range.\n");
}

bool parseSimulatorOptions(const QStringList &arguments, SimulatorOptions *options, QString *error)
{
    SimulatorOptions result;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString option = arguments.at(i);
        const auto flag = [&](const char *name) { return option == QLatin1String(name); };
        if (flag("--help") || flag("-h")) {
            result.helpRequested = true;
            continue;
        }
        if (flag("--static")) {
            result.isStatic = true;
            continue;
        }
        if (flag("--wrong-unit")) {
            result.faults.wrongUnit = true;
            continue;
        }
        if (flag("--wrong-tid")) {
            result.faults.wrongTransaction = true;
            continue;
        }
        if (i + 1 >= arguments.size()) {
            *error = option.startsWith(QLatin1String("--"))
                         ? QStringLiteral("%1 needs a value").arg(option)
                         : QStringLiteral("unknown argument %1").arg(option);
            return false;
        }
        const QString value = arguments.at(++i);
        qint64 number = 0;
        const auto numberIn = [&](qint64 low, qint64 high) {
            if (parseNumber(value, low, high, &number))
                return true;
            *error =
                QStringLiteral("%1: %2 is not a number from %3 to %4").arg(option, value).arg(low).arg(high);
            return false;
        };
        if (flag("--station")) {
            result.stationFile = value;
        } else if (flag("--bind")) {
            if (!result.bind.setAddress(value)) {
                *error = QStringLiteral("--bind: %1 is not an address").arg(value);
                return false;
            }
        } else if (flag("--modbus-port") || flag("--command-port")) {
            if (!numberIn(0, 65535))
                return false;
            (flag("--modbus-port") ? result.modbusPort : result.commandPort) = static_cast<quint16>(number);
        } else if (flag("--name")) {
            result.name = value;
        } else if (flag("--fw-version")) {
            if (!numberIn(0, 32767))
                return false;
            result.firmwareVersion = static_cast<int>(number);
        } else if (flag("--net-id")) {
            if (!numberIn(1, 247))
                return false;
            result.netId = static_cast<int>(number);
        } else if (flag("--delay-ms")) {
            if (!numberIn(0, 600000))
                return false;
            result.faults.delayMs = static_cast<int>(number);
        } else if (flag("--split")) {
            if (!numberIn(1, 65535))
                return false;
            result.faults.splitBytes = static_cast<int>(number);
        } else if (flag("--split-command")) {
            if (!numberIn(1, 65535))
                return false;
            result.faults.commandSplitBytes = static_cast<int>(number);
        } else if (flag("--chatter")) {
            if (!numberIn(1, 64 * 1024 * 1024))
                return false;
            result.faults.chatterBytes = static_cast<int>(number);
        } else if (flag("--short-address")) {
            if (!numberIn(0, 65535))
                return false;
            result.faults.shortAddress = static_cast<int>(number);
        } else if (flag("--silent-address") || flag("--error-address")) {
            if (!numberIn(0, 65535))
                return false;
            (flag("--silent-address") ? result.faults.silentAddress : result.faults.errorAddress) =
                static_cast<int>(number);
        } else if (flag("--refuse")) {
            result.faults.refuseCommand = value;
        } else if (flag("--pin-input")) {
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
            result.faults.pinnedInputs.insert(static_cast<int>(address), static_cast<int16_t>(raw));
        } else if (flag("--drop-after")) {
            if (!numberIn(1, 1000000000))
                return false;
            result.faults.dropAfter = static_cast<int>(number);
        } else {
            *error = QStringLiteral("unknown option %1").arg(option);
            return false;
        }
    }
    *options = result;
    return true;
}

} // namespace ondrix
