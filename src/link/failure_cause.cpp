/*
 * Turns what was seen of one failed Modbus request into a single cause with a readable text.
 * diagnoseRequest first judges a parsable answer through answerCause, then looks at the stray
 * frames from newest to oldest, and otherwise reports no answer. connectionClosedCause builds the
 * text for a connection that ended. Offsets follow the MBAP layout, with the unit at byte 6 and
 * the first data byte, the exception code or byte count, at byte 8.
 */
#include "link/failure_cause.h"

#include "link/frame_summary.h"
#include "link/modbus_request.h"

namespace ondrix
{

namespace
{

// Data bytes a read's answer carries; -1 for functions whose answer repeats
// the request.
int expectedDataBytes(uint8_t function, uint16_t count)
{
    switch (function) {
    case 1:
    case 2:
        // Bits are packed eight per byte and rounded up: a count of 10 coils gives 2 bytes.
        return (count + 7) / 8;
    case 3:
    case 4:
        // Two bytes per register: 125 registers give 250 bytes.
        return 2 * count;
    default:
        return -1;
    }
}

FailureCause answerCause(const RequestTraffic &r, const MbapHeader &header)
{
    const QString request = requestText(r);
    // Checked before anything else, so an answer from another unit is reported as such even when
    // it also carries an exception.
    if (header.unitId != r.unit)
        return {FailureKind::OtherUnit, QStringLiteral("answer from unit %1 instead of unit %2 for %3")
                                            .arg(header.unitId)
                                            .arg(r.unit)
                                            .arg(request)};
    // An exception echoes the function with the high bit set (function 4 comes back as 0x84), and
    // its code is byte 8, so a frame of fewer than 9 bytes has no code.
    if (header.function == (r.function | 0x80)) {
        if (r.answer.size() < 9)
            return {FailureKind::WrongAnswer,
                    QStringLiteral("exception answer without its code for %1").arg(request)};
        const int code = uint8_t(r.answer[8]);
        return {FailureKind::Exception,
                QStringLiteral("exception %1 (%2) for %3").arg(code).arg(exceptionName(code), request)};
    }
    if (header.function != r.function)
        return {FailureKind::WrongAnswer,
                QStringLiteral("answer of function %1 for %2").arg(header.function).arg(request)};
    // Only reads have an expected size; a write gets -1, which skips the size check and falls
    // through to the generic text.
    const int expected = expectedDataBytes(r.function, r.word);
    if (expected >= 0) {
        // Bytes after the 9-byte header; this is negative for a short frame, which the text shows
        // as 0.
        const int carried = int(r.answer.size()) - 9;
        const int counted = r.answer.size() > 8 ? uint8_t(r.answer[8]) : -1;
        // The count byte holds one byte, so it is compared modulo 256: a 256-register read carries
        // 512 bytes with a count of 0. A missing count byte gives -1, which never matches.
        if (carried != expected || counted != (expected & 0xFF))
            return {FailureKind::WrongAnswer, QStringLiteral("answer of %1 data bytes instead of %2 for %3")
                                                  .arg(std::max(carried, 0))
                                                  .arg(expected)
                                                  .arg(request)};
    }
    // Reached when unit, function and size all match, or for a write; the frame summary then says
    // what was received.
    return {FailureKind::WrongAnswer,
            QStringLiteral("answer not accepted (%1) for %2")
                .arg(summarizeModbusFrame(TraceDirection::Received, r.answer), request)};
}

} // namespace

QString requestText(const RequestTraffic &request)
{
    return QStringLiteral("function %1 at %2")
        .arg(request.function)
        .arg(registerAddressText(request.address));
}

FailureCause diagnoseRequest(const RequestTraffic &r)
{
    MbapHeader header;
    if (parseMbapHeader(r.answer, header))
        return answerCause(r, header);
    // Without a parsable answer, the newest stray whose transaction differs from the request's
    // explains the silence; strays carrying the request's own tid are passed over.
    for (auto it = r.strays.rbegin(); it != r.strays.rend(); ++it) {
        MbapHeader stray;
        if (parseMbapHeader(*it, stray) && stray.transactionId != r.tid)
            return {FailureKind::OtherTransaction,
                    QStringLiteral("answer for transaction %1 instead of %2 for %3")
                        .arg(stray.transactionId)
                        .arg(r.tid)
                        .arg(requestText(r))};
    }
    return {FailureKind::NoAnswer,
            QStringLiteral("no answer within %1 ms for %2").arg(r.limitMs).arg(requestText(r))};
}

// A null `waiting` means the connection ended between requests, and an empty reason leaves out the
// parentheses, giving e.g. "connection closed while function 3 at 0x0010 waited".
FailureCause connectionClosedCause(const QString &reason, const RequestTraffic *waiting)
{
    QString text = QStringLiteral("connection closed");
    if (!reason.isEmpty())
        text += QStringLiteral(" (") + reason + QLatin1Char(')');
    if (waiting)
        text += QStringLiteral(" while %1 waited").arg(requestText(*waiting));
    return {FailureKind::ConnectionClosed, text};
}

} // namespace ondrix
