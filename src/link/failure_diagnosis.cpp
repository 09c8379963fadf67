/*
 * Finds why a Modbus request or a command step failed and emits one cause per failure through
 * report, which also keeps it as the last cause. Sent Modbus requests enter m_pending in order,
 * newest at the back; onRequestEnded takes them out, and received frames that no request took
 * become strays of the newest one. m_ended remembers recently finished transaction ids so that
 * late answers are not filed as strays. m_connected and m_justClosed decide whether a socket error
 * is a failure, and command-channel sends and replies are tracked separately for onStepFinished.
 */
#include "link/failure_diagnosis.h"

#include "link/frame_summary.h"
#include "link/modbus_link.h"
#include "link/step_runner.h"

#include <QTimer>

#include <algorithm>

namespace ondrix
{

FailureDiagnosis::FailureDiagnosis(ModbusLink &link, TrafficRecorder &recorder, QObject *parent)
    : QObject(parent), m_link(link)
{
    // The clock for sentAtMs and for the given-up test in onRequestEnded.
    m_clock.start();
    connect(&recorder, &TrafficRecorder::recorded, this, &FailureDiagnosis::onRecorded);
    connect(&link, &ModbusLink::requestEnded, this, &FailureDiagnosis::onRequestEnded);
    LinkSocket &socket = link.socket();
    // Seeded from the socket, so a link that is already up when this is built counts as connected.
    m_connected = socket.isConnected();
    // A socket error on a connection that was up (the peer closed, the
    // network failed) is a failure; close() on our side ends the connection
    // without one. Whoever hears the error first may close the socket before
    // the error reaches us, so an error just after the end still counts.
    connect(&socket, &LinkSocket::connected, this, [this] {
        m_connected = true;
        m_justClosed = false;
    });
    connect(&socket, &LinkSocket::disconnected, this, [this] {
        // Requests in flight can no longer be answered; they are dropped here without a cause.
        m_pending.clear();
        // Only a change from up to down arms m_justClosed; a repeated disconnected does nothing
        // more.
        if (!m_connected)
            return;
        m_connected = false;
        m_justClosed = true;
        // m_justClosed lasts until the event loop runs the queued call, so only an error delivered
        // in the same turn as the close still counts.
        QTimer::singleShot(0, this, [this] { m_justClosed = false; });
    });
    connect(&socket, &LinkSocket::errorOccurred, this, &FailureDiagnosis::onSocketError);
    connect(&link, &ModbusLink::streamBroken, this, [this](const QString &reason) {
        // The newest pending request is the one named as waiting.
        const RequestTraffic *waiting = m_pending.empty() ? nullptr : &m_pending.back();
        const FailureCause cause = connectionClosedCause(reason, waiting);
        m_pending.clear();
        report(cause);
    });
}

void FailureDiagnosis::watchCommandSteps(StepRunner &runner)
{
    connect(&runner, &StepRunner::stepFinished, this, &FailureDiagnosis::onStepFinished);
}

void FailureDiagnosis::onStepFinished(const StepResult &result)
{
    // Only failed command-channel steps are diagnosed here; Modbus requests are judged in
    // onRequestEnded.
    if (result.action != StepAction::Command || result.ok)
        return;
    if (result.outcome == WaitOutcome::NotConnected) {
        report({FailureKind::ConnectionClosed, QStringLiteral("the command channel is not connected")});
        return;
    }
    // Bytes came back but the step still failed, so the reply, summarized, is set against the
    // command it answered.
    if (!m_replyBytes.isEmpty()) {
        const QString reply = summarizeFrame(TraceChannel::Command, TraceDirection::Received, m_replyBytes);
        report({FailureKind::WrongAnswer, QStringLiteral("%1 to %2 was not taken").arg(reply, m_command)});
        return;
    }
    // The step's elapsed time stands for the wait in the text.
    report({FailureKind::NoAnswer, QStringLiteral("no reply within %1 ms to %2").arg(result.elapsedMs).arg(m_command)});
}

void FailureDiagnosis::onRecorded(const TrafficEntry &entry)
{
    if (entry.kind == TrafficEntry::Kind::Frame && entry.record.channel == TraceChannel::Command) {
        // What came while no command waited was discarded with a note; it is
        // no reply.
        if (entry.record.direction == TraceDirection::Sent) {
            // A new command starts a fresh reply; its summary is kept for the texts in
            // onStepFinished.
            m_command = entry.summary;
            m_replyBytes.clear();
        } else if (entry.record.note.isEmpty() && m_replyBytes.size() < kReplyBytesKept) {
            m_replyBytes += entry.record.bytes.left(kReplyBytesKept - m_replyBytes.size());
        }
        return;
    }
    if (entry.kind != TrafficEntry::Kind::Frame || entry.record.channel != TraceChannel::Modbus)
        return;
    const QByteArray &frame = entry.record.bytes;
    MbapHeader header;
    // Frames too short for an MBAP header are ignored.
    if (!parseMbapHeader(frame, header))
        return;
    if (entry.record.direction == TraceDirection::Sent) {
        RequestTraffic sent;
        sent.sentAtMs = m_clock.elapsed();
        sent.unit = header.unitId;
        sent.tid = header.transactionId;
        sent.function = header.function;
        // Address and word are big-endian pairs at bytes 8..9 and 10..11; a shorter frame leaves
        // both 0.
        if (frame.size() >= 12) {
            sent.address = uint16_t(uint8_t(frame[8]) << 8 | uint8_t(frame[9]));
            sent.word = uint16_t(uint8_t(frame[10]) << 8 | uint8_t(frame[11]));
        }
        m_pending.push_back(std::move(sent));
        // Beyond kPendingKeep the oldest request is forgotten, which bounds memory when ends never
        // come.
        if (int(m_pending.size()) > kPendingKeep)
            m_pending.pop_front();
        return;
    }
    // An answer to a request in flight reaches it through the link's request
    // end, and a late answer to one that was given up says nothing about the
    // request now waiting; anything else is a stray the newest request may be
    // waiting in vain behind.
    if (m_pending.empty() || entry.record.note.isEmpty())
        return;
    const uint16_t tid = header.transactionId;
    const auto sameTid = [tid](const RequestTraffic &r) { return r.tid == tid; };
    // A tid of 0 is never compared with pending or ended ids, so such a frame always becomes a
    // stray.
    if (tid != 0 && (std::any_of(m_pending.begin(), m_pending.end(), sameTid) ||
                     std::find(m_ended.begin(), m_ended.end(), tid) != m_ended.end()))
        return;
    std::vector<QByteArray> &strays = m_pending.back().strays;
    strays.push_back(frame);
    // Only the last kStraysKept strays stay: a fifth one pushes out the oldest.
    if (int(strays.size()) > kStraysKept)
        strays.erase(strays.begin());
}

void FailureDiagnosis::onRequestEnded(const RequestEnd &end)
{
    const auto it = std::find_if(m_pending.begin(), m_pending.end(),
                                 [&](const RequestTraffic &r) { return r.tid == end.tid; });
    // Every ending tid, stored or not, is remembered so that its late answer is not filed as a
    // stray.
    m_ended.push_back(end.tid);
    if (int(m_ended.size()) > kPendingKeep)
        m_ended.pop_front();
    RequestTraffic request;
    const bool seen = it != m_pending.end();
    if (seen) {
        request = std::move(*it);
        m_pending.erase(it);
    } else {
        request.tid = end.tid;
        request.function = end.request.function;
        request.address = end.request.address;
        request.word = end.request.word;
        request.unit = end.answer.size() > 6 ? uint8_t(end.answer[6]) : 0;
    }
    // A stored answer is a success and gets no cause; the request has already left m_pending
    // above.
    if (end.outcome == WaitOutcome::Stored)
        return;
    // With kGivenUpShare 90 and a 1000 ms limit, a seen request that ends unanswered after 400 ms
    // was abandoned by its sender and is not reported, while one ending after 950 ms is. Unseen
    // requests have no send time and are always reported.
    if (seen && end.answer.isEmpty() && end.outcome == WaitOutcome::NoResponse &&
        m_clock.elapsed() - request.sentAtMs < qint64(end.limitMs) * kGivenUpShare / 100)
        return;
    request.limitMs = end.limitMs;
    request.answer = end.answer;
    report(diagnoseRequest(request));
}

std::optional<FailureCause> FailureDiagnosis::diagnoseUnanswered(int waitedMs)
{
    if (m_pending.empty())
        return std::nullopt;
    // The newest pending request is taken as the unanswered one, and its tid is marked ended so
    // that a later answer to it is not filed as a stray.
    RequestTraffic request = std::move(m_pending.back());
    m_pending.pop_back();
    m_ended.push_back(request.tid);
    if (int(m_ended.size()) > kPendingKeep)
        m_ended.pop_front();
    // The sender's own wait becomes the limit in the no-answer text.
    request.limitMs = waitedMs;
    const FailureCause cause = diagnoseRequest(request);
    report(cause);
    return cause;
}

void FailureDiagnosis::onSocketError(const QString &description)
{
    // An error counts only while connected or right after the close was seen; otherwise it belongs
    // to a close on our side or to a connection that never came up.
    if (!m_connected && !m_justClosed)
        return;
    // Cleared so that a second error from the same close is not reported twice.
    m_justClosed = false;
    const RequestTraffic *waiting = m_pending.empty() ? nullptr : &m_pending.back();
    const FailureCause cause = connectionClosedCause(description, waiting);
    m_pending.clear();
    report(cause);
}

void FailureDiagnosis::report(const FailureCause &cause)
{
    m_last = cause;
    emit causeFound(cause);
}

} // namespace ondrix
