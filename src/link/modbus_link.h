#pragma once

#include "link/frame_reassembler.h"
#include "link/link_socket.h"
#include "link/modbus_request.h"
#include "link/request_kind.h"
#include "link/traffic_trace.h"
#include "model/live_values.h"
#include "model/prompter.h"
#include "model/station.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QTimer>

#include <deque>
#include <optional>

namespace ondrix
{

// How a request of the link ended. Requests with a kind end when their
// answer was taken (outcome as the Tag then reads: Stored, ErrorResponse, or
// NoResponse for an answer the decoders ignored) or when they were given up
// unanswered (NoResponse, no answer). A write without a kind ends when its
// echo was taken: Stored for the echo, ErrorResponse for an exception or a
// wrong unit.
struct RequestEnd {
    uint16_t tid = 0;
    ModbusRequest request;
    std::optional<int32_t> kind;
    WaitOutcome outcome = WaitOutcome::NoResponse;
    QByteArray answer; // the frame taken as its answer; empty when none came
    int limitMs = 0;   // how long an answer was waited for
};

// The Modbus/TCP side of the controller link. One request with a kind is in
// flight at a time: a sender writes the kind into the socket's Tag and sends;
// the one dispatcher decodes whatever answer belongs to that request and sets
// the Tag to "0" or "-1". Answers are joined from TCP pieces first and matched
// to their request by transaction identifier (varied per request), function
// code and byte count, so an answer that comes after its sender gave up is
// never stored as the answer of a later request. A controller that answers
// every transaction with identifier 0 is still served (see modbus_link.cpp).
//
// Typical use by a sequence (the step runner does this):
//   if (link.isBusy()) wait for idle();
//   link.send(readRequest(4, 0x8000, 2), 0x8000, 500, /*held*/ true);
//   wait for tagChanged() reading 0 or the limit  -> outcomeFromTag(link.tag())
//   link.release();
// Timers send only when !isBusy(); output writes are sent without a kind.
class ModbusLink : public QObject
{
    Q_OBJECT
public:
    ModbusLink(LinkSocket &socket, Station &station, LiveValues &live, Prompter &prompter,
               QObject *parent = nullptr);

    LinkSocket &socket() { return m_socket; }
    void setTrace(TrafficTrace *trace) { m_trace = trace; }
    TrafficTrace *trace() const { return m_trace; }

    bool isConnected() const { return m_socket.isConnected(); }
    QString tag() const { return m_socket.Tag(); }

    // A request with a kind is in flight: sent and neither answered nor past
    // its time limit, or still held by a sender that waits for it.
    bool isBusy() const;

    // Send(frame, kind). Writes the kind's decimal text into the Tag (when
    // given), then sends. `limitMs` bounds how long the request occupies the
    // link if no answer comes; `held` keeps the link occupied until release()
    // (a waiting sender). Returns false and sends nothing when not connected.
    bool send(const ModbusRequest &request, std::optional<int32_t> kind, int limitMs, bool held = false);
    // The waiting sender is done with its request.
    void release();

    // Drops buffered bytes and everything in flight (after the socket closed
    // or when the model is reset); the Tag is left as it is.
    void reset();

    // Answers are decoded into `target`'s ConfigReal instead of the run's
    // station (the review's read of the controller); nullptr goes back to the
    // run's station. The target must outlive its use.
    void setDecodeTarget(Station *target) { m_decodeTarget = target; }

    // The transaction identifier the next request will carry (never 0).
    uint16_t nextTransactionId() const { return m_nextTid; }

signals:
    // The Tag changed (kind written, or "0"/"-1" from the dispatcher).
    void tagChanged(const QString &tag);
    // The link became free for the next request.
    void idle();
    // The byte stream could not be framed; the link closed the socket.
    void streamBroken(const QString &reason);
    // A request was answered or given up (see RequestEnd).
    void requestEnded(const ondrix::RequestEnd &end);

private:
    struct Sent {
        uint16_t tid = 0;
        ModbusRequest request;
        std::optional<int32_t> kind;
        int limitMs = 0;
        QDeadlineTimer deadline;
        bool held = false;
        bool answered = false;
        // An answer of this shape was taken for an older request while this
        // one was in flight (controllers that echo identifier 0 only).
        bool credited = false;
    };

    void onDataArrived();
    void handleFrame(const QByteArray &frame);
    void retireCurrent();
    void expireStale();
    // Removes and returns the given-up request this answer belongs to.
    std::optional<Sent> takeStale(const MbapHeader &header, const QByteArray &frame);
    void traceFrame(TraceDirection direction, const QByteArray &bytes, const QString &note = {});
    void onExpiry();
    void endRequest(const Sent &sent, WaitOutcome outcome, const QByteArray &answer);

    LinkSocket &m_socket;
    Station &m_station;
    Station *m_decodeTarget = nullptr;
    LiveValues &m_live;
    Prompter &m_prompter;
    TrafficTrace *m_trace = nullptr;
    FrameReassembler m_reassembler;
    std::optional<Sent> m_current;
    // Requests that were given up (time limit passed) and writes without a
    // kind: their answers may still come and must not be taken for another.
    std::deque<Sent> m_stale;
    QTimer m_expiry;
    uint16_t m_nextTid = 1;
};

} // namespace ondrix
