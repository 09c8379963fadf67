// The one-line decoding of every frame the tool sends and receives, as hex
// rows: requests and answers of each function, exception answers, frames cut
// short, and command-channel texts with control characters.
#include "link/frame_summary.h"
#include "link/traffic_recorder.h"
#include "link_rig.h"

#include <gtest/gtest.h>

using namespace ondrix;
using ondrix::test::hex;

namespace
{

// One row of the table: a name for the trace, the direction, the frame as hex text and the
// expected one-line summary.
struct SummaryRow {
    const char *name;
    TraceDirection direction;
    const char *bytes;
    const char *summary;
};

// Each row is read as MBAP header (transaction id, protocol id, length), unit, function code, then
// the function's fields. For example, "0001 0000 0006 01 01 00A0 0100" is tid 1, length 6, unit 1,
// function 1, address 0x00A0 and count 0x0100 = 256.
TEST(FrameSummary, ModbusFramesOfEveryFunctionTheToolUses)
{
    const auto Sent = TraceDirection::Sent;
    const auto Received = TraceDirection::Received;
    // Requests are summarised with a name for the function and their address and count or value;
    // answers give only the byte count or the echoed fields. An exception answer carries its
    // function code with the high bit set, as 0x84 for function 4, and its name is looked up from
    // the exception code.
    const SummaryRow rows[] = {
        {"read coils", Sent, "0001 0000 0006 01 01 00A0 0100",
         "tid 1 unit 1 fn 1 read coils 0x00A0 count 256"},
        {"coils answer", Received, "0001 0000 0005 01 01 02 FF00", "tid 1 unit 1 fn 1 2 bytes"},
        {"read discrete inputs", Sent, "0002 0000 0006 01 02 0000 0100",
         "tid 2 unit 1 fn 2 read discrete inputs 0x0000 count 256"},
        {"read holding registers", Sent, "0003 0000 0006 07 03 0100 0002",
         "tid 3 unit 7 fn 3 read holding registers 0x0100 count 2"},
        {"holding answer", Received, "0003 0000 0007 07 03 04 00010002", "tid 3 unit 7 fn 3 4 bytes"},
        {"read input registers", Sent, "FFFF 0000 0006 01 04 8433 0010",
         "tid 65535 unit 1 fn 4 read input registers 0x8433 count 16"},
        {"answer shorter than its count", Received, "0005 0000 0007 01 04 08 00010002",
         "tid 5 unit 1 fn 4 8 bytes counted, 4 carried"},
        {"write coil", Sent, "0006 0000 0006 01 05 00A1 FF00",
         "tid 6 unit 1 fn 5 write coil 0x00A1 value 0xFF00"},
        {"write coil echo", Received, "0006 0000 0006 01 05 00A1 FF00",
         "tid 6 unit 1 fn 5 0x00A1 value 0xFF00"},
        {"write register", Sent, "0007 0000 0006 01 06 0031 0C00",
         "tid 7 unit 1 fn 6 write register 0x0031 value 3072"},
        {"write registers", Sent, "0008 0000 000B 01 10 8000 0002 04 00010002",
         "tid 8 unit 1 fn 16 write registers 0x8000 count 2"},
        {"write registers answer", Received, "0008 0000 0006 01 10 8000 0002",
         "tid 8 unit 1 fn 16 0x8000 count 2"},
        {"exception", Received, "0009 0000 0003 01 84 02",
         "tid 9 unit 1 fn 4 exception 2 (illegal data address)"},
        {"exception of a write", Received, "000A 0000 0003 01 85 04",
         "tid 10 unit 1 fn 5 exception 4 (server device failure)"},
        {"unknown exception code", Received, "000B 0000 0003 01 83 63",
         "tid 11 unit 1 fn 3 exception 99 (unknown exception)"},
        {"exception without its code", Received, "000C 0000 0002 01 84",
         "tid 12 unit 1 fn 4 exception (short frame)"},
        {"request cut short", Sent, "000D 0000 0004 01 04 80",
         "tid 13 unit 1 fn 4 read input registers (short frame)"},
        {"answer without count", Received, "000E 0000 0002 01 03", "tid 14 unit 1 fn 3 (short frame)"},
        {"no header", Received, "0001 0000", "short frame, 4 bytes"},
        {"other function", Sent, "000F 0000 0002 01 2B", "tid 15 unit 1 fn 43 function 43"},
    };
    // Every row goes through summarizeFrame on the Modbus channel, which takes the direction from
    // the row.
    for (const SummaryRow &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(summarizeFrame(TraceChannel::Modbus, row.direction, hex(row.bytes)), row.summary);
    }
    // 256 registers are 512 data bytes: the count byte wraps to 0.
    const QByteArray full = hex("0004 0000 0203 01 04 00") + QByteArray(512, '\0');
    // The summary reports the 512 bytes the frame carries, not a mismatch against the count byte
    // of 0.
    EXPECT_EQ(summarizeModbusFrame(Received, full), "tid 4 unit 1 fn 4 512 bytes");
}

// On the command channel a sent text is labelled "command" and a received one "reply". Control
// bytes show as \x and two uppercase hex digits.
TEST(FrameSummary, CommandTextsWithControlCharactersEscaped)
{
    EXPECT_EQ(summarizeFrame(TraceChannel::Command, TraceDirection::Sent, "19!getnetid"),
              "command \"19!getnetid\"");
    // The explicit size of 10 keeps the trailing NUL in the array: "Ond" (3), ESC (1), "[2J" (3),
    // CR LF (2), NUL (1).
    EXPECT_EQ(
        summarizeFrame(TraceChannel::Command, TraceDirection::Received, QByteArray("Ond\x1b[2J\r\n\x00", 10)),
        "reply \"Ond\\x1B[2J\\x0D\\x0A\\x00\"");
}

TEST(FrameSummary, ExceptionNamesAndAddresses)
{
    // Codes 0 and 7 have no name and fall back to "unknown exception".
    const std::pair<int, const char *> names[] = {
        {1, "illegal function"},   {2, "illegal data address"},
        {3, "illegal data value"}, {4, "server device failure"},
        {6, "server device busy"}, {11, "gateway target device failed to respond"},
        {0, "unknown exception"},  {7, "unknown exception"},
    };
    for (const auto &[code, name] : names)
        EXPECT_EQ(exceptionName(code), name) << code;
    // Addresses are written as four uppercase hex digits, so 0xa1 becomes "0x00A1".
    EXPECT_EQ(registerAddressText(0x8433), "0x8433");
    EXPECT_EQ(registerAddressText(0xa1), "0x00A1");
}

} // namespace
