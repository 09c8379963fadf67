/*
 * Tests the assembler that takes a Modbus/TCP byte stream through append and hands out one whole
 * request per next call. next answers Request, NeedMore or Malformed, and pendingBytes tells how
 * much is still buffered. One test cuts two joined requests into pieces of several sizes. The
 * other checks which MBAP headers are refused outright and which are waited on.
 */
#include "sim/modbus_request_assembler.h"
#include "sim_test_support.h"

#include <gtest/gtest.h>

#include <QList>

using namespace ondrix;
using namespace ondrix::simtest;

namespace
{

using Result = ModbusRequestAssembler::Result;

TEST(ModbusRequestAssemblerTest, JoinsPiecesAndSplitsJoinedRequests)
{
    const QByteArray first = readRequest(4, 0x8000, 2);
    const QByteArray second = writeRegisters(0x8000, {1, 2, 1});
    const QByteArray stream = first + second;
    // The stream is 12 + 19 = 31 bytes. A piece of 1 feeds one byte at a time, 5, 7 and 13 cut
    // inside headers and bodies, and 100 delivers both requests in one append, so next must split
    // them.
    for (int piece : {1, 5, 7, 13, 100}) {
        ModbusRequestAssembler assembler;
        QList<QByteArray> requests;
        for (qsizetype offset = 0; offset < stream.size(); offset += piece) {
            assembler.append(stream.mid(offset, piece));
            QByteArray request;
            Result result;
            // One append can complete more than one request, so next is drained until it stops
            // returning Request.
            while ((result = assembler.next(&request)) == Result::Request)
                requests << request;
            // After draining, only NeedMore is acceptable, never Malformed.
            ASSERT_EQ(result, Result::NeedMore);
        }
        EXPECT_EQ(requests, (QList<QByteArray>{first, second})) << piece;
        EXPECT_EQ(assembler.pendingBytes(), 0);
    }
}

TEST(ModbusRequestAssemblerTest, HeadersThatCannotStartARequestAreMalformed)
{
    const struct {
        const char *name;
        QByteArray bytes;
        Result result;
    } rows[] = {
        {"length_0", hex("0000 0000 0000 01 04"), Result::Malformed},
        {"length_1", hex("0000 0000 0001 01"), Result::Malformed},
        {"length_60000", hex("0000 0000 ea60 01 04 0000 0001"), Result::Malformed},
        {"length_one_past_largest", hex("0000 0000 0212 01 10"), Result::Malformed},
        {"protocol_not_0", hex("0000 0001 0006 01 04 0000 0001"), Result::Malformed},
        {"largest_length_waits", hex("0000 0000 0211 01 10"), Result::NeedMore},
        {"truncated_waits", hex("0000 0000 0006 01 04 00"), Result::NeedMore},
        {"header_only_waits", hex("0000 00"), Result::NeedMore},
    };
    for (const auto &row : rows) {
        ModbusRequestAssembler assembler;
        assembler.append(row.bytes);
        QByteArray request;
        EXPECT_EQ(assembler.next(&request), row.result) << row.name;
        // A refused header must leave nothing buffered, so later bytes are not read against it.
        if (row.result == Result::Malformed) {
            EXPECT_EQ(assembler.pendingBytes(), 0) << row.name;
        }
    }
}

} // namespace
