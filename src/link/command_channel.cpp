#include "link/command_channel.h"

#include <cmath>

namespace ondrix
{

QString commandText(const QString &tag, int netId)
{
    if (tag == QLatin1String(CommandTag::Controller))
        return QStringLiteral("19!controller");
    if (tag == QLatin1String(CommandTag::GetNetID))
        return QStringLiteral("19!getnetid");
    if (tag == QLatin1String(CommandTag::GetFWVer))
        return QStringLiteral("19!getfwver");
    if (tag == QLatin1String(CommandTag::SetNetID))
        return QStringLiteral("19!setnetid ") + QString::number(netId);
    return {};
}

namespace
{

// A reply taken as a 16-bit integer: decimals are rounded, anything else or
// a value outside the 16-bit range is a conversion failure with its text.
std::optional<int16_t> replyNumber(const QString &reply, QString &failure)
{
    bool ok = false;
    const double value = reply.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) {
        failure = QStringLiteral("Reply is not a number: \"%1\"").arg(reply);
        return std::nullopt;
    }
    const double rounded = std::nearbyint(value);
    if (rounded < -32768 || rounded > 32767) {
        failure = QStringLiteral("Overflow");
        return std::nullopt;
    }
    return int16_t(rounded);
}

} // namespace

CommandChannel::CommandChannel(LinkSocket &socket, Station &station, Prompter &prompter, QObject *parent)
    : QObject(parent), m_socket(socket), m_station(station), m_prompter(prompter)
{
    connect(&m_socket, &LinkSocket::dataArrived, this, &CommandChannel::handleArrival);
    connect(&m_socket, &LinkSocket::tagChanged, this, &CommandChannel::tagChanged);
}

bool CommandChannel::sendCommand(const QString &tag, const QString &text)
{
    if (!m_socket.isConnected())
        return false;
    m_socket.setTag(tag);
    const QByteArray bytes = text.toLatin1();
    if (m_trace)
        m_trace->record({QTime::currentTime(), TraceDirection::Sent, TraceChannel::Command, bytes, {}});
    return m_socket.send(bytes);
}

void CommandChannel::handleArrival()
{
    const QString tag = m_socket.Tag();
    const bool known =
        tag == QLatin1String(CommandTag::Controller) || tag == QLatin1String(CommandTag::GetNetID) ||
        tag == QLatin1String(CommandTag::GetFWVer) || tag == QLatin1String(CommandTag::SetNetID);
    if (!known)
        return; // stays in the socket for the next arrival
    const QByteArray bytes = m_socket.receive();
    if (m_trace)
        m_trace->record({QTime::currentTime(), TraceDirection::Received, TraceChannel::Command, bytes, {}});
    const QString reply = QString::fromLatin1(bytes);
    NodeConfig &node = m_station.ConfigReal;
    const bool refused = reply == QLatin1String("-1");

    if (tag == QLatin1String(CommandTag::Controller)) {
        if (refused)
            return;
        node.Controller = reply;
        node.ControllerSupported = reply == QLatin1String("Ondrix-77") ? kTrue : kFalse;
    } else {
        if (refused && tag != QLatin1String(CommandTag::SetNetID))
            return;
        QString failure;
        const std::optional<int16_t> value = replyNumber(reply, failure);
        if (!value) {
            m_prompter.message(QStringLiteral("Error"), failure, PromptIcon::Critical);
            return;
        }
        if (tag == QLatin1String(CommandTag::GetNetID)) {
            node.NetID = *value;
        } else if (tag == QLatin1String(CommandTag::GetFWVer)) {
            node.ControllerFWVersion = *value;
            node.ControllerSupported = *value >= 200 ? kTrue : kFalse;
        } else {
            if (*value > 247 || *value <= 0)
                return;
            node.NetID = *value;
        }
    }
    m_socket.setTag(QString::fromLatin1(CommandTag::Idle));
}

} // namespace ondrix
