#pragma once

#include "link/link_socket.h"

#include <QTcpSocket>

namespace ondrix
{

class RawTcpStream;

// LinkSocket over TCP. A QTcpSocket makes the connection (the name lookup,
// the connect and its error texts); once it stands, the connection is served
// straight from its descriptor by a RawTcpStream: a request is one write and
// an answer one wait and one read, without the socket object's size query
// and copy through its buffer. Small requests must not wait in Nagle's
// buffer: TCP_NODELAY is set. What a peer sends is held at most
// kReadBufferBytes at a time: beyond that the socket leaves the bytes to the
// system (TCP flow control holds the peer) until they are taken, so neither
// memory nor the work of one data arrival grows with a flooding peer.
class TcpLinkSocket : public LinkSocket
{
    Q_OBJECT
public:
    static constexpr qint64 kReadBufferBytes = 64 * 1024;

    explicit TcpLinkSocket(QObject *parent = nullptr);
    ~TcpLinkSocket() override;

    void setRemote(const QString &host, uint16_t port) override;
    QString remoteHost() const override { return m_host; }
    uint16_t remotePort() const override { return m_port; }
    void connectToRemote() override;
    bool isConnected() const override;
    void close() override;
    bool send(const QByteArray &bytes) override;
    QByteArray receive() override;

    // The connected socket's descriptor; -1 when not connected.
    int descriptor() const;

private:
    void takeOver();
    void onReadable();
    void dropStream();
    void endConnection(const QString &error);

    QTcpSocket m_connector;
    RawTcpStream *m_stream = nullptr;
    int m_descriptor = -1;
    QByteArray m_in;      // one read's room, kept
    QByteArray m_arrived; // read, not yet received
    QString m_host;
    uint16_t m_port = 0;
};

} // namespace ondrix
