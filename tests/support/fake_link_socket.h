#pragma once

#include "link/link_socket.h"

#include <QList>
#include <QTimer>

#include <functional>

namespace ondrix::test
{

// A LinkSocket without a network: records what is sent and delivers
// what the test plays as the controller.
class FakeLinkSocket : public LinkSocket
{
    Q_OBJECT
public:
    using LinkSocket::LinkSocket;

    // What connectToRemote() does: connect on the next turn of the event
    // loop, or stay unconnected (nothing listens).
    bool acceptConnections = true;
    QList<QByteArray> sent;
    int connectAttempts = 0;
    // Called for every send; may deliver an answer.
    std::function<void(const QByteArray &)> onSend;

    void setRemote(const QString &host, uint16_t port) override
    {
        m_host = host;
        m_port = port;
    }
    QString remoteHost() const override { return m_host; }
    uint16_t remotePort() const override { return m_port; }
    void connectToRemote() override
    {
        ++connectAttempts;
        if (!acceptConnections)
            return;
        QTimer::singleShot(0, this, [this] {
            m_connected = true;
            emit connected();
        });
    }
    bool isConnected() const override { return m_connected; }
    void close() override
    {
        const bool was = m_connected;
        m_connected = false;
        m_inbox.clear();
        if (was)
            emit disconnected();
    }
    bool send(const QByteArray &bytes) override
    {
        if (!m_connected)
            return false;
        sent.append(bytes);
        if (onSend)
            onSend(bytes);
        return true;
    }
    QByteArray receive() override
    {
        QByteArray out = m_inbox;
        m_inbox.clear();
        return out;
    }

    // The controller's side.
    void setConnected(bool connected) { m_connected = connected; }
    void deliver(const QByteArray &bytes)
    {
        m_inbox.append(bytes);
        emit dataArrived(m_inbox.size());
    }
    void dropConnection() { close(); }
    void fail(const QString &description) { emit errorOccurred(description); }

private:
    QString m_host;
    uint16_t m_port = 0;
    bool m_connected = false;
    QByteArray m_inbox;
};

} // namespace ondrix::test
