#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <functional>

namespace ondrix::fw::test
{

// A tiny Modbus/TCP server on 127.0.0.1 for the exchange's own tests: every
// whole request is recorded and answered with what `respond` returns, sent
// as the given pieces with a short gap between them (no pieces: silence),
// the first one `answerDelayMs` after the request. A request that arrives
// while the answer to the one before is still being sent counts as an
// overlap.
class FakeModbusServer : public QObject
{
    Q_OBJECT
public:
    std::function<QList<QByteArray>(const QByteArray &request)> respond;
    QList<QByteArray> requests;
    bool closeOnRequest = false;
    int answerDelayMs = 0;
    int overlaps = 0;

    bool start() { return m_server.listen(QHostAddress::LocalHost, 0); }
    quint16 port() const { return m_server.serverPort(); }

    FakeModbusServer()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                m_client = socket;
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onData(socket); });
                connect(socket, &QTcpSocket::disconnected, this, &FakeModbusServer::clientGone);
            }
        });
    }

    // Sends bytes nobody asked for.
    void push(const QByteArray &bytes)
    {
        if (m_client)
            m_client->write(bytes);
    }

signals:
    void requestReceived(const QByteArray &request);
    void clientGone();

private:
    void onData(QTcpSocket *socket)
    {
        m_buffer.append(socket->readAll());
        while (m_buffer.size() >= 6) {
            const int size = 6 + (uint8_t(m_buffer[4]) << 8 | uint8_t(m_buffer[5]));
            if (m_buffer.size() < size)
                return;
            const QByteArray request = m_buffer.left(size);
            m_buffer.remove(0, size);
            requests.append(request);
            if (m_answering > 0)
                ++overlaps;
            emit requestReceived(request);
            if (closeOnRequest) {
                socket->disconnectFromHost();
                return;
            }
            const QList<QByteArray> pieces = respond ? respond(request) : QList<QByteArray>{};
            QPointer<QTcpSocket> target = socket;
            if (!pieces.isEmpty())
                ++m_answering;
            for (int i = 0; i < pieces.size(); ++i) {
                const bool last = i + 1 == pieces.size();
                QTimer::singleShot(answerDelayMs + 5 * i, this, [this, target, last, piece = pieces[i]] {
                    if (target)
                        target->write(piece);
                    if (last)
                        --m_answering;
                });
            }
        }
    }

    QTcpServer m_server;
    QPointer<QTcpSocket> m_client;
    QByteArray m_buffer;
    int m_answering = 0;
};

} // namespace ondrix::fw::test
