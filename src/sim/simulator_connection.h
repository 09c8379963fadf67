#pragma once

#include "sim/modbus_request_assembler.h"
#include "model/raw_tcp_stream.h"
#include "sim/simulator_faults.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QQueue>
#include <QTimer>

#include <functional>

namespace ondrix
{

// One accepted connection of the simulated controller: reads requests off
// the socket, hands each to the handler and sends its answer, late, in
// pieces or not at all as the faults say. Deletes itself when the socket
// closes or fails, and with it everything it held.
//
// A client that sends requests and never reads its answers must not make the
// simulator buffer answers without limit: once more than kMaxUnsentBytes of
// answers wait to be sent, the connection stops reading requests (they stay
// in the system's buffers and TCP holds the client back) until the client
// has taken half of them.
class SimulatorConnection : public QObject
{
    Q_OBJECT
public:
    enum class Kind { Modbus, Command };
    // Returns the answer to one request; an empty answer sends nothing.
    using Handler = std::function<QByteArray(const QByteArray &request)>;

    static constexpr qint64 kMaxUnsentBytes = 256 * 1024;
    // The most one read takes of what a client has sent.
    static constexpr qint64 kReadBufferBytes = 64 * 1024;
    // Unsolicited text of the chatter fault follows each reply this late.
    static constexpr int kChatterDelayMs = 250;

    // Takes over the descriptor of an accepted connection.
    SimulatorConnection(qintptr descriptor, Kind kind, const SimulatorFaults &faults, Handler handler,
                        QObject *parent);

    void abort();

    // Answers queued or kept by the stream, not yet handed to the system.
    qint64 unsentBytes() const;
    // Reading is held back by the answers the client has not taken.
    bool isReadingPaused() const { return m_paused; }

private:
    struct Piece {
        QByteArray bytes;
        qint64 notBefore = 0;
    };

    void readAvailable();
    void readModbus();
    void readCommand();
    bool readMore();
    bool backlogged();
    void onBytesWritten();
    void schedule(const QByteArray &answer, int pieceSize, int gapMs);
    void scheduleChatter();
    void pump();
    void closeWhenSent();

    RawTcpStream *m_stream;
    Kind m_kind;
    const SimulatorFaults &m_faults;
    Handler m_handler;
    ModbusRequestAssembler m_assembler;
    QByteArray m_arrived; // the last read, reused
    QByteArray m_request; // the request being answered, reused
    QByteArray m_due;     // answers to send at the next pump, reused
    QQueue<Piece> m_outgoing; // answers due later (delayed or in pieces)
    qint64 m_queuedBytes = 0; // in m_due and m_outgoing
    QTimer m_pumpTimer;
    QElapsedTimer m_clock;
    int m_requests = 0;
    bool m_closing = false;
    bool m_paused = false;
    bool m_reading = false; // readModbus() is on the stack
    bool m_drained = false; // the last read took everything that had arrived
};

} // namespace ondrix
