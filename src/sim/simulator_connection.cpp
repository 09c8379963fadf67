#include "sim/simulator_connection.h"

#include <QTcpSocket>

#include <algorithm>

namespace ondrix
{

namespace
{
constexpr int kSplitGapMs = 5;
}

SimulatorConnection::SimulatorConnection(QTcpSocket *socket, Kind kind, const SimulatorFaults &faults,
                                         Handler handler, QObject *parent)
    : QObject(parent), m_socket(socket), m_kind(kind), m_faults(faults), m_handler(std::move(handler))
{
    m_socket->setParent(this);
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_clock.start();
    m_pumpTimer.setSingleShot(true);
    connect(&m_pumpTimer, &QTimer::timeout, this, &SimulatorConnection::pump);
    connect(m_socket, &QTcpSocket::readyRead, this, &SimulatorConnection::readAvailable);
    connect(m_socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    if (m_socket->state() != QAbstractSocket::ConnectedState)
        deleteLater();
}

void SimulatorConnection::abort()
{
    m_closing = true;
    m_outgoing.clear();
    m_socket->abort();
    deleteLater();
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

void SimulatorConnection::readModbus()
{
    m_assembler.append(m_socket->readAll());
    QByteArray request;
    while (!m_closing) {
        const auto result = m_assembler.next(&request);
        if (result == ModbusRequestAssembler::Result::NeedMore)
            return;
        if (result == ModbusRequestAssembler::Result::Malformed) {
            // Without a usable length the stream cannot be resynchronised.
            abort();
            return;
        }
        ++m_requests;
        schedule(m_handler(request), true);
        if (m_faults.dropAfter > 0 && m_requests >= m_faults.dropAfter)
            closeWhenSent();
    }
}

// Each arrival is one command text (commands carry no terminator).
void SimulatorConnection::readCommand()
{
    schedule(m_handler(m_socket->readAll()), false);
}

void SimulatorConnection::schedule(const QByteArray &answer, bool split)
{
    if (answer.isEmpty())
        return;
    const qint64 now = m_clock.elapsed();
    qint64 at = now + std::max(0, m_faults.delayMs);
    if (!m_outgoing.isEmpty())
        at = std::max(at, m_outgoing.last().notBefore);
    const int pieceSize =
        split && m_faults.splitBytes > 0 ? m_faults.splitBytes : static_cast<int>(answer.size());
    for (qsizetype offset = 0; offset < answer.size(); offset += pieceSize) {
        m_outgoing.enqueue({answer.mid(offset, pieceSize), at});
        at += kSplitGapMs;
    }
    pump();
}

void SimulatorConnection::pump()
{
    const qint64 now = m_clock.elapsed();
    while (!m_outgoing.isEmpty() && m_outgoing.head().notBefore <= now) {
        m_socket->write(m_outgoing.dequeue().bytes);
        m_socket->flush();
    }
    if (!m_outgoing.isEmpty()) {
        m_pumpTimer.start(static_cast<int>(m_outgoing.head().notBefore - now));
        return;
    }
    if (m_closing)
        m_socket->disconnectFromHost();
}

void SimulatorConnection::closeWhenSent()
{
    m_closing = true;
    if (m_outgoing.isEmpty())
        m_socket->disconnectFromHost();
}

} // namespace ondrix
