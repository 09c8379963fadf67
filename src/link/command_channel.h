#pragma once

#include "link/link_socket.h"
#include "link/traffic_trace.h"
#include "model/prompter.h"
#include "model/station.h"

#include <QObject>
#include <QTimer>

namespace ondrix
{

// The controller's text command channel (port 10000). The Tag names the
// command whose reply is awaited, "-1" when none is outstanding. A stored
// reply turns the Tag into "-1"; a refused one ("-1"), a net ID outside
// 1..247 or a reply longer than any reply of the protocol leaves it, so the
// waiting side times out.
//
// Replies carry no terminator, and TCP may deliver one reply in pieces. What
// arrives while a command waits is joined until the channel has been quiet
// for replyGapMs(); then the joined text is the reply. The waiting side
// calls takeReplyNow() when its time limit passes, so a reply that began in
// time is not lost to the gap. Bytes that arrive while no command waits are
// read, traced and discarded: they are no reply to anything asked.
namespace CommandTag
{
inline const char *const Controller = "Controller";
inline const char *const GetNetID = "GetNetID";
inline const char *const GetFWVer = "GetFWVer";
inline const char *const SetNetID = "SetNetID";
inline const char *const Idle = "-1";
} // namespace CommandTag

// "19!controller", "19!getnetid", "19!getfwver", "19!setnetid <n>"
QString commandText(const QString &tag, int netId = 0);

class CommandChannel : public QObject
{
    Q_OBJECT
public:
    // The quiet gap that ends a reply. A reply sent at once arrives within
    // microseconds on a LAN; the gap is what each command of a connect costs.
    static constexpr int kReplyGapMs = 10;
    // Longer than any reply of the protocol (a controller name, a number).
    static constexpr int kMaxReplyBytes = 64;

    CommandChannel(LinkSocket &socket, Station &station, Prompter &prompter, QObject *parent = nullptr);

    LinkSocket &socket() { return m_socket; }
    void setTrace(TrafficTrace *trace) { m_trace = trace; }
    TrafficTrace *trace() const { return m_trace; }
    bool isConnected() const { return m_socket.isConnected(); }
    QString tag() const { return m_socket.Tag(); }
    void setTag(const QString &tag) { m_socket.setTag(tag); }

    int replyGapMs() const { return m_replyGapMs; }
    void setReplyGapMs(int ms) { m_replyGapMs = std::max(ms, 0); }

    // Tag := tag, then sends the text as 8-bit characters without terminator.
    // Whatever was joined of an earlier reply is dropped. false (nothing
    // sent, Tag unchanged) when not connected.
    bool sendCommand(const QString &tag, const QString &text);

    // Part of a reply has arrived and waits for its quiet gap.
    bool replyPending() const { return m_replyStarted; }
    // Takes what has arrived of the awaited reply as the whole reply now.
    void takeReplyNow();

signals:
    void tagChanged(const QString &tag);
    // A joined reply was taken (stored or refused) for the Tag it answered.
    void replyTaken(const QString &tag, const QByteArray &reply);

private:
    void onArrival();
    void handleReply(const QString &tag, const QByteArray &bytes);
    void clearReply();
    void trace(const QByteArray &bytes, const QString &note = {});

    LinkSocket &m_socket;
    Station &m_station;
    Prompter &m_prompter;
    TrafficTrace *m_trace = nullptr;
    QTimer m_gap;
    int m_replyGapMs = kReplyGapMs;
    QByteArray m_reply;
    bool m_replyStarted = false;
    qsizetype m_overflowBytes = 0;
};

} // namespace ondrix
