/*
 * Covers the table exporter. tabSeparatedRows builds clipboard text from a table's headings and
 * the chosen rows, and csvText builds the CSV text of the whole table. writeCsvFile saves that
 * text as UTF-8, and exportCsvWithPrompt first asks a Prompter for the path. Failures come back as
 * a message, with a directory in the way left as it is.
 */
#include "monitor/table_export.h"
// GCC 12 warns about a std::optional<QString> copy inside this header that
// is always initialised.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include "support/scripted_prompter.h"
#pragma GCC diagnostic pop

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ondrix
{
namespace
{

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The third row has a comma, quotes and a tab, which the two text forms treat differently; the
// second row has an empty value cell.
TableData aoRows()
{
    TableData data(tableHeaders(MonitorTable::AOMapping));
    data.addRow({"048 [030]", "Q-5420AU", "3", "0", "12.000", "[31] +4.0 To +20.0 mA"});
    data.addRow({"049 [031]", "Q-5420AU", "3", "1", "", "[33] -10.0 To +10.0 V"});
    data.addRow({"050 [032]", "Q-5420AU", "3", "2", "1,5", "say \"hi\"\tthere"});
    return data;
}

TEST(TableExport, ClipboardTextHasTheHeadingsAndTheChosenRows)
{
    const TableData data = aoRows();
    // Rows come out in the order listed, and 7 and -1, which fall outside the three rows, are
    // skipped. A tab inside a cell becomes a space, so it cannot split a column. An empty list
    // still gives the heading line.
    EXPECT_EQ(tabSeparatedRows(data, {2, 0, 7, -1}),
              "Address\tModule\tSlot\tChannel\tValue\tComment\n"
              "050 [032]\tQ-5420AU\t3\t2\t1,5\tsay \"hi\" there\n"
              "048 [030]\tQ-5420AU\t3\t0\t12.000\t[31] +4.0 To +20.0 mA\n");
    EXPECT_EQ(tabSeparatedRows(data, {}), "Address\tModule\tSlot\tChannel\tValue\tComment\n");
}

TEST(TableExport, CsvQuotesOnlyWhatNeedsIt)
{
    // A cell holding a comma or a quote is wrapped in quotes, with inner quotes doubled; the tab
    // stays inside the quoted cell. Plain and empty cells stay bare, and every row ends in CRLF.
    EXPECT_EQ(csvText(aoRows()), "Address,Module,Slot,Channel,Value,Comment\r\n"
                                 "048 [030],Q-5420AU,3,0,12.000,[31] +4.0 To +20.0 mA\r\n"
                                 "049 [031],Q-5420AU,3,1,,[33] -10.0 To +10.0 V\r\n"
                                 "050 [032],Q-5420AU,3,2,\"1,5\",\"say \"\"hi\"\"\tthere\"\r\n");
    TableData lines(QStringList{"a", "b"});
    lines.addRow({"two\nlines", "cr\r"});
    // A newline or a bare CR inside a cell also forces quotes, and the line break is kept as it
    // is.
    EXPECT_EQ(csvText(lines), "a,b\r\n\"two\nlines\",\"cr\r\"\r\n");
}

TEST(TableExport, FileReplacesAnOldOneAndAFailureLeavesItWhole)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("AOMapping.csv");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old contents that must go\r\n");
    }
    // The old content is replaced entirely by the UTF-8 bytes of csvText.
    ASSERT_EQ(writeCsvFile(path, aoRows()), std::nullopt);
    EXPECT_EQ(readAll(path), csvText(aoRows()).toUtf8());

    const QString missing = dir.filePath("missing/AOMapping.csv");
    const std::optional<QString> failure = writeCsvFile(missing, aoRows());
    ASSERT_TRUE(failure.has_value());
    EXPECT_TRUE(failure->contains(missing)) << failure->toStdString();
    EXPECT_FALSE(QFile::exists(missing));

    // A directory in the way is not replaced.
    ASSERT_TRUE(QDir(dir.path()).mkdir("taken.csv"));
    EXPECT_TRUE(writeCsvFile(dir.filePath("taken.csv"), aoRows()).has_value());
    EXPECT_TRUE(QFileInfo(dir.filePath("taken.csv")).isDir());
}

TEST(TableExport, ExportAsksForTheFileThroughThePrompter)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    test::ScriptedPrompter prompter;
    // The default file name is the table's name plus ".csv"; the dialog title is "Export" followed
    // by that name.
    EXPECT_EQ(csvFileName(MonitorTable::AOMapping), "AOMapping.csv");
    EXPECT_EQ(csvFileName(MonitorTable::IOMSummary), "IOMSummary.csv");

    // Cancelled: nothing written, nothing said.
    prompter.texts.push_back(QString());
    EXPECT_FALSE(exportCsvWithPrompt(prompter, MonitorTable::AOMapping, aoRows()));
    ASSERT_EQ(prompter.records.size(), 1);
    EXPECT_EQ(prompter.records[0].kind, "save");
    EXPECT_EQ(prompter.records[0].title, "Export AOMapping");
    EXPECT_TRUE(QDir(dir.path()).isEmpty());

    const QString path = dir.filePath("chosen.csv");
    prompter.texts.push_back(path);
    EXPECT_TRUE(exportCsvWithPrompt(prompter, MonitorTable::AOMapping, aoRows()));
    EXPECT_EQ(readAll(path), csvText(aoRows()).toUtf8());
    EXPECT_TRUE(prompter.messageTexts().isEmpty());

    prompter.texts.push_back(dir.filePath("missing/x.csv"));
    EXPECT_FALSE(exportCsvWithPrompt(prompter, MonitorTable::AOMapping, aoRows()));
    ASSERT_EQ(prompter.messageTexts().size(), 1);
    EXPECT_EQ(prompter.records.back().title, "Error");
    EXPECT_EQ(prompter.records.back().icon, PromptIcon::Critical);
}

} // namespace
} // namespace ondrix
