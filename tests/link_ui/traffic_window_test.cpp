// The traffic window: rows follow the recorder (dropped ones leave the top),
// the table follows the newest row unless scrolled up, Pause, Clear, the
// filter and "Save as text".
#include "link/traffic_recorder.h"
#include "link_ui/traffic_window.h"
#include "support/scripted_prompter.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ondrix;

namespace
{

// Builds a function 4 read of two registers at 0x8000 with the tid in its first two bytes, high
// byte first, so tid 350 gives 0x01 0x5E. The fixed time 09:30:00.005 is what the first column
// shows.
TraceRecord frame(int tid, TraceDirection direction = TraceDirection::Sent)
{
    QByteArray bytes = QByteArray::fromHex("000000000006010480000002");
    bytes[0] = char(tid >> 8);
    bytes[1] = char(tid & 0xFF);
    return {QTime(9, 30, 0, 5), direction, TraceChannel::Modbus, bytes, {}};
}

class TrafficWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.show();
        // The window is shown and refreshed before each test, so the scroll bar and model are in
        // place before the first check.
        window.refresh();
    }
    QString cell(int row, int column) const
    {
        const QAbstractItemModel *model = window.table()->model();
        return model->data(model->index(row, column)).toString();
    }
    // Records frames with the tids from `from` up to, but not including, `to`.
    void record(int from, int to)
    {
        for (int i = from; i < to; ++i)
            recorder.record(frame(i));
    }

    // The window keeps references to the recorder and the prompter. Members are built in the order
    // they are declared, so both exist before the window is built and outlive it. The store of 50
    // entries makes dropping show up after only a few records.
    TrafficRecorder recorder{50};
    test::ScriptedPrompter prompter;
    TrafficWindow window{recorder, prompter};
};

TEST_F(TrafficWindowTest, RowsFollowTheRecorderAndDroppedOnesLeaveTheTop)
{
    record(0, 10);
    recorder.addCause("no answer within 500 ms for function 4 at 0x8000");
    window.refresh();
    // Ten frames plus one cause give 11 rows. The cause row shows "!" in the direction column and
    // "cause: " before its text.
    ASSERT_EQ(window.shownRows(), 11);
    EXPECT_EQ(cell(0, 0), "09:30:00.005");
    EXPECT_EQ(cell(0, 1), ">");
    EXPECT_EQ(cell(0, 2), "Modbus");
    EXPECT_EQ(cell(0, 3), "tid 0 unit 1 fn 4 read input registers 0x8000 count 2");
    EXPECT_EQ(cell(0, 4), "00 00 00 00 00 06 01 04 80 00 00 02");
    EXPECT_EQ(cell(10, 1), "!");
    EXPECT_EQ(cell(10, 3), "cause: no answer within 500 ms for function 4 at 0x8000");

    // 60 more into a store of 50: the first rows are gone.
    record(10, 70);
    window.refresh();
    // After 70 records into a store of 50, tids 20 to 69 remain.
    ASSERT_EQ(window.shownRows(), 50);
    EXPECT_TRUE(cell(0, 3).startsWith("tid 20 ")) << cell(0, 3).toStdString();
    EXPECT_TRUE(cell(49, 3).startsWith("tid 69 "));
    // Far more than the store holds between two looks.
    record(100, 400);
    window.refresh();
    // The 300 records with tids 100 to 399 leave only the last 50, so the top row is tid 350.
    ASSERT_EQ(window.shownRows(), 50);
    EXPECT_TRUE(cell(0, 3).startsWith("tid 350 "));
}

TEST_F(TrafficWindowTest, FollowsTheNewestRowUnlessScrolledUp)
{
    window.resize(600, 300);
    record(0, 45);
    window.refresh();
    QScrollBar *bar = window.table()->verticalScrollBar();
    // At 600 by 300, the 45 rows cannot all fit, so the table has room to scroll.
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());

    bar->setValue(0);
    record(100, 103);
    window.refresh();
    EXPECT_EQ(bar->value(), 0);

    bar->setValue(bar->maximum());
    record(200, 203);
    window.refresh();
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(TrafficWindowTest, PauseClearAndFilter)
{
    record(0, 3);
    // While paused, frames 3 to 5 are not stored, so 3 rows remain. After resuming, frame 6 is
    // stored and the count is 4.
    window.pauseButton()->click();
    record(3, 6);
    window.refresh();
    EXPECT_EQ(window.shownRows(), 3);
    window.pauseButton()->click();
    record(6, 7);
    window.refresh();
    EXPECT_EQ(window.shownRows(), 4);

    // Clear empties the table at once, with no refresh needed.
    window.clearButton()->click();
    EXPECT_EQ(window.shownRows(), 0);
    record(7, 9);
    recorder.addCause("exception 2 (illegal data address) for function 4 at 0x8433");
    window.refresh();
    EXPECT_EQ(window.shownRows(), 3);

    // "ILLEGAL" matches only the cause row, so the filter ignores case. The trailing space in "tid
    // 8 " keeps tids such as 80 from matching.
    window.filterBox()->setText("ILLEGAL");
    EXPECT_EQ(window.shownRows(), 1);
    window.filterBox()->setText("tid 8 ");
    EXPECT_EQ(window.shownRows(), 1);
    // Rows that come while a filter is set are filtered too.
    recorder.record(frame(8, TraceDirection::Received));
    window.refresh();
    EXPECT_EQ(window.shownRows(), 2);
    window.filterBox()->clear();
    EXPECT_EQ(window.shownRows(), 4);
}

TEST_F(TrafficWindowTest, SaveAsTextWritesTheShownRowsAsTraceLines)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    record(0, 2);
    TraceRecord late = frame(7, TraceDirection::Received);
    late.note = "late answer, dropped";
    recorder.record(late);
    window.refresh();
    // Only the late answer with tid 7 passes the filter, so the file holds just its trace line.
    window.filterBox()->setText("tid 7");

    // The prompter returns the queued text as the chosen file name.
    prompter.texts.push_back(dir.filePath("traffic.txt"));
    window.saveButton()->click();
    QFile file(dir.filePath("traffic.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), formatTraceLine(late).toUtf8() + '\n');

    // A folder cannot be replaced by the text: the message says why.
    EXPECT_FALSE(window.saveAsText(dir.path()));
    ASSERT_FALSE(prompter.records.isEmpty());
    EXPECT_EQ(prompter.records.last().title, "Error");
    EXPECT_TRUE(prompter.records.last().text.startsWith("Save file error: "));
}

} // namespace
