/*
 * Tests the event log export. eventLogFileContents builds the bytes, and writeEventLogFile writes
 * them to a path, returning an empty optional on success or an error text on failure. The write
 * cases cover replacing an existing file, a missing folder, a write cut short by a file size
 * limit, and a FIFO at the path. The last two must keep whatever was there before.
 */
#include "shell/event_log_file.h"

#include "support/file_faults.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ondrix;

namespace
{
// If the file cannot be opened, this fails the current test but still returns whatever was read.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}
} // namespace

TEST(EventLogFile, RowsAreNumberedQuotedTrimmedAndEndInCrLf)
{
    struct Case {
        QStringList rows;
        QByteArray expected;
    };
    // Rows are numbered from 0001, and each number and row is quoted and joined by a comma. Spaces
    // at both ends are trimmed but tabs are kept, and an empty list gives no bytes.
    const Case cases[] = {
        {{}, ""},
        {{"one"}, "\"0001\",\"one\"\r\n"},
        {{"  12:00:01 Read IOM 0 Range Code OK!  ", "b"},
         "\"0001\",\"12:00:01 Read IOM 0 Range Code OK!\"\r\n\"0002\",\"b\"\r\n"},
        {{"   "}, "\"0001\",\"\"\r\n"},
        {{"\tkeeps tabs\t"}, "\"0001\",\"\tkeeps tabs\t\"\r\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(eventLogFileContents(c.rows), c.expected) << c.rows.join('|').toStdString();
}

TEST(EventLogFile, NumbersGrowPastFourDigits)
{
    QStringList rows;
    // 10000 rows, one more than four digits can number.
    for (int i = 0; i < 10000; ++i)
        rows << QStringLiteral("r");
    const QList<QByteArray> lines = eventLogFileContents(rows).split('\n');
    // Splitting on the newline leaves the carriage return at the end of each line.
    ASSERT_EQ(lines.size(), 10001); // the last split part is empty
    EXPECT_EQ(lines.at(0), "\"0001\",\"r\"\r");
    EXPECT_EQ(lines.at(9998), "\"9999\",\"r\"\r");
    EXPECT_EQ(lines.at(9999), "\"10000\",\"r\"\r");
}

TEST(EventLogFile, WritingReplacesAnExistingFileCompletely)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("EventLog.txt"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // The old file is much longer than the new contents, which shows the new file replaces it
    // rather than being written over its start.
    old.write(QByteArray(5000, 'x'));
    old.close();

    EXPECT_FALSE(writeEventLogFile(path, {QStringLiteral("a")}).has_value());
    EXPECT_EQ(readAll(path), "\"0001\",\"a\"\r\n");

    // An empty list still writes the file and leaves it empty instead of removing it.
    EXPECT_FALSE(writeEventLogFile(path, {}).has_value());
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(readAll(path), "");
}

TEST(EventLogFile, AnUnwritableFolderGivesTheDescription)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("missing/folder/EventLog.txt"));
    const std::optional<QString> error = writeEventLogFile(path, {QStringLiteral("a")});
    ASSERT_TRUE(error.has_value());
    EXPECT_FALSE(error->isEmpty());
    // Missing folders are not created.
    EXPECT_FALSE(QFile::exists(path));
}

// A write that fails part-way (as on a full disk) and a FIFO in the way both
// leave what was there and say why.
TEST(EventLogFile, AFailedSaveKeepsTheOldFileAndSaysWhy)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("EventLog.txt"));
    const QByteArray old = "\"0001\",\"old\"\r\n";
    ASSERT_TRUE(test::putFileBytes(path, old));
    std::optional<QString> error;
    {
        // 64 bytes is too little for 20 rows, so the write fails part way. The limit ends with the
        // block, before the file is read back.
        test::FileSizeLimit limit(64);
        ASSERT_TRUE(limit.active());
        error = writeEventLogFile(path, QStringList(20, QStringLiteral("a row of the log")));
    }
    ASSERT_TRUE(error.has_value());
    // The error text is the path followed by the system's reason.
    EXPECT_EQ(*error, QStringLiteral("Cannot write %1: File too large").arg(path));
    EXPECT_EQ(readAll(path), old);

    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    // A FIFO made with mkfifo: the writer must report it rather than write through it, and must
    // not replace it with a regular file.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    error = writeEventLogFile(fifo, {QStringLiteral("a")});
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->contains(QStringLiteral("it is a FIFO, not a regular file"))) << error->toStdString();
    EXPECT_FALSE(QFileInfo(fifo).isFile());
    // No temporary file is left beside the two entries that were there before.
    EXPECT_EQ(test::folderEntries(dir.path()), (QStringList{"EventLog.txt", "fifo"}));
}
