#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QSignalSpy>
#include <QTcpSocket>

namespace ondrix::simtest
{

// A raw loopback client for a simulator running in this thread: every wait
// runs the event loop (so the simulator answers) and is bounded.
class SimClient
{
public:
    explicit SimClient(quint16 port)
    {
        m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        if (m_socket.state() != QAbstractSocket::ConnectedState) {
            QSignalSpy connected(&m_socket, &QTcpSocket::connected);
            connected.wait(3000);
        }
    }

    bool isConnected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    QTcpSocket &socket() { return m_socket; }

    void send(const QByteArray &bytes)
    {
        m_socket.write(bytes);
        m_socket.flush();
    }

    // Reads until `count` bytes are buffered or the time is up; returns what
    // is buffered (at most `count` bytes, the rest stays).
    QByteArray receive(int count, int timeoutMs = 3000)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (m_buffer.size() < count && !deadline.hasExpired()) {
            m_buffer += m_socket.readAll();
            if (m_buffer.size() >= count || m_socket.state() != QAbstractSocket::ConnectedState)
                break;
            QSignalSpy ready(&m_socket, &QTcpSocket::readyRead);
            ready.wait(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
        }
        m_buffer += m_socket.readAll();
        const QByteArray out = m_buffer.left(count);
        m_buffer.remove(0, out.size());
        return out;
    }

    // One whole Modbus/TCP answer by its MBAP length; empty when none came.
    QByteArray receiveFrame(int timeoutMs = 3000)
    {
        const QByteArray header = receive(6, timeoutMs);
        if (header.size() < 6) {
            m_buffer.prepend(header);
            return {};
        }
        const int length = static_cast<uint8_t>(header.at(4)) << 8 | static_cast<uint8_t>(header.at(5));
        return header + receive(length, timeoutMs);
    }

    QByteArray exchange(const QByteArray &request, int timeoutMs = 3000)
    {
        send(request);
        return receiveFrame(timeoutMs);
    }

    // The whole text of the next arrival on the command channel.
    QByteArray command(const QByteArray &text, int timeoutMs = 3000)
    {
        send(text);
        QDeadlineTimer deadline(timeoutMs);
        while (m_socket.bytesAvailable() == 0 && !deadline.hasExpired()) {
            QSignalSpy ready(&m_socket, &QTcpSocket::readyRead);
            ready.wait(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
        }
        return m_socket.readAll();
    }

    // Nothing arrives within the wait.
    bool staysQuiet(int waitMs)
    {
        if (m_socket.bytesAvailable() > 0 || !m_buffer.isEmpty())
            return false;
        QSignalSpy ready(&m_socket, &QTcpSocket::readyRead);
        return !ready.wait(waitMs);
    }

    bool waitForDisconnect(int timeoutMs = 3000)
    {
        if (m_socket.state() == QAbstractSocket::UnconnectedState)
            return true;
        QSignalSpy closed(&m_socket, &QTcpSocket::disconnected);
        return closed.wait(timeoutMs) || m_socket.state() == QAbstractSocket::UnconnectedState;
    }

private:
    QTcpSocket m_socket;
    QByteArray m_buffer;
};

} // namespace ondrix::simtest
