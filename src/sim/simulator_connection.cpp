#include "sim/simulator_connection.h"

#include <algorithm>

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

SimulatorConnection::SimulatorConnection(qintptr descriptor, Kind kind, const SimulatorFaults &faults,
                                         Handler handler, QObject *parent)
    : QObject(parent), m_stream(new RawTcpStream(descriptor, this)), m_kind(kind), m_faults(faults),
      m_handler(std::move(handler))
{
    m_clock.start();
    m_pumpTimer.setSingleShot(true);
    connect(&m_pumpTimer, &QTimer::timeout, this, &SimulatorConnection::pump);
    connect(m_stream, &RawTcpStream::readyRead, this, &SimulatorConnection::readAvailable);
    connect(m_stream, &RawTcpStream::bytesWritten, this, &SimulatorConnection::onBytesWritten);
    // Left, reset, or closed after the last answer: nobody takes what waits.
    connect(m_stream, &RawTcpStream::closed, this, &SimulatorConnection::abort);
    if (!m_stream->isOpen())
        deleteLater();
}

void SimulatorConnection::abort()
{
    m_closing = true;
    m_outgoing.clear();
    m_due.clear();
    m_queuedBytes = 0;
    m_pumpTimer.stop();
    m_stream->abort();
    deleteLater();
}

qint64 SimulatorConnection::unsentBytes() const
{
    return m_queuedBytes + m_stream->bytesToWrite();
}

bool SimulatorConnection::backlogged()
{
    if (!m_paused && unsentBytes() > kMaxUnsentBytes) {
        m_paused = true;
        m_stream->setReadingPaused(true);
    }
    return m_paused;
}

void SimulatorConnection::onBytesWritten()
{
    if (m_reading || !m_paused || m_closing || unsentBytes() > kMaxUnsentBytes / 2)
        return;
    m_paused = false;
    m_stream->setReadingPaused(false);
    readAvailable();
}

void SimulatorConnection::readAvailable()
{
    m_drained = false;
    if (m_closing) {
        m_arrived.resize(0);
        m_stream->read(&m_arrived, kReadBufferBytes);
        return;
    }
    if (m_kind == Kind::Modbus)
        readModbus();
    else
        readCommand();
}

// Hands what has arrived to the assembler. A read that did not fill its
// buffer took everything there was, so the next one would find nothing:
// it is left to the next arrival.
bool SimulatorConnection::readMore()
{
    if (m_drained)
        return false;
    m_arrived.resize(0);
    const qint64 n = m_stream->read(&m_arrived, kReadBufferBytes);
    m_drained = n < kReadBufferBytes;
    m_assembler.append(m_arrived);
    return n > 0;
}

// Answers every whole request that has arrived, then sends the answers that
// are due in one write: a client that sends several requests at once gets
// them back together, and each arrival costs one read and one write.
void SimulatorConnection::readModbus()
{
    m_reading = true;
    for (;;) {
        while (!m_closing && !backlogged()) {
            const auto result = m_assembler.next(&m_request);
            if (result == ModbusRequestAssembler::Result::NeedMore) {
                if (!readMore())
                    break;
                continue;
            }
            if (result == ModbusRequestAssembler::Result::Malformed) {
                // Without a usable length the stream cannot be resynchronised.
                m_reading = false;
                abort();
                return;
            }
            ++m_requests;
            schedule(m_handler(m_request), m_faults.splitBytes, kSplitGapMs);
            if (m_faults.dropAfter > 0 && m_requests >= m_faults.dropAfter) {
                closeWhenSent();
                break;
            }
        }
        pump();
        // What the write handed to the system may have made room again; the
        // stream tells nobody about it while this runs.
        if (m_closing || !m_paused || unsentBytes() > kMaxUnsentBytes / 2)
            break;
        m_paused = false;
        m_stream->setReadingPaused(false);
        m_drained = false;
    }
    m_reading = false;
}

// Each arrival is one command text (commands carry no terminator).
void SimulatorConnection::readCommand()
{
    if (backlogged())
        return;
    QByteArray text;
    if (m_stream->read(&text, kReadBufferBytes) <= 0)
        return;
    const QByteArray reply = m_handler(text);
    schedule(reply, m_faults.commandSplitBytes, kCommandSplitGapMs);
    pump();
    if (!reply.isEmpty() && m_faults.chatterBytes > 0)
        scheduleChatter();
}

void SimulatorConnection::scheduleChatter()
{
    const int size = m_faults.chatterBytes;
    QTimer::singleShot(std::max(0, m_faults.delayMs) + kChatterDelayMs, this, [this, size] {
        if (!m_closing)
            m_stream->write(chatterText(size));
    });
}

void SimulatorConnection::schedule(const QByteArray &answer, int pieceSize, int gapMs)
{
    if (answer.isEmpty())
        return;
    m_queuedBytes += answer.size();
    // Without delay or pieces an answer is due at once; it joins the others
    // of this arrival unless a later one waits before it.
    if (m_faults.delayMs <= 0 && pieceSize <= 0 && m_outgoing.isEmpty()) {
        m_due += answer;
        return;
    }
    const qint64 now = m_clock.elapsed();
    qint64 at = now + std::max(0, m_faults.delayMs);
    if (!m_outgoing.isEmpty())
        at = std::max(at, m_outgoing.last().notBefore);
    if (pieceSize <= 0)
        pieceSize = static_cast<int>(answer.size());
    for (qsizetype offset = 0; offset < answer.size(); offset += pieceSize) {
        m_outgoing.enqueue({answer.mid(offset, pieceSize), at});
        at += gapMs;
    }
}

void SimulatorConnection::pump()
{
    const qint64 now = m_outgoing.isEmpty() ? 0 : m_clock.elapsed();
    // Pieces that are due leave together; a split answer's pieces are due
    // apart, so they still leave one by one.
    while (!m_outgoing.isEmpty() && m_outgoing.head().notBefore <= now)
        m_due += m_outgoing.dequeue().bytes;
    if (!m_due.isEmpty()) {
        m_queuedBytes -= m_due.size();
        m_stream->write(m_due);
        m_due.resize(0);
    }
    if (!m_outgoing.isEmpty()) {
        m_pumpTimer.start(static_cast<int>(m_outgoing.head().notBefore - now));
        return;
    }
    if (m_closing)
        m_stream->closeWhenSent();
}

void SimulatorConnection::closeWhenSent()
{
    m_closing = true;
    if (m_outgoing.isEmpty() && m_due.isEmpty())
        m_stream->closeWhenSent();
}

} // namespace ondrix
