// The traffic recorder: its bound, pause and clear, and the lines it writes.
#include "link/traffic_recorder.h"
#include "link_rig.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace ondrix;
using ondrix::test::hex;

namespace
{

TraceRecord frame(int tid, TraceDirection direction = TraceDirection::Sent)
{
    QByteArray bytes = hex("0000 0000 0006 01 04 8000 0002");
    bytes[0] = char(tid >> 8);
    bytes[1] = char(tid & 0xFF);
    return {QTime(12, 0, 1, 234), direction, TraceChannel::Modbus, bytes, {}};
}

TEST(TrafficRecorder, KeepsTheNewestTenThousandAndCountsTheDropped)
{
    TrafficRecorder recorder;
    ASSERT_EQ(recorder.capacity(), 10000);
    for (int i = 0; i < 10003; ++i)
        recorder.record(frame(i));
    EXPECT_EQ(recorder.entries().size(), 10000u);
    EXPECT_EQ(recorder.dropped(), 3u);
    EXPECT_EQ(recorder.firstSerial(), 3u);
    EXPECT_EQ(recorder.endSerial(), 10003u);
    EXPECT_TRUE(recorder.entries().front().summary.startsWith("tid 3 "));
    EXPECT_TRUE(recorder.entries().back().summary.startsWith("tid 10002 "));
    // Time stamps of the monotonic clock never go back.
    EXPECT_LE(recorder.entries().front().msecs, recorder.entries().back().msecs);
}

TEST(TrafficRecorder, PauseStoresNothingButStillTellsEveryEntryAndClearStartsOver)
{
    TrafficRecorder recorder(4);
    QSignalSpy told(&recorder, &TrafficRecorder::recorded);
    for (int i = 0; i < 6; ++i)
        recorder.record(frame(i));
    EXPECT_EQ(recorder.dropped(), 2u);

    recorder.setPaused(true);
    recorder.record(frame(6));
    recorder.addCause("no answer within 500 ms for function 4 at 0x8000");
    EXPECT_EQ(recorder.endSerial(), 6u);
    EXPECT_EQ(told.size(), 8);

    recorder.setPaused(false);
    recorder.clear();
    EXPECT_TRUE(recorder.entries().empty());
    EXPECT_EQ(recorder.dropped(), 0u);
    // Numbers go on after a clear, so a view can tell old rows from new.
    EXPECT_EQ(recorder.firstSerial(), 6u);
    recorder.record(frame(7));
    EXPECT_EQ(recorder.firstSerial(), 6u);
    EXPECT_EQ(recorder.endSerial(), 7u);
}

TEST(TrafficRecorder, LinesAreTheTraceLinesAndCausesHaveTheirOwn)
{
    TrafficRecorder recorder;
    TraceRecord late = frame(9, TraceDirection::Received);
    late.bytes = hex("0009 0000 0003 01 84 02");
    late.note = "late answer, dropped";
    recorder.record(late);
    recorder.addCause("exception 2 (illegal data address) for function 4 at 0x8433");

    const TrafficEntry &received = recorder.entries().front();
    EXPECT_EQ(received.summary,
              "tid 9 unit 1 fn 4 exception 2 (illegal data address) (late answer, dropped)");
    EXPECT_EQ(formatTrafficLine(received), formatTraceLine(late));
    EXPECT_EQ(formatTrafficLine(received),
              "12:00:01.234 < 502 00 09 00 00 00 03 01 84 02  (late answer, dropped)");

    const TrafficEntry &cause = recorder.entries().back();
    EXPECT_EQ(cause.kind, TrafficEntry::Kind::Cause);
    EXPECT_TRUE(formatTrafficLine(cause).contains(QRegularExpression(
        "^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d ! cause: exception 2 \\(illegal data address\\) for "
        "function 4 at 0x8433$")))
        << formatTrafficLine(cause).toStdString();
}

} // namespace
