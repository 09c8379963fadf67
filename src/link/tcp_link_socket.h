#pragma once

#include "link/link_socket.h"

#include <QTcpSocket>

namespace ondrix
{

// LinkSocket over QTcpSocket. Small requests must not wait in Nagle's
// buffer: the socket sets TCP_NODELAY. What a peer sends is held at most
// kReadBufferBytes at a time: beyond that the socket leaves the bytes to the
// system (TCP flow control holds the peer), so neither memory nor the work
// of one data arrival grows with a flooding peer.
class TcpLinkSocket : public LinkSocket
{
    Q_OBJECT
public:
    static constexpr qint64 kReadBufferBytes = 64 * 1024;

    explicit TcpLinkSocket(QObject *parent = nullptr);

    void setRemote(const QString &host, uint16_t port) override;
    QString remoteHost() const override { return m_host; }
    uint16_t remotePort() const override { return m_port; }
    void connectToRemote() override;
    bool isConnected() const override;
    void close() override;
    bool send(const QByteArray &bytes) override;
    QByteArray receive() override;

    QTcpSocket &tcp() { return m_socket; }

private:
    QTcpSocket m_socket;
    QString m_host;
    uint16_t m_port = 0;
};

} // namespace ondrix
