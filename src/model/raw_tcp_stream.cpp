/*
 * Wraps a connected socket descriptor, switched to non-blocking, in a QObject driven by two socket
 * notifiers. The read notifier signals readyRead and the caller pulls bytes with read(). write()
 * sends directly and keeps only the remainder in m_unsent, which onWritable drains when the write
 * notifier fires. Every failure and every orderly end goes through finish(), which records the
 * error, tears everything down with abort() and queues closed for the next event-loop turn.
 */
#include "model/raw_tcp_stream.h"

#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ondrix
{

RawTcpStream::RawTcpStream(qintptr descriptor, QObject *parent) : QObject(parent), m_descriptor(int(descriptor))
{
    const int flags = ::fcntl(m_descriptor, F_GETFL);
    if (flags < 0 || ::fcntl(m_descriptor, F_SETFL, flags | O_NONBLOCK) < 0) {
        // closed is queued, so a creator that connects after construction still receives it. The
        // notifiers are still null here, which abort() allows.
        finish(errno);
        return;
    }
    const int one = 1;
    ::setsockopt(m_descriptor, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    m_readNotifier = new QSocketNotifier(m_descriptor, QSocketNotifier::Read, this);
    m_writeNotifier = new QSocketNotifier(m_descriptor, QSocketNotifier::Write, this);
    // Stays off until bytes are queued, because a writable socket would otherwise keep firing it.
    m_writeNotifier->setEnabled(false);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &RawTcpStream::readyRead);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &RawTcpStream::onWritable);
}

RawTcpStream::~RawTcpStream()
{
    abort();
}

qint64 RawTcpStream::read(QByteArray *buffer, qint64 maxBytes)
{
    if (m_descriptor < 0 || m_peerClosed || maxBytes <= 0)
        return 0;
    const qsizetype before = buffer->size();
    buffer->resize(before + maxBytes);
    ssize_t n = 0;
    do {
        n = ::recv(m_descriptor, buffer->data() + before, size_t(maxBytes), 0);
    } while (n < 0 && errno == EINTR);
    // The buffer was grown by maxBytes for recv and is cut back to what arrived, so nothing is
    // appended on an error or at end of stream.
    buffer->resize(before + std::max<qsizetype>(n, 0));
    if (n > 0)
        return n;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return 0;
    if (n < 0) {
        finish(errno);
        return 0;
    }
    // The peer closed its side: no more requests, but the answers to those
    // already read still go out.
    m_peerClosed = true;
    // An end of stream stays readable, so the notifier would otherwise fire again and again.
    m_readNotifier->setEnabled(false);
    // Queued rather than called, so replies the caller writes after this read are queued before
    // the close takes effect.
    QTimer::singleShot(0, this, &RawTcpStream::closeWhenSent);
    return 0;
}

void RawTcpStream::write(const char *data, qint64 size)
{
    if (m_descriptor < 0 || size <= 0)
        return;
    qint64 sent = 0;
    // A direct send happens only when the queue is empty, so new bytes never overtake queued ones.
    if (bytesToWrite() == 0) {
        ssize_t n = 0;
        do {
            n = ::send(m_descriptor, data, size_t(size), MSG_NOSIGNAL);
        } while (n < 0 && errno == EINTR);
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            finish(errno); // reset or gone: nobody takes it
            return;
        }
        sent = std::max<qint64>(n, 0);
    }
    if (sent < size) {
        // Example: of 100 bytes, send takes 60, which leaves 40 queued and the write notifier on.
        m_unsent.append(data + sent, size - sent);
        m_writeNotifier->setEnabled(true);
    }
}

void RawTcpStream::onWritable()
{
    ssize_t n = 0;
    do {
        n = ::send(m_descriptor, m_unsent.constData() + m_unsentOffset, size_t(bytesToWrite()), MSG_NOSIGNAL);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            finish(errno);
        return;
    }
    m_unsentOffset += n;
    if (bytesToWrite() == 0) {
        m_unsent.clear();
        m_unsentOffset = 0;
        m_writeNotifier->setEnabled(false);
    } else if (m_unsentOffset >= m_unsent.size() / 2) {
        m_unsent.remove(0, m_unsentOffset);
        m_unsentOffset = 0;
    }
    emit bytesWritten(n);
    // m_descriptor is checked again because a bytesWritten handler may have aborted the stream.
    if (m_closeWhenSent && bytesToWrite() == 0 && m_descriptor >= 0)
        finish();
}

void RawTcpStream::setReadingPaused(bool paused)
{
    if (m_readNotifier)
        m_readNotifier->setEnabled(!paused && !m_peerClosed);
}

void RawTcpStream::closeWhenSent()
{
    m_closeWhenSent = true;
    if (m_descriptor >= 0 && bytesToWrite() == 0)
        finish();
}

void RawTcpStream::abort()
{
    // The notifiers stop watching before the descriptor closes. They are
    // deleted later: abort() may run inside one's own activation.
    for (QSocketNotifier *notifier : {m_readNotifier, m_writeNotifier}) {
        if (notifier) {
            notifier->setEnabled(false);
            notifier->deleteLater();
        }
    }
    m_readNotifier = m_writeNotifier = nullptr;
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    m_descriptor = -1;
    m_unsent.clear();
    m_unsentOffset = 0;
}

void RawTcpStream::finish(int error)
{
    // The error is stored before abort(), so a closed handler can read it through error().
    m_error = error;
    abort();
    QTimer::singleShot(0, this, &RawTcpStream::closed);
}

} // namespace ondrix
