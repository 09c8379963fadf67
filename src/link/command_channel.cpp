/*
 * Runs the text command port. sendCommand sets the socket's Tag and sends, and onArrival joins
 * reply pieces and restarts the gap timer. takeReplyNow runs when the timer fires or when the
 * waiting side calls it, and passes the joined bytes to handleReply. handleReply stores the
 * controller name, firmware version or net ID in the station's ConfigReal and sets the Tag back to
 * Idle. The Tag lives on the LinkSocket and is shared with the waiting side. clearReply empties
 * the joined reply on each send, take and disconnect.
 */
#include "link/command_channel.h"

#include "link/controller_text.h"
#include "link/net_id_rules.h"

#include <cmath>

namespace ondrix
{

QString commandText(const QString &tag, int netId)
{
    // Unknown tags give an empty text; netId is used only for SetNetID, where 5 gives "19!setnetid
    // 5".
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

bool awaitsReply(const QString &tag)
{
    // Idle or any other tag means no reply is awaited.
    return tag == QLatin1String(CommandTag::Controller) || tag == QLatin1String(CommandTag::GetNetID) ||
           tag == QLatin1String(CommandTag::GetFWVer) || tag == QLatin1String(CommandTag::SetNetID);
}

// A reply taken as a 16-bit integer: decimals are rounded, anything else or
// a value outside the 16-bit range is a conversion failure with its text.
std::optional<int16_t> replyNumber(const QByteArray &reply, QString &failure)
{
    bool ok = false;
    // Decoded as Latin-1 and trimmed, so " 247\r\n" reads as 247; decimals and exponents are
    // accepted too.
    const double value = QString::fromLatin1(reply).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) {
        failure = QStringLiteral("Reply is not a number: \"%1\"").arg(printableControllerText(reply));
        return std::nullopt;
    }
    // In the default rounding mode halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
    const double rounded = std::nearbyint(value);
    // The test runs after rounding: 32767.4 is stored as 32767, while 32767.6 rounds to 32768 and
    // fails.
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
    // Single shot and restarted on each arrival, so it fires only once the channel has been quiet
    // for m_replyGapMs.
    m_gap.setSingleShot(true);
    m_gap.setTimerType(Qt::PreciseTimer);
    connect(&m_gap, &QTimer::timeout, this, &CommandChannel::takeReplyNow);
    connect(&m_socket, &LinkSocket::dataArrived, this, &CommandChannel::onArrival);
    connect(&m_socket, &LinkSocket::tagChanged, this, &CommandChannel::tagChanged);
    // A disconnect drops a half-joined reply and stops its timer.
    connect(&m_socket, &LinkSocket::disconnected, this, &CommandChannel::clearReply);
}

bool CommandChannel::sendCommand(const QString &tag, const QString &text)
{
    if (!m_socket.isConnected())
        return false;
    // Pieces of an earlier reply are dropped before the new Tag is set, so they are never joined
    // to the new reply.
    clearReply();
    m_socket.setTag(tag);
    const QByteArray bytes = text.toLatin1();
    if (m_trace)
        m_trace->record({QTime::currentTime(), TraceDirection::Sent, TraceChannel::Command, bytes, {}});
    return m_socket.send(bytes);
}

void CommandChannel::onArrival()
{
    const QByteArray bytes = m_socket.receive();
    if (bytes.isEmpty())
        return;
    if (!awaitsReply(m_socket.Tag())) {
        // Read all the same: left in the socket it would grow without limit
        // and be taken for the next reply.
        trace(bytes, QStringLiteral("no command waits, discarded"));
        return;
    }
    m_replyStarted = true;
    // Once over the limit, every later piece of this reply is only counted: with 60 bytes joined,
    // 10 more make 70 > 64, and m_reply keeps its 60.
    if (m_overflowBytes > 0 || m_reply.size() + bytes.size() > kMaxReplyBytes) {
        m_overflowBytes += bytes.size();
        trace(bytes, QStringLiteral("reply longer than %1 bytes").arg(kMaxReplyBytes));
    } else {
        m_reply += bytes;
        trace(bytes);
    }
    // Overflowing pieces restart the gap too, so the refusal comes only after the channel falls
    // quiet.
    m_gap.start(m_replyGapMs);
}

void CommandChannel::takeReplyNow()
{
    // Nothing has arrived: the Tag stays as it is and no signal is sent.
    if (!m_replyStarted)
        return;
    const QByteArray reply = m_reply;
    const bool tooLong = m_overflowBytes > 0;
    const qsizetype total = reply.size() + m_overflowBytes;
    // The state is cleared before handling and the signal, so a receiver that sends the next
    // command starts clean.
    clearReply();
    const QString tag = m_socket.Tag();
    // If the Tag has changed to one that awaits nothing, the joined bytes are dropped without a
    // signal.
    if (!awaitsReply(tag))
        return;
    if (tooLong) {
        trace({}, QStringLiteral("reply of %1 bytes refused: longer than any reply").arg(total));
        // An empty reply is reported and the Tag is left unchanged, so the waiting side times out.
        emit replyTaken(tag, {});
        return;
    }
    handleReply(tag, reply);
    emit replyTaken(tag, reply);
}

void CommandChannel::clearReply()
{
    m_gap.stop();
    m_reply.clear();
    m_replyStarted = false;
    m_overflowBytes = 0;
}

void CommandChannel::handleReply(const QString &tag, const QByteArray &bytes)
{
    NodeConfig &node = m_station.ConfigReal;
    const bool refused = bytes == "-1";

    if (tag == QLatin1String(CommandTag::Controller)) {
        if (refused)
            return;
        const QString reply = QString::fromLatin1(bytes);
        node.Controller = reply;
        // The name is stored either way; the controller counts as supported only on an exact
        // match.
        node.ControllerSupported = reply == QLatin1String("Ondrix-77") ? kTrue : kFalse;
    } else {
        // For SetNetID, "-1" is not returned here; it goes on to be read as the number -1 below.
        if (refused && tag != QLatin1String(CommandTag::SetNetID))
            return;
        QString failure;
        const std::optional<int16_t> value = replyNumber(bytes, failure);
        if (!value) {
            m_prompter.message(QStringLiteral("Error"), failure, PromptIcon::Critical);
            return;
        }
        if (tag == QLatin1String(CommandTag::GetFWVer)) {
            node.ControllerFWVersion = *value;
            // For example, 300 counts as supported and 199 does not.
            node.ControllerSupported = *value >= 200 ? kTrue : kFalse;
        } else {
            // A unit identifier outside 1..247 cannot address the controller
            // (300 would go out as 44): the read refuses it as "Set" does.
            if (!netIdInRange(*value)) {
                trace({}, QStringLiteral("net ID %1 refused: outside %2..%3")
                              .arg(*value)
                              .arg(kMinNetId)
                              .arg(kMaxNetId));
                return;
            }
            node.NetID = *value;
        }
    }
    // Reached only when a value was stored; each early return above leaves the Tag as it was.
    m_socket.setTag(QString::fromLatin1(CommandTag::Idle));
}

void CommandChannel::trace(const QByteArray &bytes, const QString &note)
{
    if (m_trace)
        m_trace->record({QTime::currentTime(), TraceDirection::Received, TraceChannel::Command, bytes, note});
}

} // namespace ondrix
