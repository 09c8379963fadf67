/*
 * Splits one arrival at each "19!" and answers the pieces in order, joining the answers with no
 * separator. A fault setting can refuse a command by its name, matched whatever its prefix,
 * arguments or letter case. The query commands, by contrast, match only their exact texts. Answers
 * and net-ID changes act directly on the shared SimulatedStation.
 */
#include "sim/command_channel.h"

namespace ondrix
{

namespace
{

const QByteArray kPrefix = QByteArrayLiteral("19!");
const QByteArray kRefused = QByteArrayLiteral("-1");

QString commandName(const QString &command)
{
    // The name is the first word after an optional prefix, lowercased: " 19!SetNetID 5" gives
    // "setnetid".
    QString name = command.trimmed();
    if (name.startsWith(QLatin1String(kPrefix)))
        name.remove(0, kPrefix.size());
    return name.section(QLatin1Char(' '), 0, 0).toLower();
}

QByteArray answerOne(SimulatedStation &station, const SimulatorFaults &faults, const QString &command)
{
    const QString name = commandName(command);
    // Because names are compared, refusing "setnetid" refuses it with any argument.
    if (!faults.refuseCommand.isEmpty() && name == commandName(faults.refuseCommand))
        return kRefused;
    // These matches are exact and case-sensitive, unlike the refusal check.
    if (command == QLatin1String("19!controller"))
        return station.controllerName.toLatin1();
    if (command == QLatin1String("19!getnetid"))
        return QByteArray::number(station.netId);
    if (command == QLatin1String("19!getfwver"))
        return QByteArray::number(station.firmwareVersion);
    if (command.startsWith(QLatin1String("19!setnetid "))) {
        bool ok = false;
        // 12 is the length of "19!setnetid ". Surrounding spaces around the number are trimmed, so
        // "19!setnetid  42" still parses.
        const int id = command.mid(12).trimmed().toInt(&ok);
        if (!ok || id < 1 || id > 247)
            return kRefused;
        station.netId = id;
        // Keeps the station's net ID and the node's NetID in step.
        station.node.NetID = static_cast<int16_t>(id);
        return QByteArray::number(id);
    }
    return kRefused;
}

} // namespace

QByteArray answerCommandChannel(SimulatedStation &station, const SimulatorFaults &faults,
                                const QByteArray &text, QStringList *handled)
{
    // Commands carry no terminator; a new one starts at each "19!".
    QStringList commands;
    qsizetype start = text.indexOf(kPrefix);
    if (start < 0) {
        commands << QString::fromLatin1(text).trimmed();
    } else {
        // Text before the first prefix becomes a command of its own. It cannot match an exact
        // command text, so it is answered "-1".
        if (start > 0)
            commands << QString::fromLatin1(text.left(start)).trimmed();
        while (start >= 0) {
            const qsizetype next = text.indexOf(kPrefix, start + kPrefix.size());
            commands << QString::fromLatin1(text.mid(start, next < 0 ? -1 : next - start)).trimmed();
            start = next;
        }
    }
    QByteArray reply;
    for (const QString &command : commands) {
        // Empty pieces, such as a blank arrival, get no answer and are not recorded in *handled.
        if (command.isEmpty())
            continue;
        reply += answerOne(station, faults, command);
        if (handled)
            handled->append(command);
    }
    return reply;
}

} // namespace ondrix
