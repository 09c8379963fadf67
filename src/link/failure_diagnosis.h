#pragma once

#include "link/failure_cause.h"
#include "link/traffic_recorder.h"

#include <QElapsedTimer>
#include <QObject>

#include <deque>
#include <optional>

namespace ondrix
{

class ModbusLink;
class StepRunner;
struct RequestEnd;
struct StepResult;

// Finds the cause of every failed Modbus request: it follows the frames the
// recorder sees (requests sent, frames received that were no request's
// answer) and the link's request ends, and tells causeFound() for each
// request that did not end stored and for a connection the controller or the
// network ended. A connection closed on purpose (Disconnect, Exit) is no
// failure, and neither is a request its sender gave up well before its limit
// (a sequence ended by a Disconnect). What it keeps per request in flight is
// bounded.
class FailureDiagnosis : public QObject
{
    Q_OBJECT
public:
    static constexpr int kPendingKeep = 32;
    static constexpr int kStraysKept = 4;
    // A request that ends unanswered before this share (percent) of its
    // limit was given up by its sender, not by the controller.
    static constexpr int kGivenUpShare = 90;
    static constexpr int kReplyBytesKept = 256;

    FailureDiagnosis(ModbusLink &link, TrafficRecorder &recorder, QObject *parent = nullptr);

    // The cause of the newest request still unanswered, for a sender that
    // gave up waiting for a request the link keeps no limit for (an output
    // write's echo). It counts as that request's failure.
    std::optional<FailureCause> diagnoseUnanswered(int waitedMs);

    // Follows the command-channel steps of `runner` as well: a command step
    // that fails gets a cause (no reply within its wait, a reply that was
    // not taken, the channel not connected).
    void watchCommandSteps(StepRunner &runner);

    // The cause of the last failure; none before the first.
    const std::optional<FailureCause> &lastCause() const { return m_last; }

signals:
    void causeFound(const ondrix::FailureCause &cause);

private:
    void onRecorded(const TrafficEntry &entry);
    void onRequestEnded(const RequestEnd &end);
    void onSocketError(const QString &description);
    void onStepFinished(const StepResult &result);
    void report(const FailureCause &cause);

    ModbusLink &m_link;
    std::deque<RequestTraffic> m_pending;
    // Transaction identifiers of requests that ended lately: their answers
    // may still come.
    std::deque<uint16_t> m_ended;
    std::optional<FailureCause> m_last;
    QElapsedTimer m_clock;
    bool m_connected = false;
    bool m_justClosed = false;
    // The last command sent on the command channel and what came of its
    // reply (the pieces the channel took in, at most a few hundred bytes).
    QString m_command;
    QByteArray m_replyBytes;
};

} // namespace ondrix
