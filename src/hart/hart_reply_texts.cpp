/*
 * Turns a HART reply record into the lines LstReceive shows: a status line, an error line with
 * text from a fixed table, and, when the reply carries data, its bytes in hex eight per line.
 * hartReplyProblem judges the same record more strictly and accepts only FINISH with error code 0.
 * hartNoReplyLine describes a read that got no reply block.
 */
#include "hart/hart_reply_texts.h"

#include "link/frame_summary.h"

#include <algorithm>

namespace ondrix
{

namespace
{

// These are the ProcessStatus values; any other value is shown as ERROR.
constexpr int16_t kIdle = 0;
constexpr int16_t kProcessing = 1;
constexpr int16_t kFinished = 2;

struct ErrorText {
    int16_t code;
    const char *text;
};

// Each text begins with " , " so that it can follow the number directly; codes missing from the
// table get " , Other Error".
constexpr ErrorText kErrorTexts[] = {
    {0, " , No Error"},
    {14, " , HART Timeout Error"},
    {15, " , HART Delimiter Error"},
    {16, " , HART Address Error"},
    {17, " , HART Checksum Error"},
    {18, " , HART IOM_To_Slave_Info Error"},
    {19, " , HART IMPOSSIBLE Error"},
    {20, " , HART IDENTITY Error"},
    {21, " , HART Command Timeout Error"},
    {100, " , Module Error"},
    {101, " , Module Status Error"},
    {102, " , Module Response Timeout Error"},
};

} // namespace

QString hartProcessStatusLine(int16_t processStatus)
{
    const char *state = processStatus == kIdle         ? "IDLE"
                        : processStatus == kProcessing ? "PROCESSING"
                        : processStatus == kFinished   ? "FINISH"
                                                       : "ERROR";
    return QStringLiteral("Hart ProcessStatus: ") + QLatin1String(state);
}

QString hartErrorText(int16_t errorCode)
{
    for (const ErrorText &e : kErrorTexts)
        if (e.code == errorCode)
            return QLatin1String(e.text);
    return QStringLiteral(" , Other Error");
}

QString hartErrorCodeLine(int16_t errorCode)
{
    return QStringLiteral("HART ErrorCode: ") + QString::number(errorCode) + hartErrorText(errorCode);
}

bool hartReplyShowsData(const HartReplyRecord &reply)
{
    // IDLE also shows data, although hartReplyProblem refuses it; a nonzero error code never shows
    // data.
    return reply.ErrorCode == 0 && (reply.ProcessStatus == kIdle || reply.ProcessStatus == kFinished);
}

QStringList hartReplyLines(const HartReplyRecord &reply)
{
    QStringList lines{hartProcessStatusLine(reply.ProcessStatus), hartErrorCodeLine(reply.ErrorCode)};
    if (!hartReplyShowsData(reply))
        return lines;
    lines << QStringLiteral("HART Response Data:");
    // The record holds the bytes the controller sent, at most 512 of them; a
    // longer length must not make the list read past them.
    const int length = std::max<int>(reply.DataLength, 0);
    // A negative DataLength was turned into 0 above. A DataLength of 600 shows 512 bytes and adds
    // a note; a DataLength of 20 shows all 20.
    const int shown = std::min(length, kHartShownDataBytes);
    if (length > shown)
        lines << QStringLiteral("(the reply gives %1 bytes; only the first %2 are kept and shown)")
                     .arg(length)
                     .arg(shown);
    QString line;
    for (int k = 0; k < shown; ++k) {
        const QString digits =
            QStringLiteral("%1").arg(reply.Data[static_cast<size_t>(k)], 2, 16, QLatin1Char('0')).toUpper();
        line += QStringLiteral("0x") + digits + QLatin1Char(' ');
        // For example, 20 bytes give two full lines and a third with four; 16 bytes leave an empty
        // last line, which is still appended.
        if ((k + 1) % kHartBytesPerLine == 0) {
            lines << line;
            line.clear();
        }
    }
    lines << line;
    return lines;
}

std::optional<QString> hartReplyProblem(const HartReplyRecord &reply)
{
    // The error code is checked before the status, so a FINISH with code 14 still reports the
    // error.
    if (reply.ErrorCode != 0)
        return QStringLiteral("the reply reports ") + hartErrorCodeLine(reply.ErrorCode);
    switch (reply.ProcessStatus) {
    case kFinished:
        return std::nullopt;
    case kProcessing:
        return QStringLiteral("the module still reports PROCESSING");
    case kIdle:
        return QStringLiteral("the module reports IDLE, not FINISH");
    default:
        return QStringLiteral("the reply reports Hart ProcessStatus: ERROR (%1)").arg(reply.ProcessStatus);
    }
}

QString hartNoReplyLine(int slot, const QByteArray &answer, int waitMs)
{
    // An exception answer: function code with its high bit, then the code.
    if (answer.size() >= 9 && (uint8_t(answer[7]) & 0x80) != 0) {
        // In a Modbus TCP frame, byte 7 is the function code, which follows the seven-byte MBAP
        // header, and byte 8 carries the exception code.
        const int code = uint8_t(answer[8]);
        return QStringLiteral("No reply from slot %1: the controller answered with exception %2 (%3).")
            .arg(slot)
            .arg(code)
            .arg(exceptionName(code));
    }
    // A non-empty answer here was neither a reply block nor an exception; an empty one means
    // nothing arrived within waitMs.
    if (!answer.isEmpty())
        return QStringLiteral("No reply from slot %1: the controller's answer was not a reply block.").arg(slot);
    return QStringLiteral("No reply from slot %1 within %2 ms.").arg(slot).arg(waitMs);
}

} // namespace ondrix
