/*
 * Drives the main window's monitor tables against a simulated station after connecting and
 * uploading, and checks what a double-click on each kind of row sends. Output rows write a coil, a
 * register or a pulse value, and ask through the recording prompter where a value is needed.
 * Pulse-input and summary rows send a command only in certain cases, and input rows do nothing.
 * Each test notes the trace size first and compares only the frames sent after that mark. The
 * export tests check the CSV and summary text files line by line.
 */
#include "session_fixture.h"

#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>

using namespace ondrix;
using namespace ondrix::test;

// The demo station: AO Q-5420AU in slot 3 (channel 0 range 0~20mA, code 31),
// DO Q-5121 in slot 5, PI Q-5610 in slot 6 (channels 0..3 code 52, 4..7 the
// up counters, code 53), PO Q-5121T in slot 7.
class TableActionsTest : public SessionTest
{
protected:
    void SetUp() override
    {
        // The base setup must run first so that the session, simulator and prompter exist before
        // connecting; a failed upload stops the test here.
        SessionTest::SetUp();
        ASSERT_TRUE(connectAndUpload());
    }
};

TEST_F(TableActionsTest, DigitalOutputRowTogglesTheCoil)
{
    // Each slot spans 32 addresses, so slot 5 starts at 160, which the first column also shows in
    // hex as 0A0.
    const int address = 32 * 5;
    ASSERT_EQ(cell(MonitorTable::DOMapping, 0, 0), "160 [0A0]");
    ASSERT_TRUE(cell(MonitorTable::DOMapping, 0, 4).isEmpty());
    // The empty value column means nothing has been polled, and forcing the simulator's coil off
    // makes the first double-click a switch-on.
    simulator->station().live.DoLiveState[address] = 0;

    // Not polled yet: the output is switched on.
    qsizetype mark = trace.records.size();
    doubleClickRow(MonitorTable::DOMapping, 0);
    EXPECT_EQ(sentFramesSince(mark), QStringList{"00 06 01 05 00 A0 FF 00"});
    QTRY_VERIFY_WITH_TIMEOUT(simulator->station().live.DoLiveState[address] != 0, 3000);

    // Monitoring runs only until the value column reads ON and is then stopped, so the second
    // double-click acts on the polled ON state and switches the coil off.
    toolbar(MainWindow::TbMonitor)->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(cell(MonitorTable::DOMapping, 0, 4), QString("ON"), 8000);
    toolbar(MainWindow::TbMonitor)->trigger();
    mark = trace.records.size();
    doubleClickRow(MonitorTable::DOMapping, 0);
    EXPECT_EQ(sentFramesSince(mark), QStringList{"00 06 01 05 00 A0 00 00"});
    QTRY_COMPARE_WITH_TIMEOUT(simulator->station().live.DoLiveState[address], int16_t(0), 3000);
}

TEST_F(TableActionsTest, AnalogOutputRowAsksAndWritesTheRawValueOfItsRange)
{
    ASSERT_EQ(cell(MonitorTable::AOMapping, 0, 0), "048 [030]");
    struct Case {
        QString answer;    // null: cancelled
        const char *frame; // nullptr: nothing is written
        const char *error; // the message that follows the input box, if any
        int16_t raw;       // of the output afterwards
    };
    // Worked: 12 of 24 mA is half of the 15000-wide span, so -2500 + 7500 = 5000; 6.5 mA gives
    // 4062.5 above -2500, and rounding to even gives 1562; 0 gives -2500.
    const Case cases[] = {
        {"12", "00 06 01 06 00 30 13 88", nullptr, 5000},    // 12 mA of 0..24 mA over -2500..12500
        {"6.5mA", "00 06 01 06 00 30 06 1A", nullptr, 1562}, // 4062.5 rounds to even
        {"0", "00 06 01 06 00 30 F6 3C", nullptr, -2500},
        {QString(), nullptr, nullptr, 77}, // cancelled: the output keeps its value
        {"", nullptr, "No value was entered: nothing was written to the output.", 77},
        {"mA", nullptr, "\"mA\" is not a number: nothing was written to the output.", 77},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer.isNull() ? std::string("cancel") : c.answer.toStdString());
        // Each case starts from raw 77, so a cancelled or rejected answer shows up as the value
        // staying 77.
        simulator->station().live.AoLiveRaw[48] = 77;
        prompter.records.clear();
        // The prompter returns queued answers in order, and a null QString stands for pressing
        // Cancel.
        prompter.texts.push_back(c.answer);
        const qsizetype mark = trace.records.size();
        doubleClickRow(MonitorTable::AOMapping, 0);
        ASSERT_FALSE(prompter.records.isEmpty());
        EXPECT_EQ(prompter.records[0].title, "Slot 3 Channel 0");
        EXPECT_EQ(prompter.records[0].text, "Slot 3 Q-5420AU Channel 0  output value=?\r\n0~20mA");
        if (c.error) {
            ASSERT_EQ(prompter.records.size(), 2);
            EXPECT_EQ(prompter.records[1].title, "Error");
            EXPECT_EQ(prompter.records[1].text, QString::fromUtf8(c.error));
        } else {
            EXPECT_EQ(prompter.records.size(), 1);
        }
        EXPECT_EQ(sentFramesSince(mark), c.frame ? QStringList{c.frame} : QStringList{});
        // For written cases this waits for the value to reach the simulator; for the others it
        // confirms that 77 is kept.
        QTRY_COMPARE_WITH_TIMEOUT(simulator->station().live.AoLiveRaw[48], c.raw, 3000);
    }
}

TEST_F(TableActionsTest, PulseOutputRowTakesAHexadecimalAnswer)
{
    const int row = 0; // slot 7 channel 0: address 256 + 224
    ASSERT_EQ(cell(MonitorTable::POMapping, row, 0), "480 [1E0]");
    struct Case {
        const char *answer; // nullptr: cancelled
        const char *frame;  // nullptr: nothing sent, an error shown unless cancelled
    };
    // The answer is read as up to eight hex digits into 32 bits. An empty answer writes zero,
    // while a non-hex digit or a ninth digit brings an Error message and sends nothing.
    const Case cases[] = {
        {"1A", "00 0B 01 10 01 E0 00 02 04 00 00 00 1A"},
        {"FFFFFFFF", "00 0B 01 10 01 E0 00 02 04 FF FF FF FF"},
        {"", "00 0B 01 10 01 E0 00 02 04 00 00 00 00"},
        {"1G", nullptr},
        {"123456789", nullptr},
        {nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer ? c.answer : "cancel");
        prompter.records.clear();
        prompter.texts.push_back(c.answer ? QString::fromLatin1(c.answer) : QString());
        const qsizetype mark = trace.records.size();
        doubleClickRow(MonitorTable::POMapping, row);
        ASSERT_FALSE(prompter.records.isEmpty());
        // This title names the absolute channel 480, while the analog prompt's title names the
        // slot and channel.
        EXPECT_EQ(prompter.records[0].title, "Channel 480");
        EXPECT_TRUE(prompter.records[0].text.startsWith("Slot 7 Q-5121T Channel 0  output value=?\r\n"));
        if (c.frame) {
            EXPECT_EQ(sentFramesSince(mark), QStringList{c.frame});
            EXPECT_EQ(prompter.records.size(), 1);
        } else if (!c.answer) {
            EXPECT_TRUE(sentFramesSince(mark).isEmpty());
            EXPECT_EQ(prompter.records.size(), 1);
        } else {
            EXPECT_TRUE(sentFramesSince(mark).isEmpty());
            ASSERT_EQ(prompter.records.size(), 2);
            EXPECT_EQ(prompter.records[1].title, "Error");
        }
    }
    // The last accepted answer was the empty one, which wrote zero, so the simulated pulse output
    // must end at 0.
    QTRY_COMPARE_WITH_TIMEOUT(simulator->station().live.PoLiveValue[16 * 7], 0, 3000);
}

// A list's context menu exports its table through the window's prompter.
TEST_F(TableActionsTest, ContextMenuExportsTheTableAsCsv)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("ao.csv"));
    prompter.texts.push_back(path);
    // The second action of the menu exports, and the queued path answers its save prompt.
    QMenu *menu = window->mappingTables().contextMenu(MonitorTable::AOMapping);
    ASSERT_NE(menu, nullptr);
    menu->actions().at(1)->trigger();
    ASSERT_EQ(prompter.records.size(), 1);
    EXPECT_EQ(prompter.records[0].kind, "save");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    // One header line, one line per list item and the empty piece after the final newline give the
    // item count plus two; lines end in CRLF, so each piece keeps a trailing \r.
    ASSERT_EQ(lines.size(), listView(MonitorTable::AOMapping)->topLevelItemCount() + 2);
    EXPECT_EQ(lines.first(), "Address,Module,Slot,Channel,Value,Comment\r");
    EXPECT_TRUE(lines.at(1).startsWith("048 [030],Q-5420AU,3,0,")) << lines.at(1).toStdString();
}

TEST_F(TableActionsTest, PulseInputRowResetsOnlyACounter)
{
    // Column 5 starts with the channel's code in brackets. A code 52 row is a plain input and
    // sends nothing, while a code 53 row (an up counter) sends a reset.
    ASSERT_TRUE(cell(MonitorTable::PIMapping, 0, 5).startsWith("[52]"));
    qsizetype mark = trace.records.size();
    doubleClickRow(MonitorTable::PIMapping, 0);
    EXPECT_TRUE(sentFramesSince(mark).isEmpty());

    ASSERT_TRUE(cell(MonitorTable::PIMapping, 5, 5).startsWith("[53]"));
    mark = trace.records.size();
    doubleClickRow(MonitorTable::PIMapping, 5);
    EXPECT_EQ(sentFramesSince(mark), QStringList{"00 0D 01 10 80 00 00 03 06 00 60 00 06 00 20"});
    // The reset is sent without any prompt.
    EXPECT_TRUE(prompter.records.isEmpty());
}

TEST_F(TableActionsTest, SummaryRowSwitchesADuplexPairOver)
{
    // Slots 4 and 5 as a running duplex pair; slot 4 reports role 5.
    auto duplex = [this](int16_t nmt5) {
        NodeConfig &real = station.ConfigReal;
        real.NMTState[4] = 32;
        real.NMTState[5] = nmt5;
        real.RedundancyToSlot[4] = real.RedundancyToSlot[5] = 1;
        real.RedundancyRole[4] = 5;
        real.RedundancyRole[5] = 2;
    };
    duplex(32);
    qsizetype mark = trace.records.size();
    doubleClickRow(MonitorTable::IOMSummary, 4);
    EXPECT_EQ(sentFramesSince(mark), QStringList{"00 0D 01 10 80 00 00 03 06 00 00 00 05 00 05"});

    // With slot 5 at 16 the pair is not running, so the row must not switch it over.
    duplex(16); // one module pre-operational
    mark = trace.records.size();
    doubleClickRow(MonitorTable::IOMSummary, 4);
    EXPECT_TRUE(sentFramesSince(mark).isEmpty());

    // Single modules: nothing either.
    mark = trace.records.size();
    // Row 2 is a single module, outside the pair.
    doubleClickRow(MonitorTable::IOMSummary, 2);
    EXPECT_TRUE(sentFramesSince(mark).isEmpty());
    EXPECT_TRUE(prompter.records.isEmpty());
}

TEST_F(TableActionsTest, InputTablesHaveNoAction)
{
    const qsizetype mark = trace.records.size();
    // Digital input, analog input and MCU summary rows must neither send a frame nor prompt.
    doubleClickRow(MonitorTable::DIMapping, 0);
    doubleClickRow(MonitorTable::AIMapping, 0);
    doubleClickRow(MonitorTable::MCUSummary, 0);
    EXPECT_TRUE(sentFramesSince(mark).isEmpty());
    EXPECT_TRUE(prompter.records.isEmpty());
}

TEST_F(TableActionsTest, OutputRowsSendNothingOnceDisconnected)
{
    // The rows stay until the tables are rebuilt; a closed link sends nothing.
    session->closeLinks();
    prompter.texts.push_back(QStringLiteral("1A"));
    const qsizetype mark = trace.records.size();
    doubleClickRow(MonitorTable::POMapping, 0);
    doubleClickRow(MonitorTable::DOMapping, 0);
    EXPECT_TRUE(sentFramesSince(mark).isEmpty());
}

class SummaryExportTest : public SessionTest
{
protected:
    // Starts from a smaller example station instead of the demo and leaves connecting to the test
    // itself.
    void SetUp() override { startWith(exampleStation("small_station.ini")); }
};

TEST_F(SummaryExportTest, SaveButtonWritesPresentModulesOnly)
{
    ASSERT_TRUE(connectAndUpload());
    // A short monitoring run fills the summary with polled data; the MCU row reading Master MCU
    // shows that a poll has arrived.
    toolbar(MainWindow::TbMonitor)->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(cell(MonitorTable::MCUSummary, 0, 3), QString("Master MCU"), 8000);
    toolbar(MainWindow::TbMonitor)->trigger();

    // The save button is visible only on the summary tab of the mapping view.
    window->showMappingOrEventLog(true);
    window->mappingTables().tabs()->setCurrentIndex(kSummaryTab);
    auto *save = child<QPushButton>("CmdSaveSummary");
    ASSERT_TRUE(save->isVisible());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Summary.txt"));
    prompter.texts.push_back(path);
    QTest::mouseClick(save, Qt::LeftButton);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(file.readAll());
    EXPECT_TRUE(text.startsWith("Module Name = QCU-XTCP\r\nFW version = "));
    const QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    EXPECT_EQ(
        lines.filter(QRegularExpression("^=== Slot = ")),
        (QStringList{"=== Slot = 00 ===", "=== Slot = 01 ===", "=== Slot = 02 ===", "=== Slot = 03 ==="}));
    // Ten header lines plus twelve lines for each of the four present slots, 00 to 03, so absent
    // slots are left out of the file.
    EXPECT_EQ(lines.size(), 10 + 4 * 12);
    EXPECT_TRUE(lines.contains("NMT status = OPERATION"));

    // A file that cannot be written says so.
    prompter.records.clear();
    // A path inside a directory that does not exist cannot be written, and exactly one message,
    // titled Error, must follow.
    prompter.texts.push_back(dir.filePath(QStringLiteral("missing/Summary.txt")));
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_EQ(prompter.messageTexts().size(), 1);
    EXPECT_EQ(prompter.records.last().title, "Error");
}
