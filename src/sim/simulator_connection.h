#pragma once

#include "sim/modbus_request_assembler.h"
#include "sim/simulator_faults.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QQueue>
#include <QTimer>

#include <functional>

class QTcpSocket;

namespace ondrix
{

// One accepted connection of the simulated controller: reads requests off
// the socket, hands each to the handler and sends its answer, late, in
// pieces or not at all as the faults say. Deletes itself when the socket
// closes.
class SimulatorConnection : public QObject
{
    Q_OBJECT
public:
    enum class Kind { Modbus, Command };
    // Returns the answer to one request; an empty answer sends nothing.
    using Handler = std::function<QByteArray(const QByteArray &request)>;

    SimulatorConnection(QTcpSocket *socket, Kind kind, const SimulatorFaults &faults, Handler handler,
                        QObject *parent);

    void abort();

private:
    struct Piece {
        QByteArray bytes;
        qint64 notBefore = 0;
    };

    void readAvailable();
    void readModbus();
    void readCommand();
    void schedule(const QByteArray &answer, bool split);
    void pump();
    void closeWhenSent();

    QTcpSocket *m_socket;
    Kind m_kind;
    const SimulatorFaults &m_faults;
    Handler m_handler;
    ModbusRequestAssembler m_assembler;
    QQueue<Piece> m_outgoing;
    QTimer m_pumpTimer;
    QElapsedTimer m_clock;
    int m_requests = 0;
    bool m_closing = false;
};

} // namespace ondrix
