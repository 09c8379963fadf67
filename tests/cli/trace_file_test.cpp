#include "cli/trace_file.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace ondrix
{
namespace
{

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TraceRecord frame(int i)
{
    return {QTime(12, 0, 1, 234),
            TraceDirection::Received,
            TraceChannel::Modbus,
            QByteArray::fromHex("000100000006010400000001") + char(i & 0xFF),
            {}};
}

// A flood of frames costs one write per interval, not one per frame: lines
// wait in memory and reach the file when the interval has passed, when
// enough are waiting, and when the trace is closed.
TEST(TraceFile, LinesAreWrittenInBatchesAndAllOfThemAtClose)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("trace.txt");
    auto trace = std::make_unique<TraceFile>();
    ASSERT_TRUE(trace->open(path));
    const QByteArray line = formatTraceLine(frame(0)).toUtf8() + '\n';

    for (int i = 0; i < 1000; ++i)
        trace->record(frame(0));
    EXPECT_EQ(fileBytes(path).size(), 0);
    // Written by the interval without anything else happening.
    EXPECT_TRUE(QTest::qWaitFor([&] { return fileBytes(path).size() == 1000 * line.size(); },
                                10 * TraceFile::kFlushIntervalMs));

    // What waits in memory stays bounded however fast the frames come.
    const qsizetype before = fileBytes(path).size();
    const int many = int(2 * TraceFile::kMaxPendingBytes / line.size()) + 1;
    for (int i = 0; i < many; ++i)
        trace->record(frame(0));
    EXPECT_GE(fileBytes(path).size() - before, TraceFile::kMaxPendingBytes);
    EXPECT_LT(before + qsizetype(many) * line.size() - fileBytes(path).size(), TraceFile::kMaxPendingBytes);

    trace->record(frame(7));
    trace.reset();
    const QByteArray all = fileBytes(path);
    EXPECT_EQ(all.size(), (1000 + many + 1) * line.size());
    EXPECT_TRUE(all.endsWith(formatTraceLine(frame(7)).toUtf8() + '\n'));
}

} // namespace
} // namespace ondrix
