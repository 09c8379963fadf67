/*
 * Serializes requests over one TCP socket to the controller. exchange queues a request and
 * sendNext sends it on a later event-loop turn, with only one in flight. The request is finished
 * by complete, called from onReadyRead once the announced frame length has arrived, by the
 * time-out timer, or by a lost socket. While connected and idle, the keep-alive timer queues a
 * small read. connectToController replaces any earlier socket, and callbacks of that old socket
 * are ignored because they check it against m_socket.
 */
#include "fwupgrade/upgrade_exchange.h"

#include "fwupgrade/upgrade_frames.h"

#include <QPointer>
#include <QTcpSocket>

namespace ondrix::fw
{

UpgradeExchange::UpgradeExchange(QObject *parent) : QObject(parent)
{
    m_keepAlive.setObjectName(QStringLiteral("keep-alive"));
    m_keepAlive.setInterval(kKeepAliveIntervalMs);
    connect(&m_keepAlive, &QTimer::timeout, this, &UpgradeExchange::onKeepAliveDue);
    m_timeout.setSingleShot(true);
    m_timeout.setTimerType(Qt::PreciseTimer);
    // Single-shot: when it fires, the request in flight is finished with Timeout.
    connect(&m_timeout, &QTimer::timeout, this, [this] { complete(ExchangeOutcome::Timeout); });
}

UpgradeExchange::~UpgradeExchange()
{
    disconnectFromController();
}

void UpgradeExchange::connectToController(const QString &host, quint16 port, std::function<void(bool)> done)
{
    // Pending and queued requests of an earlier connection are dropped without their callbacks
    // being called.
    disconnectFromController();
    m_socket = new QTcpSocket(this);
    QPointer<QTcpSocket> socket = m_socket;
    // A child of the socket, so the timer is deleted together with it.
    auto *limit = new QTimer(m_socket);
    limit->setObjectName(QStringLiteral("connect time-out"));
    limit->setSingleShot(true);
    auto finish = [this, socket, limit, done](bool ok) {
        // A signal of a replaced or deleted socket, or its timer firing late, finds socket !=
        // m_socket and does nothing.
        if (!socket || socket != m_socket)
            return;
        limit->stop();
        // The connect-phase handlers go first, so a later error reaches onSocketGone and not
        // finish.
        disconnect(socket, &QTcpSocket::connected, this, nullptr);
        disconnect(socket, &QTcpSocket::errorOccurred, this, nullptr);
        if (!ok) {
            dropSocket();
        } else {
            connect(socket, &QTcpSocket::readyRead, this, &UpgradeExchange::onReadyRead);
            connect(socket, &QTcpSocket::disconnected, this, &UpgradeExchange::onSocketGone);
            connect(socket, &QTcpSocket::errorOccurred, this, &UpgradeExchange::onSocketGone);
            m_keepAlive.start();
        }
        // done runs only after the socket is dropped or wired, so it already sees the final
        // isConnected state.
        done(ok);
    };
    connect(m_socket, &QTcpSocket::connected, this, [finish] { finish(true); });
    connect(m_socket, &QTcpSocket::errorOccurred, this, [finish] { finish(false); });
    connect(limit, &QTimer::timeout, this, [finish] { finish(false); });
    limit->start(kConnectTimeoutMs);
    m_socket->connectToHost(host, port);
}

void UpgradeExchange::disconnectFromController()
{
    m_keepAlive.stop();
    m_timeout.stop();
    m_current.reset();
    m_queue.clear();
    m_buffer.clear();
    if (m_socket && m_socket->state() == QAbstractSocket::ConnectedState)
        m_socket->disconnectFromHost();
    dropSocket();
}

void UpgradeExchange::dropSocket()
{
    if (!m_socket)
        return;
    QTcpSocket *socket = m_socket;
    m_socket = nullptr;
    // Cutting every connection to this object keeps late signals from the dying socket out of the
    // handlers.
    socket->disconnect(this);
    socket->abort();
    // Deleted later because this may run inside one of the socket's own signals.
    socket->deleteLater();
}

bool UpgradeExchange::isConnected() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

void UpgradeExchange::exchange(const QByteArray &request, int timeoutMs, const QString &name,
                               ExchangeCallback done)
{
    m_queue.push_back({request, timeoutMs, name, std::move(done)});
    // Sending on a later turn lets the caller return before the request goes out or any callback
    // runs.
    if (!m_current)
        QTimer::singleShot(0, this, &UpgradeExchange::sendNext);
}

void UpgradeExchange::sendNext()
{
    // Guards against the several scheduled calls that exchange and complete can queue.
    if (m_current || m_queue.empty())
        return;
    m_current = std::move(m_queue.front());
    m_queue.pop_front();
    if (!isConnected()) {
        // Without a connection each queued request fails with Closed in turn, one per event-loop
        // turn.
        complete(ExchangeOutcome::Closed);
        return;
    }
    // Bytes that arrived since the last answer belong to no request.
    m_socket->readAll();
    m_buffer.clear();
    m_timeout.setObjectName(m_current->name + QStringLiteral(" time-out"));
    m_timeout.start(m_current->timeoutMs);
    m_socket->write(m_current->request);
    emit requestSent(m_current->request, m_current->name);
}

void UpgradeExchange::complete(ExchangeOutcome outcome, const QByteArray &answer)
{
    if (!m_current)
        return;
    m_timeout.stop();
    m_buffer.clear();
    // Moved out and reset before the callback, so the callback can queue the next request at once.
    Pending finished = std::move(*m_current);
    m_current.reset();
    // Keep-alive reads have no callback and finish silently.
    if (finished.done)
        finished.done({outcome, answer});
    if (!m_current && !m_queue.empty())
        QTimer::singleShot(0, this, &UpgradeExchange::sendNext);
}

void UpgradeExchange::onReadyRead()
{
    if (!m_socket)
        return;
    const QByteArray data = m_socket->readAll();
    // Data arriving while nothing waits is read and thrown away.
    if (!m_current)
        return;
    m_buffer.append(data);
    const std::optional<int> size = announcedFrameSize(m_buffer);
    // No size yet: more bytes are awaited.
    if (!size)
        return;
    // A length that cannot be a Modbus answer ends the wait with what arrived;
    // the caller's checks then see a short or foreign answer.
    if (*size < kMbapHeaderSize + 2 || *size > kMaxAnswerSize) {
        // The answer is cut to kMaxAnswerSize bytes.
        complete(ExchangeOutcome::Answer, m_buffer.left(kMaxAnswerSize));
        return;
    }
    // Bytes beyond the announced size are dropped when complete clears the buffer.
    if (m_buffer.size() >= *size)
        complete(ExchangeOutcome::Answer, m_buffer.left(*size));
}

void UpgradeExchange::onKeepAliveDue()
{
    // Keep-alive is skipped while requests are busy, so it never delays the upgrade's traffic.
    if (!isConnected() || isBusy())
        return;
    exchange(readInputRegistersRequest(kKeepAliveAddress, 1), kKeepAliveTimeoutMs,
             QStringLiteral("keep-alive"), nullptr);
}

void UpgradeExchange::onSocketGone()
{
    // Both disconnected and errorOccurred lead here; the second signal finds m_socket null and
    // returns.
    if (!m_socket)
        return;
    m_keepAlive.stop();
    dropSocket();
    // Whoever waits hears of it now rather than after its time-out; requests
    // still queued are told the same when their turn comes.
    complete(ExchangeOutcome::Closed);
    // Emitted after the waiting callback has heard Closed.
    emit connectionLost();
}

} // namespace ondrix::fw
