#pragma once

#include "link/link_socket.h"
#include "link/traffic_trace.h"
#include "model/prompter.h"
#include "model/station.h"

#include <QObject>

namespace ondrix
{

// The controller's text command channel (port 10000). The Tag names the
// command whose reply is awaited, "-1" when none is outstanding. Each data
// arrival is one whole reply; a stored reply turns the Tag into "-1", a
// refused one ("-1") leaves it so the waiting side times out.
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
    CommandChannel(LinkSocket &socket, Station &station, Prompter &prompter, QObject *parent = nullptr);

    LinkSocket &socket() { return m_socket; }
    void setTrace(TrafficTrace *trace) { m_trace = trace; }
    bool isConnected() const { return m_socket.isConnected(); }
    QString tag() const { return m_socket.Tag(); }
    void setTag(const QString &tag) { m_socket.setTag(tag); }

    // Tag := tag, then sends the text as 8-bit characters without terminator.
    // false (nothing sent, Tag unchanged) when not connected.
    bool sendCommand(const QString &tag, const QString &text);

    // The reply handler (one data arrival); public for tests with a fake.
    void handleArrival();

signals:
    void tagChanged(const QString &tag);

private:
    LinkSocket &m_socket;
    Station &m_station;
    Prompter &m_prompter;
    TrafficTrace *m_trace = nullptr;
};

} // namespace ondrix
