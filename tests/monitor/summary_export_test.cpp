/*
 * Checks that the summary export writes the MCU summary, then one block per module of the IOM
 * summary, as "name = value" lines ending in CRLF, reading only the cells of the built and
 * refreshed tables. saveSummaryFile returns nullopt on success or a message naming the path. The
 * tests show that a failed save leaves any old file whole and no stray entry in the folder.
 * saveSummaryWithPrompt first asks a Prompter for the path and reports a failure through it.
 */
#include "monitor/mapping_tables.h"
#include "monitor/station_builder.h"
#include "monitor/summary_export.h"
// GCC 12 warns about a std::optional<QString> copy inside this header that
// is always initialised.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include "support/scripted_prompter.h"
#pragma GCC diagnostic pop
#include "support/file_faults.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ondrix
{
namespace
{

using test::ChannelClass;
using test::insertModule;

// A file that cannot be opened reads as "<missing>", so a missing file fails every comparison
// instead of matching empty content.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class SummaryExportTest : public ::testing::Test
{
protected:
    Station station;
    MappingTables tables;
    QTemporaryDir dir;

    // Asserting in SetUp stops the test before anything is written into an invalid folder.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // The controller and one module of the documented example, polled once.
    void buildExample()
    {
        // As the expected file shows, MCU versions print in hundredths (300 is "3.00v", 105 is
        // "1.05v") and module versions in tenths (12 is "1.2v").
        NodeConfig &real = station.ConfigReal;
        real.MCUVersion = 300;
        real.MCULibVersion = 105;
        real.MCUStatus = 32;
        real.AnotherMCUStatus = 16;
        real.DipSwVal = 1;
        insertModule(station, 2, "Q-5420A", ChannelClass::AO, 8, 12);
        real.NMTState[2] = 32;
        tables.BuildMappingTables(station, 0);
        // The IOM summary must be refreshed after the build, and the MCU summary refreshed too.
        // The test below, which skips both refreshes, shows no MCU lines and empty module values.
        ASSERT_EQ(tables.refreshIomSummary(station), std::nullopt);
        tables.refreshMcuSummary(station);
    }
};

TEST_F(SummaryExportTest, ExampleFile)
{
    buildExample();
    const QString path = dir.filePath("Summary.txt");
    ASSERT_EQ(saveSummaryFile(path, tables), std::nullopt);
    // The MCU section has no header line; each module block starts with "=== Slot = NN ===", the
    // slot in two digits.
    const QByteArray expected = "Module Name = QCU-XTCP\r\n"
                                "FW version = 3.00v\r\n"
                                "FWLib version = 1.05v\r\n"
                                "MCU status = Master MCU\r\n"
                                "AnotherMCU status = MCU LIVE\r\n"
                                "CAN status = 0x00\r\n"
                                "PWM status = 0x00\r\n"
                                "DipSw val = 0x01\r\n"
                                "LightFault = 0x00000000\r\n"
                                "HeavyFault = 0x00000000\r\n"
                                "=== Slot = 02 ===\r\n"
                                "Module Name = Q-5420A\r\n"
                                "FW version = 1.2v\r\n"
                                "NMT status = OPERATION\r\n"
                                "Single/Duplex mode = SINGLE\r\n"
                                "Single/Duplex status = INITIAL\r\n"
                                "EMCY status = 0x0000\r\n"
                                "Under lowlimit = 0x0000\r\n"
                                "Under lowlowlimit = 0x0000\r\n"
                                "Exceed highlimit = 0x0000\r\n"
                                "Exceed highighlimit = 0x0000\r\n"
                                "CH Broken Status = 0x00000000\r\n";
    EXPECT_EQ(readAll(path), expected);
}

TEST_F(SummaryExportTest, UnpolledCellsEndTheirLineWithTheEqualsSign)
{
    // Module version 7 prints as "0.7v". Every cell not yet polled ends its line right after "=",
    // with no trailing space.
    insertModule(station, 6, "Q-5610", ChannelClass::PI, 8, 7);
    tables.BuildMappingTables(station, 0);
    const QString text =
        summaryFileText(tables.table(MonitorTable::MCUSummary), tables.table(MonitorTable::IOMSummary));
    EXPECT_EQ(text,
              "=== Slot = 06 ===\r\nModule Name = Q-5610\r\nFW version = 0.7v\r\nNMT status =\r\n"
              "Single/Duplex mode =\r\nSingle/Duplex status =\r\nEMCY status =\r\nUnder lowlimit =\r\n"
              "Under lowlowlimit =\r\nExceed highlimit =\r\nExceed highighlimit =\r\nCH Broken Status =\r\n");
}

TEST_F(SummaryExportTest, CellsAreTrimmed)
{
    // Only two MCU cells are filled; their surrounding spaces are dropped, and the following names
    // still get lines with no value.
    TableData mcu(tableHeaders(MonitorTable::MCUSummary));
    mcu.addRow({"  QCU-XTCP ", " 3.00v"});
    EXPECT_TRUE(summaryFileText(mcu, TableData(tableHeaders(MonitorTable::IOMSummary)))
                    .startsWith("Module Name = QCU-XTCP\r\nFW version = 3.00v\r\nFWLib version =\r\n"));
}

TEST_F(SummaryExportTest, EmptyStationGivesAnEmptyFileReplacingTheOldOne)
{
    tables.BuildMappingTables(station, 0);
    // Old content is written first, so an emptied file can be told apart from one left unchanged.
    const QString path = dir.filePath("Summary.txt");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old contents that must go\r\n");
    }
    ASSERT_EQ(saveSummaryFile(path, tables), std::nullopt);
    EXPECT_EQ(readAll(path), QByteArray());
}

TEST_F(SummaryExportTest, UnwritablePathIsReportedAndLeavesNoFile)
{
    buildExample();
    // The parent folder doesn't exist, so the save must fail with a message holding the full path.
    const QString missingDir = dir.filePath("missing/Summary.txt");
    const std::optional<QString> failure = saveSummaryFile(missingDir, tables);
    ASSERT_TRUE(failure.has_value());
    EXPECT_TRUE(failure->contains(missingDir)) << failure->toStdString();
    EXPECT_FALSE(QFile::exists(missingDir));

    // A directory in the way is not replaced.
    ASSERT_TRUE(QDir(dir.path()).mkdir("taken"));
    // A directory at the path makes the save fail and is left in place.
    EXPECT_TRUE(saveSummaryFile(dir.filePath("taken"), tables).has_value());
    EXPECT_TRUE(QFileInfo(dir.filePath("taken")).isDir());
}

// A write that fails part-way (as on a full disk) and a FIFO in the way both
// leave what was there and say why.
TEST_F(SummaryExportTest, AFailedSaveKeepsTheOldFileAndSaysWhy)
{
    buildExample();
    const QString path = dir.filePath("Summary.txt");
    const QByteArray old = "old summary\r\n";
    ASSERT_TRUE(test::putFileBytes(path, old));
    std::optional<QString> failure;
    {
        // FileSizeLimit(8) caps file size below the text's length, so the write fails part-way.
        // The limit lasts only to the end of this block, before the checks run.
        test::FileSizeLimit limit(8);
        ASSERT_TRUE(limit.active());
        failure = saveSummaryFile(path, tables);
    }
    ASSERT_TRUE(failure.has_value());
    // The message is the path followed by the system's error text, and the old bytes are still
    // there, whole.
    EXPECT_EQ(*failure, QStringLiteral("Cannot write %1: File too large").arg(path));
    EXPECT_EQ(readAll(path), old);

    const QString fifo = dir.filePath("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    failure = saveSummaryFile(fifo, tables);
    ASSERT_TRUE(failure.has_value());
    EXPECT_TRUE(failure->contains(QStringLiteral("it is a FIFO, not a regular file")))
        << failure->toStdString();
    EXPECT_FALSE(QFileInfo(fifo).isFile());
    // Only these two entries remain, so neither failure left a temporary file behind.
    EXPECT_EQ(test::folderEntries(dir.path()), (QStringList{"Summary.txt", "fifo"}));
}

TEST_F(SummaryExportTest, SaveButtonThroughThePrompter)
{
    buildExample();
    test::ScriptedPrompter prompter;

    // Cancelled dialog: nothing written, nothing said.
    prompter.texts.push_back(QString());
    EXPECT_FALSE(saveSummaryWithPrompt(prompter, tables));
    ASSERT_EQ(prompter.records.size(), 1);
    EXPECT_EQ(prompter.records[0].kind, "save");
    EXPECT_TRUE(QDir(dir.path()).isEmpty());

    const QString path = dir.filePath("chosen.txt");
    prompter.texts.push_back(path);
    EXPECT_TRUE(saveSummaryWithPrompt(prompter, tables));
    EXPECT_TRUE(readAll(path).startsWith("Module Name = QCU-XTCP\r\n"));
    EXPECT_TRUE(prompter.messageTexts().isEmpty());

    prompter.texts.push_back(dir.filePath("missing/x.txt"));
    EXPECT_FALSE(saveSummaryWithPrompt(prompter, tables));
    // A failed save returns false and shows exactly one message, titled Error with the critical
    // icon.
    ASSERT_EQ(prompter.messageTexts().size(), 1);
    EXPECT_EQ(prompter.records.back().title, "Error");
    EXPECT_EQ(prompter.records.back().icon, PromptIcon::Critical);
}

} // namespace
} // namespace ondrix
