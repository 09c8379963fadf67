#include "link/tcp_link_socket.h"

#include "model/raw_tcp_stream.h"

#include <QSignalBlocker>

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace ondrix
{

namespace
{

// What a QTcpSocket reports when its peer closed or reset the connection;
// the tool's messages and failure causes are worded on it.
const char *const kRemoteClosed = "The remote host closed the connection";

QString closeText(int error)
{
    return error == 0 || error == ECONNRESET || error == EPIPE ? QString::fromLatin1(kRemoteClosed)
                                                                : qt_error_string(error);
}

} // namespace

TcpLinkSocket::TcpLinkSocket(QObject *parent) : LinkSocket(parent)
{
    connect(&m_connector, &QTcpSocket::connected, this, &TcpLinkSocket::takeOver);
    connect(&m_connector, &QTcpSocket::errorOccurred, this,
            [this](QAbstractSocket::SocketError) { emit errorOccurred(m_connector.errorString()); });
}

TcpLinkSocket::~TcpLinkSocket()
{
    dropStream();
}

void TcpLinkSocket::setRemote(const QString &host, uint16_t port)
{
    m_host = host;
    m_port = port;
}

void TcpLinkSocket::connectToRemote()
{
    close();
    m_connector.connectToHost(m_host, m_port);
}

bool TcpLinkSocket::isConnected() const
{
    return m_stream && m_stream->isOpen();
}

int TcpLinkSocket::descriptor() const
{
    return isConnected() ? m_descriptor : -1;
}

// The connector's descriptor is taken over by a copy of it; the connector
// then lets go of its own (a close of one of two descriptors of a socket
// leaves the connection standing) without telling anyone.
void TcpLinkSocket::takeOver()
{
    const int descriptor = ::fcntl(int(m_connector.socketDescriptor()), F_DUPFD_CLOEXEC, 0);
    const int error = errno;
    {
        const QSignalBlocker quiet(m_connector);
        m_connector.abort();
    }
    if (descriptor < 0) {
        emit errorOccurred(qt_error_string(error));
        return;
    }
    m_descriptor = descriptor;
    m_stream = new RawTcpStream(descriptor, this);
    connect(m_stream, &RawTcpStream::readyRead, this, &TcpLinkSocket::onReadable);
    connect(m_stream, &RawTcpStream::closed, this, [this] { endConnection(closeText(m_stream->error())); });
    if (!m_stream->isOpen())
        return; // its closed() follows
    emit connected();
}

void TcpLinkSocket::onReadable()
{
    RawTcpStream *const stream = m_stream;
    const qint64 room = kReadBufferBytes - m_arrived.size();
    if (room <= 0) {
        // Nobody took the last arrival yet: leave the rest to the system.
        stream->setReadingPaused(true);
        return;
    }
    // Read into room kept from one arrival to the next, handed on at its size.
    m_in.truncate(0);
    if (stream->read(&m_in, room) > 0) {
        m_arrived.append(m_in.constData(), m_in.size());
        emit dataArrived(m_arrived.size());
    }
    if (m_stream != stream || !stream->peerClosed())
        return;
    // The peer's end: what came before it was handed over above.
    endConnection(closeText(0));
}

void TcpLinkSocket::endConnection(const QString &error)
{
    if (!m_stream)
        return;
    dropStream();
    emit errorOccurred(error);
    emit disconnected();
}

void TcpLinkSocket::dropStream()
{
    if (!m_stream)
        return;
    m_stream->disconnect(this);
    m_stream->abort();
    m_stream->deleteLater();
    m_stream = nullptr;
    m_descriptor = -1;
    m_arrived.clear();
}

void TcpLinkSocket::close()
{
    m_connector.abort();
    if (!m_stream)
        return;
    dropStream();
    emit disconnected();
}

bool TcpLinkSocket::send(const QByteArray &bytes)
{
    if (!isConnected())
        return false;
    m_stream->write(bytes);
    return true;
}

QByteArray TcpLinkSocket::receive()
{
    QByteArray taken = std::exchange(m_arrived, {});
    if (m_stream && taken.size() >= kReadBufferBytes)
        m_stream->setReadingPaused(false);
    return taken;
}

} // namespace ondrix
