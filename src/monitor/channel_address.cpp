/*
 * Converts a mapping-table channel to its protocol address and live-array index, and turns
 * addresses and range codes into Address and Comment cell text and parses them back. Rows are
 * found by the address text and analog range codes are read back from the comment, so each writer
 * must stay in step with its reader.
 */
#include "monitor/channel_address.h"

#include "model/range_codes.h"

namespace ondrix
{

int channelAddress(MonitorTable table, int slot, int channel)
{
    switch (table) {
    case MonitorTable::DIMapping:
    case MonitorTable::DOMapping:
        return 32 * slot + channel;
    case MonitorTable::AIMapping:
    case MonitorTable::AOMapping:
        return 16 * slot + channel;
    case MonitorTable::PIMapping:
        // Pulse channels take two addresses each: PI slot 1 channel 3 is 128 + 32 + 6 = 166.
        return 128 + 32 * slot + 2 * channel;
    case MonitorTable::POMapping:
        return 256 + 32 * slot + 2 * channel;
    default:
        return -1;
    }
}

// Unlike the address, pulse channels here have no base and a stride of one: PI slot 1 channel 3 is
// index 19, not 166.
int liveIndex(MonitorTable table, int slot, int channel)
{
    switch (table) {
    case MonitorTable::DIMapping:
    case MonitorTable::DOMapping:
        return 32 * slot + channel;
    case MonitorTable::AIMapping:
    case MonitorTable::AOMapping:
    case MonitorTable::PIMapping:
    case MonitorTable::POMapping:
        return 16 * slot + channel;
    default:
        return -1;
    }
}

QString addressText(int address)
{
    return QStringLiteral("%1 [%2]")
        .arg(address, 3, 10, QLatin1Char('0'))
        .arg(QString::number(address, 16).toUpper(), 3, QLatin1Char('0'));
}

std::optional<int> addressFromText(const QString &text)
{
    bool ok = false;
    // Only the decimal part is read, so the text round-trips only for addresses up to 999; "-12"
    // parses but is rejected below.
    const int address = text.left(3).toInt(&ok, 10);
    if (!ok || address < 0)
        return std::nullopt;
    return address;
}

QString mappingComment(MonitorTable table, int16_t rangeCode)
{
    if (table == MonitorTable::DIMapping || table == MonitorTable::DOMapping)
        return QStringLiteral("[40]Digital Module");
    // A code beyond one byte keeps all its digits so that reading it back
    // never yields a different code.
    const QString digits =
        QString::number(uint16_t(rangeCode), 16).toUpper().rightJustified(2, QLatin1Char('0'));
    return QStringLiteral("[%1] %2").arg(digits, RangeText(rangeCode));
}

std::optional<int16_t> rangeCodeFromComment(const QString &comment)
{
    if (!comment.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype close = comment.indexOf(QLatin1Char(']'));
    // The bracket must sit at index 3 to 5, which allows two to four hex digits: "[0A] ..." gives
    // 10, and "[FFFF]" gives 65535, which the cast below turns back into -1, the code
    // mappingComment wrote as FFFF.
    if (close < 3 || close > 5)
        return std::nullopt;
    uint code = 0;
    for (const QChar ch : comment.mid(1, close - 1)) {
        const int digit = QStringLiteral("0123456789ABCDEF").indexOf(ch.toUpper());
        if (digit < 0)
            return std::nullopt;
        code = code * 16 + uint(digit);
    }
    return int16_t(uint16_t(code));
}

} // namespace ondrix
