#include "sim/simulator_connection.h"

#include <QTcpSocket>

#include <algorithm>
#include <cerrno>

#include <sys/socket.h>

namespace ondrix
{

namespace
{
constexpr int kSplitGapMs = 5;
// Pieces of a command-channel reply follow each other closely, as the
// pieces of one reply of a controller's TCP stack do.
constexpr int kCommandSplitGapMs = 2;

QByteArray chatterText(int size)
{
    const QByteArray line = QByteArrayLiteral("MCU log: CAN bus load 12%, partner live\r\n");
    QByteArray text;
    text.reserve(size);
    while (text.size() < size)
        text += line;
    text.truncate(size);
    return text;
}
} // namespace

SimulatorConnection::SimulatorConnection(QTcpSocket *socket, Kind kind, const SimulatorFaults &faults,
                                         Handler handler, QObject *parent)
    : QObject(parent), m_socket(socket), m_kind(kind), m_faults(faults), m_handler(std::move(handler))
{
    m_socket->setParent(this);
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_socket->setReadBufferSize(kReadBufferBytes);
    m_clock.start();
    m_pumpTimer.setSingleShot(true);
    connect(&m_pumpTimer, &QTimer::timeout, this, &SimulatorConnection::pump);
    connect(m_socket, &QTcpSocket::readyRead, this, &SimulatorConnection::readAvailable);
    connect(m_socket, &QTcpSocket::bytesWritten, this, &SimulatorConnection::onBytesWritten);
    connect(m_socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    // A client gone while answers still wait for it (reset, broken pipe):
    // nobody will take them.
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) { abort(); });
    if (m_socket->state() != QAbstractSocket::ConnectedState)
        deleteLater();
}

void SimulatorConnection::abort()
{
    m_closing = true;
    m_outgoing.clear();
    m_queuedBytes = 0;
    m_pumpTimer.stop();
    m_socket->abort();
    deleteLater();
}

qint64 SimulatorConnection::unsentBytes() const
{
    return m_queuedBytes + m_socket->bytesToWrite();
}

bool SimulatorConnection::backlogged()
{
    if (unsentBytes() > kMaxUnsentBytes)
        m_paused = true;
    return m_paused;
}

void SimulatorConnection::onBytesWritten()
{
    if (m_reading || !m_paused || m_closing || unsentBytes() > kMaxUnsentBytes / 2)
        return;
    m_paused = false;
    readAvailable();
}

void SimulatorConnection::readAvailable()
{
    if (m_closing) {
        m_socket->readAll();
        return;
    }
    if (m_kind == Kind::Modbus)
        readModbus();
    else
        readCommand();
}

// Answers every whole request that has arrived, then sends the answers that
// are due in one write: a client that sends several requests at once gets
// them back together, and each arrival costs one read and one write.
void SimulatorConnection::readModbus()
{
    m_reading = true;
    QByteArray request;
    for (;;) {
        while (!m_closing && !backlogged()) {
            const auto result = m_assembler.next(&request);
            if (result == ModbusRequestAssembler::Result::NeedMore) {
                const QByteArray bytes = m_socket->read(kReadBufferBytes);
                if (bytes.isEmpty())
                    break;
                m_assembler.append(bytes);
                continue;
            }
            if (result == ModbusRequestAssembler::Result::Malformed) {
                // Without a usable length the stream cannot be resynchronised.
                m_reading = false;
                abort();
                return;
            }
            ++m_requests;
            schedule(m_handler(request), m_faults.splitBytes, kSplitGapMs);
            if (m_faults.dropAfter > 0 && m_requests >= m_faults.dropAfter) {
                closeWhenSent();
                break;
            }
        }
        pump();
        // What the write handed to the system may have made room again; the
        // socket tells nobody about it while this runs.
        if (m_closing || !m_paused || unsentBytes() > kMaxUnsentBytes / 2)
            break;
        m_paused = false;
    }
    m_reading = false;
}

// Each arrival is one command text (commands carry no terminator).
void SimulatorConnection::readCommand()
{
    if (backlogged())
        return;
    const QByteArray reply = m_handler(m_socket->read(kReadBufferBytes));
    schedule(reply, m_faults.commandSplitBytes, kCommandSplitGapMs);
    pump();
    if (!reply.isEmpty() && m_faults.chatterBytes > 0)
        scheduleChatter();
}

void SimulatorConnection::scheduleChatter()
{
    const int size = m_faults.chatterBytes;
    QTimer::singleShot(std::max(0, m_faults.delayMs) + kChatterDelayMs, this, [this, size] {
        if (!m_closing && m_socket->state() == QAbstractSocket::ConnectedState)
            m_socket->write(chatterText(size));
    });
}

void SimulatorConnection::schedule(const QByteArray &answer, int pieceSize, int gapMs)
{
    if (answer.isEmpty())
        return;
    const qint64 now = m_clock.elapsed();
    qint64 at = now + std::max(0, m_faults.delayMs);
    if (!m_outgoing.isEmpty())
        at = std::max(at, m_outgoing.last().notBefore);
    if (pieceSize <= 0)
        pieceSize = static_cast<int>(answer.size());
    for (qsizetype offset = 0; offset < answer.size(); offset += pieceSize) {
        m_outgoing.enqueue({answer.mid(offset, pieceSize), at});
        m_queuedBytes += std::min<qsizetype>(pieceSize, answer.size() - offset);
        at += gapMs;
    }
}

void SimulatorConnection::pump()
{
    const qint64 now = m_clock.elapsed();
    // Pieces that are due leave together; a split answer's pieces are due
    // apart, so they still leave one by one.
    QByteArray due;
    while (!m_outgoing.isEmpty() && m_outgoing.head().notBefore <= now) {
        const Piece piece = m_outgoing.dequeue();
        m_queuedBytes -= piece.bytes.size();
        due += piece.bytes;
    }
    if (!due.isEmpty())
        send(due);
    if (!m_outgoing.isEmpty()) {
        m_pumpTimer.start(static_cast<int>(m_outgoing.head().notBefore - now));
        return;
    }
    if (m_closing)
        m_socket->disconnectFromHost();
}

// Straight to the system while nothing waits in the socket before it: the
// socket's own write switches its write notifier on and off for every
// answer, and on the GLib event loop each switch wakes the loop (a write
// and a read of its wake-up descriptor). What the system does not take goes
// through the socket, which sends it as it can and reports it written.
void SimulatorConnection::send(const QByteArray &bytes)
{
    qsizetype sent = 0;
    const qintptr descriptor = m_socket->socketDescriptor();
    if (descriptor >= 0 && m_socket->bytesToWrite() == 0) {
        const ssize_t n = ::send(int(descriptor), bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL);
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            abort(); // reset or gone: nobody takes the answers
            return;
        }
        sent = std::max<qsizetype>(n, 0);
    }
    if (sent < bytes.size()) {
        m_socket->write(bytes.constData() + sent, bytes.size() - sent);
        m_socket->flush();
    }
}

void SimulatorConnection::closeWhenSent()
{
    m_closing = true;
    if (m_outgoing.isEmpty())
        m_socket->disconnectFromHost();
}

} // namespace ondrix
