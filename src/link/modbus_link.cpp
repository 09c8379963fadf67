#include "link/modbus_link.h"

#include "link/modbus_dispatcher.h"

namespace ondrix
{

// Matching answers to requests.
//
// Every request carries its own transaction identifier (1..65535, never 0).
// A controller that echoes it is matched exactly: an answer with another
// identifier than the request in flight belongs to a request that was given
// up (or to an output write) and is dropped.
//
// A controller that answers every transaction with identifier 0 is matched by
// order and shape: it answers in the order it was asked, so an answer is
// first offered to the requests that were given up before the one in flight,
// oldest first, and taken by the first whose function code and size it fits.
// Such an answer is late and dropped. Only an answer that fits no earlier
// request and fits the request in flight (function code, byte count, size)
// is decoded. A given-up request is forgotten twice its time limit after it
// was given up, and a request whose twin answer was taken for an older one is
// not waited for again after its own limit, so a request the controller never
// answers costs one answer, not every later one.

namespace
{

constexpr int kStaleKeep = 32;

int expectedDataBytes(const ModbusRequest &r)
{
    switch (r.function) {
    case 1:
    case 2:
        return (r.word + 7) / 8;
    case 3:
    case 4:
        return 2 * r.word;
    default:
        return -1;
    }
}

// Whether an answer has the shape of the answer to a request.
bool fits(const ModbusRequest &r, const MbapHeader &h, const QByteArray &frame)
{
    if (h.function == (r.function | 0x80))
        return true;
    if (h.function != r.function)
        return false;
    const int data = expectedDataBytes(r);
    if (data >= 0)
        return frame.size() == 9 + data && uint8_t(frame[8]) == (data & 0xFF);
    if (frame.size() < 10)
        return false;
    const int address = uint8_t(frame[8]) << 8 | uint8_t(frame[9]);
    return address == r.address;
}

} // namespace

ModbusLink::ModbusLink(LinkSocket &socket, Station &station, LiveValues &live, Prompter &prompter,
                       QObject *parent)
    : QObject(parent), m_socket(socket), m_station(station), m_live(live), m_prompter(prompter)
{
    m_expiry.setSingleShot(true);
    // A coarse timer may fire a little before the deadline it stands for.
    m_expiry.setTimerType(Qt::PreciseTimer);
    connect(&m_expiry, &QTimer::timeout, this, &ModbusLink::onExpiry);
    connect(&m_socket, &LinkSocket::dataArrived, this, &ModbusLink::onDataArrived);
    connect(&m_socket, &LinkSocket::tagChanged, this, &ModbusLink::tagChanged);
    connect(&m_socket, &LinkSocket::disconnected, this, &ModbusLink::reset);
}

bool ModbusLink::isBusy() const
{
    if (!m_current)
        return false;
    return m_current->held || (!m_current->answered && !m_current->deadline.hasExpired());
}

bool ModbusLink::send(const ModbusRequest &request, std::optional<int32_t> kind, int limitMs, bool held)
{
    if (!m_socket.isConnected())
        return false;
    expireStale();
    Sent sent;
    sent.tid = m_nextTid;
    m_nextTid = m_nextTid == 0xFFFF ? 1 : m_nextTid + 1;
    sent.request = request;
    sent.kind = kind;
    sent.limitMs = std::max(limitMs, 0);
    sent.deadline = QDeadlineTimer(sent.limitMs);
    sent.held = held;
    if (kind) {
        retireCurrent();
        // Whoever heard of the retired request's end may have closed the link.
        if (!m_socket.isConnected())
            return false;
        m_current = sent;
        m_socket.setTag(QString::number(*kind));
        if (!held) {
            m_expiry.start(std::max(limitMs, 0));
        }
    } else {
        // A write without a kind: nobody waits, but its echo must not be
        // taken for the answer of another request.
        sent.deadline = QDeadlineTimer(2 * std::max(limitMs, 0));
        m_stale.push_back(sent);
    }
    const QByteArray frame = buildModbusFrame(request, sent.tid, uint8_t(m_station.ConfigReal.NetID & 0xFF));
    traceFrame(TraceDirection::Sent, frame);
    return m_socket.send(frame);
}

void ModbusLink::release()
{
    if (!m_current)
        return;
    m_current->held = false;
    retireCurrent();
    emit idle();
}

void ModbusLink::reset()
{
    m_expiry.stop();
    m_reassembler.clear();
    m_current.reset();
    m_stale.clear();
}

void ModbusLink::retireCurrent()
{
    if (!m_current)
        return;
    const Sent retired = *m_current;
    if (!retired.answered && !retired.credited) {
        Sent late = retired;
        late.deadline = QDeadlineTimer(2 * std::max(retired.limitMs, 100));
        m_stale.push_back(late);
        if (int(m_stale.size()) > kStaleKeep)
            m_stale.pop_front();
    }
    m_current.reset();
    m_expiry.stop();
    if (!retired.answered)
        endRequest(retired, WaitOutcome::NoResponse, {});
}

void ModbusLink::endRequest(const Sent &sent, WaitOutcome outcome, const QByteArray &answer)
{
    emit requestEnded({sent.tid, sent.request, sent.kind, outcome, answer, sent.limitMs});
}

void ModbusLink::onExpiry()
{
    if (m_current && !m_current->held && !m_current->answered && !m_current->deadline.hasExpired()) {
        m_expiry.start(std::max<qint64>(1, m_current->deadline.remainingTime()));
        return;
    }
    if (m_current && !m_current->held && !m_current->answered) {
        retireCurrent();
        emit idle();
    }
}

void ModbusLink::expireStale()
{
    std::erase_if(m_stale, [](const Sent &s) { return s.deadline.hasExpired(); });
}

std::optional<ModbusLink::Sent> ModbusLink::takeStale(const MbapHeader &header, const QByteArray &frame)
{
    for (auto it = m_stale.begin(); it != m_stale.end(); ++it) {
        const bool match =
            header.transactionId != 0 ? it->tid == header.transactionId : fits(it->request, header, frame);
        if (match) {
            Sent s = *it;
            m_stale.erase(it);
            return s;
        }
    }
    return std::nullopt;
}

void ModbusLink::onDataArrived()
{
    const QByteArray bytes = m_socket.receive();
    const std::vector<QByteArray> frames = m_reassembler.append(bytes);
    for (const QByteArray &frame : frames) {
        if (!m_socket.isConnected())
            return; // closed while an earlier frame was handled
        handleFrame(frame);
    }
    if (m_reassembler.broken()) {
        const QString reason =
            QStringLiteral("Modbus stream cannot be framed (%1)").arg(m_reassembler.brokenReason());
        traceFrame(TraceDirection::Received, bytes, reason);
        m_reassembler.clear();
        m_socket.close();
        emit streamBroken(reason);
    }
}

void ModbusLink::handleFrame(const QByteArray &frame)
{
    MbapHeader header;
    if (!parseMbapHeader(frame, header)) {
        traceFrame(TraceDirection::Received, frame, QStringLiteral("too short"));
        return;
    }
    expireStale();
    const bool exactId = header.transactionId != 0;
    const bool forCurrent =
        m_current && !m_current->answered &&
        (exactId ? header.transactionId == m_current->tid : fits(m_current->request, header, frame));
    if (!(exactId && forCurrent)) {
        if (const std::optional<Sent> earlier = takeStale(header, frame)) {
            if (!earlier->kind) {
                traceFrame(TraceDirection::Received, frame, QStringLiteral("answer to a write"));
                // The echo of a write turns an idle Tag into "-1"; it never
                // touches the kind of a request in flight.
                if (!isBusy()) {
                    QString tag = m_socket.Tag();
                    DispatchModbusResponse(frame, tag, m_decodeTarget ? *m_decodeTarget : m_station, m_live, m_prompter);
                    m_socket.setTag(tag);
                }
                const bool echoed = header.unitId == uint8_t(m_station.ConfigReal.NetID & 0xFF) &&
                                    header.function == earlier->request.function;
                endRequest(*earlier, echoed ? WaitOutcome::Stored : WaitOutcome::ErrorResponse, frame);
                return;
            }
            traceFrame(TraceDirection::Received, frame, QStringLiteral("late answer, dropped"));
            if (!exactId && m_current && fits(m_current->request, header, frame))
                m_current->credited = true;
            return;
        }
    }
    if (!forCurrent) {
        traceFrame(TraceDirection::Received, frame,
                   m_current ? QStringLiteral("not the answer to the request in flight, dropped")
                             : QStringLiteral("no request in flight, dropped"));
        return;
    }
    traceFrame(TraceDirection::Received, frame);
    m_current->answered = true;
    m_expiry.stop();
    const Sent answered = *m_current;
    // The request's end is told before the Tag changes: a sender that
    // wakes on the Tag finds the answer already known.
    QString tag = m_socket.Tag();
    const bool read = answered.request.function >= 1 && answered.request.function <= 4;
    const DispatchResult result = DispatchModbusResponse(frame, tag, m_decodeTarget ? *m_decodeTarget : m_station, m_live,
                                                         m_prompter, read ? int(answered.request.word) : -1);
    endRequest(answered,
               result == DispatchResult::Stored          ? WaitOutcome::Stored
               : result == DispatchResult::ErrorResponse ? WaitOutcome::ErrorResponse
                                                         : WaitOutcome::NoResponse,
               frame);
    m_socket.setTag(tag);
    if (m_current && m_current->tid == answered.tid && !m_current->held) {
        m_current.reset();
        emit idle();
    }
}

void ModbusLink::traceFrame(TraceDirection direction, const QByteArray &bytes, const QString &note)
{
    if (m_trace)
        m_trace->record({QTime::currentTime(), direction, TraceChannel::Modbus, bytes, note});
}

} // namespace ondrix
