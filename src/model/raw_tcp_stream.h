#pragma once

#include <QByteArray>
#include <QObject>

class QSocketNotifier;

namespace ondrix
{

// A connected TCP socket served straight from its descriptor: what has
// arrived is read into the caller's buffer, and what is written goes to the
// system in one call. Only what the system does not take at once is kept
// here and sent as the socket takes more. Per request that is one wait, one
// read and one write, with no copy through a socket buffer of our own. The
// simulator serves its connections with it, the tool's link its own.
class RawTcpStream : public QObject
{
    Q_OBJECT
public:
    // Takes over the descriptor of a connected socket.
    RawTcpStream(qintptr descriptor, QObject *parent = nullptr);
    ~RawTcpStream() override;

    bool isOpen() const { return m_descriptor >= 0; }
    // The peer closed its sending side (seen by a read).
    bool peerClosed() const { return m_peerClosed; }
    // Why the stream closed on its own: the error number of the failed
    // read or write; 0 after a close asked for or the peer's end.
    int error() const { return m_error; }

    // Appends at most maxBytes of what has arrived to *buffer and returns
    // how many; 0 when nothing waits. When the peer has closed its side,
    // what is written until the next event-loop turn is still sent, then the
    // stream closes.
    qint64 read(QByteArray *buffer, qint64 maxBytes);

    void write(const char *data, qint64 size);
    void write(const QByteArray &bytes) { write(bytes.constData(), bytes.size()); }
    // Written, not yet taken by the system.
    qint64 bytesToWrite() const { return m_unsent.size() - m_unsentOffset; }

    // While paused, nothing is read: what arrives stays with the system and
    // TCP holds the peer back.
    void setReadingPaused(bool paused);

    // Closes once everything written is sent.
    void closeWhenSent();
    // Closes now; what waits to be sent is dropped. Emits nothing. Safe from
    // a handler of the stream's own signals.
    void abort();

signals:
    void readyRead();
    // Bytes kept here went out.
    void bytesWritten(qint64 bytes);
    // The stream closed: the peer left, the connection failed or a close
    // finished. Emitted once, from the event loop.
    void closed();

private:
    void onWritable();
    void finish(int error = 0);

    int m_descriptor = -1;
    QSocketNotifier *m_readNotifier = nullptr;
    QSocketNotifier *m_writeNotifier = nullptr;
    QByteArray m_unsent;
    qsizetype m_unsentOffset = 0;
    bool m_peerClosed = false;
    bool m_closeWhenSent = false;
    int m_error = 0;
};

} // namespace ondrix
