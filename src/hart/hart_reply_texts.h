#pragma once

#include "model/node_config.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace ondrix
{

// The texts LstReceive shows for a reply read by "Update".

// At most this many data bytes are shown, however long the reply says it is.
inline constexpr int kHartShownDataBytes = 512;
inline constexpr int kHartBytesPerLine = 8;

// "Hart ProcessStatus: IDLE", "... PROCESSING", "... FINISH", "... ERROR".
QString hartProcessStatusLine(int16_t processStatus);
// " , No Error", " , HART Timeout Error", ..., " , Other Error".
QString hartErrorText(int16_t errorCode);
// "HART ErrorCode: 0 , No Error".
QString hartErrorCodeLine(int16_t errorCode);

// The status line and the error line; when the error code is 0 and the
// status idle or finished, "HART Response Data:" and the reply bytes eight
// per line as "0xHH " each, the last (possibly partial, possibly empty) line
// included. A length above 512 shows the first 512 bytes and says so.
QStringList hartReplyLines(const HartReplyRecord &reply);

// Whether the lines carry reply data (LstReceive then selects its last line).
bool hartReplyShowsData(const HartReplyRecord &reply);

// Why a reply read after a send is not the instrument's final answer to it,
// or nothing when it is (FINISH with error code 0): "the module still
// reports PROCESSING", "the reply reports HART ErrorCode: 14 , HART Timeout
// Error", ...
std::optional<QString> hartReplyProblem(const HartReplyRecord &reply);

// The line LstReceive shows in place of a reply when the read got none:
// "No reply from slot 3 within 500 ms.", or the controller's error answer
// named ("No reply from slot 3: the controller answered with exception 2
// (illegal data address).").
QString hartNoReplyLine(int slot, const QByteArray &answer, int waitMs);

} // namespace ondrix
