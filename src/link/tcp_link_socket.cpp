#include "link/tcp_link_socket.h"

#include <algorithm>

#include <sys/socket.h>

namespace ondrix
{

TcpLinkSocket::TcpLinkSocket(QObject *parent) : LinkSocket(parent)
{
    m_socket.setReadBufferSize(kReadBufferBytes);
    connect(&m_socket, &QTcpSocket::connected, this, [this] {
        m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        emit connected();
    });
    connect(&m_socket, &QTcpSocket::disconnected, this, &LinkSocket::disconnected);
    connect(&m_socket, &QTcpSocket::readyRead, this, [this] { emit dataArrived(m_socket.bytesAvailable()); });
    connect(&m_socket, &QTcpSocket::errorOccurred, this,
            [this](QAbstractSocket::SocketError) { emit errorOccurred(m_socket.errorString()); });
}

void TcpLinkSocket::setRemote(const QString &host, uint16_t port)
{
    m_host = host;
    m_port = port;
}

void TcpLinkSocket::connectToRemote()
{
    m_socket.abort();
    m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_socket.connectToHost(m_host, m_port);
}

bool TcpLinkSocket::isConnected() const
{
    return m_socket.state() == QAbstractSocket::ConnectedState;
}

void TcpLinkSocket::close()
{
    m_socket.abort();
}

bool TcpLinkSocket::send(const QByteArray &bytes)
{
    if (!isConnected())
        return false;
    // Straight to the system while nothing waits in the socket before it: a
    // request is one write, without a copy into the socket's buffer and its
    // write notifier switched on and off. What the system does not take, or
    // a failed write, goes through the socket, which sends the rest as it can
    // and reports the error.
    qsizetype sent = 0;
    if (m_socket.bytesToWrite() == 0) {
        const ssize_t n = ::send(int(m_socket.socketDescriptor()), bytes.constData(), size_t(bytes.size()),
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
        sent = std::max<qsizetype>(n, 0);
    }
    if (sent == bytes.size())
        return true;
    if (m_socket.write(bytes.constData() + sent, bytes.size() - sent) != bytes.size() - sent)
        return false;
    // Hand the request to the system now rather than on the next pass of the
    // event loop: every step of a sequence waits for its answer.
    m_socket.flush();
    return true;
}

QByteArray TcpLinkSocket::receive()
{
    // Asked for exactly what the socket holds, it hands over its buffered
    // block as it is, without a 64 KiB buffer made and cut down per read.
    return m_socket.read(std::min(m_socket.bytesAvailable(), kReadBufferBytes));
}

} // namespace ondrix
