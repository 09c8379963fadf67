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

// Unsolicited text on the idle command channel: 64 KiB a piece, with control
// characters (each shown as four) among the letters.
TraceRecord chatter(int piece)
{
    QByteArray text(64 * 1024, 'a' + char(piece % 26));
    for (qsizetype i = 0; i < text.size(); i += 7)
        text[i] = '\x01';
    return {QTime(12, 0, 2), TraceDirection::Received, TraceChannel::Command, text,
            "no command waits, discarded"};
}

// A flood of long frames never takes the store past its byte cap, whatever
// the entry cap; what it holds is the newest traffic, counted exactly.
TEST(TrafficRecorder, AFloodOfLongFramesStaysWithinTheByteCap)
{
    TrafficRecorder recorder;
    ASSERT_EQ(recorder.byteCapacity(), TrafficRecorder::kDefaultByteCapacity);
    ASSERT_LE(recorder.byteCapacity(), qsizetype(8) * 1024 * 1024);
    qsizetype most = 0;
    for (int i = 0; i < 3000; ++i) {
        recorder.record(chatter(i));
        if (i % 10 == 0)
            recorder.record(frame(i));
        most = std::max(most, recorder.bytesHeld());
    }
    EXPECT_LE(most, recorder.byteCapacity());
    // The cap is used, not undercut: the store still holds a minute's worth.
    EXPECT_GT(recorder.bytesHeld(),
              recorder.byteCapacity() - 2 * TrafficRecorder::entryBytes(recorder.entries().back()));
    EXPECT_GT(recorder.dropped(), 0u);
    EXPECT_LT(recorder.entries().size(), std::size_t(recorder.capacity()));
    EXPECT_EQ(recorder.endSerial(), 3300u);
    qsizetype counted = 0;
    for (const TrafficEntry &e : recorder.entries())
        counted += TrafficRecorder::entryBytes(e);
    EXPECT_EQ(counted, recorder.bytesHeld());
    // The newest piece is the last entry.
    EXPECT_EQ(recorder.entries().back().record.bytes.at(1), 'a' + char(2999 % 26));

    recorder.clear();
    EXPECT_EQ(recorder.bytesHeld(), 0);
}

// A frame longer than the head keeps its head and its length, in the entry,
// its decoding and its trace line, and that is what listeners hear too; a
// frame of the largest Modbus size is kept whole.
TEST(TrafficRecorder, ALongFrameKeepsItsHeadAndItsLength)
{
    TrafficRecorder recorder;
    QSignalSpy told(&recorder, &TrafficRecorder::recorded);
    const TraceRecord flood = chatter(0);
    recorder.record(flood);
    TraceRecord largest = frame(5, TraceDirection::Received);
    largest.bytes = hex("0005 0000 0203 01 04 FF") + QByteArray(512, '\x11');
    recorder.record(largest);

    const TrafficEntry &cut = recorder.entries().front();
    EXPECT_EQ(cut.length, 64 * 1024);
    EXPECT_EQ(cut.record.bytes, flood.bytes.left(TrafficRecorder::kFrameHeadBytes));
    EXPECT_EQ(cut.record.note, "no command waits, discarded; 65536 bytes, the first 1024 kept");
    EXPECT_TRUE(cut.summary.endsWith("(no command waits, discarded; 65536 bytes, the first 1024 kept)"))
        << cut.summary.right(80).toStdString();
    EXPECT_LT(cut.summary.size(), 4 * TrafficRecorder::kFrameHeadBytes + 200);
    EXPECT_TRUE(
        formatTrafficLine(cut).endsWith("(no command waits, discarded; 65536 bytes, the first 1024 kept)"));
    ASSERT_EQ(told.size(), 2);
    EXPECT_EQ(told.at(0).at(0).value<TrafficEntry>().record.bytes.size(), TrafficRecorder::kFrameHeadBytes);

    const TrafficEntry &whole = recorder.entries().back();
    EXPECT_EQ(whole.length, 9 + 512);
    EXPECT_EQ(whole.record.bytes, largest.bytes);
    EXPECT_TRUE(whole.record.note.isEmpty());
}

} // namespace
