#include "cli/trace_file.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "support/file_faults.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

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

// Anything but a regular file is refused before it is opened, so that a FIFO
// nobody reads never holds the program; a write the system refuses is told in
// the system's words.
TEST(TraceFile, RefusesWhatIsNoRegularFileAndTellsTheSystemsWriteError)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const struct {
        QString path;
        const char *error;
    } refused[] = {
        {fifo, "it is a FIFO, not a regular file"},
        {dir.path(), "it is a folder, not a regular file"},
        {dir.filePath("missing/trace.txt"), nullptr},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.path.toStdString());
        TraceFile trace;
        EXPECT_FALSE(trace.open(c.path));
        if (c.error)
            EXPECT_EQ(trace.errorString(), QLatin1String(c.error));
        else
            EXPECT_EQ(trace.errorString(), qt_error_string(ENOENT));
    }

    const QString path = dir.filePath("trace.txt");
    TraceFile trace;
    ASSERT_TRUE(trace.open(path));
    {
        test::FileSizeLimit full(100);
        ASSERT_TRUE(full.active());
        for (int i = 0; i < 20; ++i)
            trace.record(frame(i));
        trace.close();
    }
    EXPECT_EQ(trace.writeError(), qt_error_string(EFBIG));
    EXPECT_EQ(fileBytes(path).size(), 100);
}

} // namespace
} // namespace ondrix
