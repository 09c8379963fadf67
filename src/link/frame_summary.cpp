/*
 * Builds the one-line texts for traced frames and failure causes. summarizeFrame passes Modbus
 * frames to summarizeModbusFrame and wraps command-channel text in quotes with its control
 * characters escaped. summarizeModbusFrame starts from the MBAP header and adds an exception, the
 * request fields for sent frames, or the answer fields for received ones. Each field read checks
 * the frame length first, so a cut frame gives "(short frame)" instead of a read past its end.
 */
#include "link/frame_summary.h"

#include "link/controller_text.h"
#include "link/modbus_request.h"

namespace ondrix
{

namespace
{

int wordAt(const QByteArray &frame, int at)
{
    // A big-endian 16-bit value at `at` and `at + 1`; callers check the size first.
    return uint8_t(frame[at]) << 8 | uint8_t(frame[at + 1]);
}

QString functionName(int function)
{
    switch (function) {
    case 1:
        return QStringLiteral("read coils");
    case 2:
        return QStringLiteral("read discrete inputs");
    case 3:
        return QStringLiteral("read holding registers");
    case 4:
        return QStringLiteral("read input registers");
    case 5:
        return QStringLiteral("write coil");
    case 6:
        return QStringLiteral("write register");
    case 16:
        return QStringLiteral("write registers");
    default:
        return QStringLiteral("function %1").arg(function);
    }
}

// Requests name the address and what is read or written.
QString requestFields(int function, const QByteArray &frame)
{
    // Only functions 1 to 6 and 16 get address fields; any other function adds nothing.
    if ((function < 1 || function > 6) && function != 16)
        return {};
    // Address and word end at byte 11, so 12 bytes are needed.
    if (frame.size() < 12)
        return QStringLiteral(" (short frame)");
    const QString address = registerAddressText(wordAt(frame, 8));
    const int word = wordAt(frame, 10);
    switch (function) {
    case 1:
    case 2:
    case 3:
    case 4:
        return QStringLiteral(" %1 count %2").arg(address).arg(word);
    case 5:
        // A coil write's value goes through the address formatter and shows as hex: 0xFF00 prints
        // as "0xFF00".
        return QStringLiteral(" %1 value %2").arg(address, registerAddressText(word));
    case 6:
        // A register write's value stays decimal.
        return QStringLiteral(" %1 value %2").arg(address).arg(word);
    case 16:
        return QStringLiteral(" %1 count %2").arg(address).arg(word);
    default:
        return {};
    }
}

// Answers name the byte count of a read or repeat the address of a write.
QString answerFields(int function, const QByteArray &frame)
{
    switch (function) {
    case 1:
    case 2:
    case 3:
    case 4: {
        if (frame.size() < 9)
            return QStringLiteral(" (short frame)");
        // The count byte of a 256-register answer (512 bytes) wraps: it names
        // the data modulo 256, as the link matches it.
        const int count = uint8_t(frame[8]);
        const int carried = int(frame.size()) - 9;
        // 4 bytes carried with a count of 4 give " 4 bytes"; 512 carried with a count of 0 also
        // match, since 512 & 0xFF is 0.
        if ((carried & 0xFF) == count)
            return QStringLiteral(" %1 bytes").arg(carried);
        // A mismatch shows both numbers, e.g. " 4 bytes counted, 2 carried".
        return QStringLiteral(" %1 bytes counted, %2 carried").arg(count).arg(carried);
    }
    case 5:
    case 6:
    case 16:
        // Write answers repeat the request's address and value or count, so they are shown with
        // the same fields.
        return requestFields(function, frame);
    default:
        return {};
    }
}

} // namespace

QString exceptionName(int code)
{
    switch (code) {
    case 1:
        return QStringLiteral("illegal function");
    case 2:
        return QStringLiteral("illegal data address");
    case 3:
        return QStringLiteral("illegal data value");
    case 4:
        return QStringLiteral("server device failure");
    case 5:
        return QStringLiteral("acknowledge");
    case 6:
        return QStringLiteral("server device busy");
    case 8:
        return QStringLiteral("memory parity error");
    case 10:
        return QStringLiteral("gateway path unavailable");
    case 11:
        return QStringLiteral("gateway target device failed to respond");
    default:
        return QStringLiteral("unknown exception");
    }
}

QString registerAddressText(int address)
{
    // Upper-case hex padded to at least four digits: 16 gives "0x0010", and wider values are not
    // cut.
    return QStringLiteral("0x") + QString::number(address, 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

QString summarizeModbusFrame(TraceDirection direction, const QByteArray &frame)
{
    MbapHeader header;
    if (!parseMbapHeader(frame, header))
        return QStringLiteral("short frame, %1 bytes").arg(frame.size());
    // The third placeholder stays open here and is filled next with the function stripped of its
    // exception bit.
    QString text = QStringLiteral("tid %1 unit %2 fn %3").arg(header.transactionId).arg(header.unitId);
    // A function byte of 0x84 shows as "fn 4" followed by its exception.
    const int function = header.function & 0x7F;
    text = text.arg(function);
    if (header.function & 0x80) {
        if (frame.size() < 9)
            return text + QStringLiteral(" exception (short frame)");
        const int code = uint8_t(frame[8]);
        return text + QStringLiteral(" exception %1 (%2)").arg(code).arg(exceptionName(code));
    }
    // Sent frames are named by their function and fields; answers carry only their fields.
    if (direction == TraceDirection::Sent)
        return text + QLatin1Char(' ') + functionName(function) + requestFields(function, frame);
    return text + answerFields(function, frame);
}

QString summarizeFrame(TraceChannel channel, TraceDirection direction, const QByteArray &bytes)
{
    if (channel == TraceChannel::Modbus)
        return summarizeModbusFrame(direction, bytes);
    // Command-channel bytes are escaped so that control characters cannot act on a terminal or
    // break the line.
    const QString text = QLatin1Char('"') + printableControllerText(bytes) + QLatin1Char('"');
    return (direction == TraceDirection::Sent ? QStringLiteral("command ") : QStringLiteral("reply ")) + text;
}

} // namespace ondrix
