#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace ondrix
{

// Why a request failed, one cause per request.
enum class FailureKind {
    NoAnswer,         // nothing came within the request's limit
    Exception,        // the controller answered with an exception code
    OtherUnit,        // the answer came from another unit identifier
    OtherTransaction, // an answer came, but for another transaction
    WrongAnswer,      // an answer of another function or size
    ConnectionClosed, // the connection ended while the request waited
};

struct FailureCause {
    FailureKind kind = FailureKind::NoAnswer;
    QString text; // "exception 2 (illegal data address) for function 4 at 0x8433"
};

// What was seen of one failed request on the wire.
struct RequestTraffic {
    uint8_t unit = 0; // the unit identifier the request was sent to
    uint16_t tid = 0;
    uint8_t function = 0;
    uint16_t address = 0;
    uint16_t word = 0;   // count of a read, value of a single write
    int limitMs = 0;     // how long it was waited for
    qint64 sentAtMs = 0; // when it was sent, on the clock of whoever watched it
    QByteArray answer;   // the frame taken as its answer; empty when none
    // Frames that arrived while it waited and were not taken as its answer.
    std::vector<QByteArray> strays;
};

// The one cause of a failed request. An answer that was taken says the most
// (its unit, an exception, its function or size); without one, a frame for
// another transaction explains the silence; otherwise nothing came.
FailureCause diagnoseRequest(const RequestTraffic &request);

// The connection ended (`reason`, the socket's own words) while `waiting`
// was in flight, or between requests when `waiting` is null.
FailureCause connectionClosedCause(const QString &reason, const RequestTraffic *waiting);

// "function 4 at 0x8433".
QString requestText(const RequestTraffic &request);

} // namespace ondrix
