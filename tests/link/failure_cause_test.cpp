// The one cause of a failed request from what was seen on the wire.
#include "link/failure_cause.h"
#include "link_rig.h"

#include <gtest/gtest.h>

using namespace ondrix;
using ondrix::test::hex;

namespace
{

// Every row's request shares these values: unit 1, transaction 8 and a 500 ms limit. That is why
// the expected texts say "unit 1", "instead of 8" and "within 500 ms". The register count goes
// into word.
RequestTraffic read(uint8_t function, uint16_t address, uint16_t count)
{
    RequestTraffic r;
    r.unit = 1;
    r.tid = 8;
    r.function = function;
    r.address = address;
    r.word = count;
    r.limitMs = 500;
    return r;
}

// One scenario: the answer taken for the request, the frames seen but not taken (strays), and the
// kind and text the diagnosis must give.
struct CauseRow {
    const char *name;
    const char *answer; // hex; empty: none taken
    std::vector<const char *> strays;
    FailureKind kind;
    const char *text;
};

TEST(FailureCause, OneCausePerFailedRead)
{
    // Example for "too few registers": the request asks for 16 registers, which need 32 data
    // bytes. The answer carries a byte count of 4 followed by 4 bytes, so the cause is "4 data
    // bytes instead of 32".
    const CauseRow rows[] = {
        {"nothing came", "", {}, FailureKind::NoAnswer, "no answer within 500 ms for function 4 at 0x8433"},
        {"exception",
         "0008 0000 0003 01 84 02",
         {},
         FailureKind::Exception,
         "exception 2 (illegal data address) for function 4 at 0x8433"},
        {"other unit",
         "0008 0000 0007 02 04 04 00010002",
         {},
         FailureKind::OtherUnit,
         "answer from unit 2 instead of unit 1 for function 4 at 0x8433"},
        // The unit decides before the exception: the answer is not ours.
        {"exception from another unit",
         "0008 0000 0003 05 84 02",
         {},
         FailureKind::OtherUnit,
         "answer from unit 5 instead of unit 1 for function 4 at 0x8433"},
        {"other function",
         "0008 0000 0007 01 03 04 00010002",
         {},
         FailureKind::WrongAnswer,
         "answer of function 3 for function 4 at 0x8433"},
        {"too few registers",
         "0008 0000 0007 01 04 04 00010002",
         {},
         FailureKind::WrongAnswer,
         "answer of 4 data bytes instead of 32 for function 4 at 0x8433"},
        {"exception without code",
         "0008 0000 0002 01 84",
         {},
         FailureKind::WrongAnswer,
         "exception answer without its code for function 4 at 0x8433"},
        {"answer for another transaction",
         "",
         {"0009 0000 0003 01 84 02"},
         FailureKind::OtherTransaction,
         "answer for transaction 9 instead of 8 for function 4 at 0x8433"},
        {"the newest stray names the transaction",
         "",
         {"0003 0000 0003 01 84 02", "0010 0000 0003 01 84 02"},
         FailureKind::OtherTransaction,
         "answer for transaction 16 instead of 8 for function 4 at 0x8433"},
        {"a stray of the same transaction explains nothing",
         "",
         {"0008 0000 0003 01 84 02"},
         FailureKind::NoAnswer,
         "no answer within 500 ms for function 4 at 0x8433"},
    };
    for (const CauseRow &row : rows) {
        SCOPED_TRACE(row.name);
        // Every row reads 16 registers with function 4 at 0x8433, so every text ends with "for
        // function 4 at 0x8433".
        RequestTraffic request = read(4, 0x8433, 16);
        request.answer = hex(row.answer);
        // Strays are pushed in row order, so the last one is the newest. Its transaction 0x0010,
        // which is 16, is the one named. A stray carrying transaction 8 is not taken as another
        // transaction, and the cause stays NoAnswer.
        for (const char *stray : row.strays)
            request.strays.push_back(hex(stray));
        const FailureCause cause = diagnoseRequest(request);
        EXPECT_EQ(cause.kind, row.kind);
        EXPECT_EQ(cause.text, row.text);
    }
}

TEST(FailureCause, AnswerThatFitsButWasNotTakenAndClosedConnections)
{
    // A well-formed answer the decoders refused still gets a cause that says what it was.
    RequestTraffic hart = read(4, 0x0300, 2);
    // Unit, transaction and function all match, and the 4 bytes fit 2 registers, so no table cause
    // applies. The text then describes the frame itself.
    hart.answer = hex("0008 0000 0007 01 04 04 00010002");
    EXPECT_EQ(diagnoseRequest(hart).text,
              "answer not accepted (tid 8 unit 1 fn 4 4 bytes) for function 4 at 0x0300");

    // 256 registers: 512 bytes counted as 0.
    RequestTraffic big = read(4, 0, 256);
    // The length field 0x0203 (515) covers unit, function, count byte and 512 data bytes. The
    // one-byte count reads 0, and only 511 bytes follow. The expected 512 comes from the 256
    // registers, and the 511 from the bytes actually present.
    big.answer = hex("0008 0000 0203 01 04 00") + QByteArray(511, '\0');
    EXPECT_EQ(diagnoseRequest(big).text, "answer of 511 data bytes instead of 512 for function 4 at 0x0000");

    const RequestTraffic waiting = read(3, 0x0100, 256);
    // With a waiting request, the closed-connection text names its function and address. Without
    // one (null), only the kind is checked.
    EXPECT_EQ(connectionClosedCause("The remote host closed the connection", &waiting).text,
              "connection closed (The remote host closed the connection) while function 3 at 0x0100 waited");
    EXPECT_EQ(connectionClosedCause("The remote host closed the connection", nullptr).kind,
              FailureKind::ConnectionClosed);
}

} // namespace
