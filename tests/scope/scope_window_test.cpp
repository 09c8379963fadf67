/*
 * Exercises the Scope window through the main window of a connected demo session. The fixture
 * builds a ScopeWindowHost from the session core's tables, poller, link and connection plus the
 * prompter, points the main window's Tread handler at host->show(), then connects and uploads.
 * Tests find widgets by object name, click them or trigger toolbar and menu actions, and then
 * check the poller's timers, the scope's series buffers, the frames sent to the simulator, the
 * dialogs and the files written. ScopeBeforeUploadTest reuses the helpers but only connects, so
 * its Scope starts with no station loaded.
 */
#include "shell/session_fixture.h"

#include "scope_ui/channel_info_dialog.h"
#include "scope_ui/scope_range_dialog.h"
#include "scope_ui/scope_window.h"
#include "scope_ui/scope_window_host.h"
#include "scope_ui/strip_chart.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace ondrix;
using namespace ondrix::test;

// The Scope window opened by "Tread" of the main window, against the demo
// station: DI Q-5120 in slot 4 (128..), DO Q-5121 in slot 5 (160..), AI in
// slot 0 (0..), AO Q-5420AU in slot 3 (48..).
class ScopeWindowTest : public SessionTest
{
protected:
    // The base SetUp must run first because core() and prompter come from it. The Tread handler
    // reads host when it is called, not when it is installed. A failed connect-and-upload ends
    // SetUp, and GoogleTest then skips the test body.
    void SetUp() override
    {
        SessionTest::SetUp();
        host = std::make_unique<ScopeWindowHost>(core().tables, core().poller, core().link, core().connection,
                                                 prompter);
        window->setTreadHandler([this] { host->show(); });
        ASSERT_TRUE(connectAndUpload());
    }
    void TearDown() override
    {
        // The host is destroyed before the base fixture tears down the session whose core objects
        // it was built from.
        host.reset();
        SessionTest::TearDown();
    }

    // Goes through the toolbar just as a user would. The result is whatever the host holds
    // afterwards and may be null, so callers assert on it.
    ScopeWindow *openScope()
    {
        toolbar(MainWindow::TbTread)->trigger();
        return host->window();
    }
    // A missing child is recorded as a non-fatal failure tagged with its object name, and the
    // pointer is still returned, so it may be null.
    template <typename T = QWidget> T *scopeChild(ScopeWindow *w, const char *name)
    {
        T *widget = w->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    void click(QWidget *widget) { QTest::mouseClick(widget, Qt::LeftButton); }
    // Mouse events for a table go to its viewport, so the click lands at the centre of the item's
    // visual rect in viewport coordinates. The ASSERT only leaves this helper, not the calling
    // test.
    void clickCell(ScopeWindow *w, int row, int column)
    {
        QTableWidget &grid = w->grid();
        QTableWidgetItem *item = grid.item(row, column);
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualItemRect(item).center());
    }
    // Frames are space-separated hex text, so characters 9 and 10 hold the fourth byte. In "00 06
    // 01 05 00 A0 FF 00" that byte is "05", which is what this helper counts as a coil write.
    QStringList coilWritesSince(qsizetype mark) const
    {
        QStringList writes;
        for (const QString &frame : sentFramesSince(mark))
            if (frame.mid(9, 2) == QLatin1String("05"))
                writes << frame;
        return writes;
    }

    // Set by SetUp in both fixtures and read by every test to reach the Scope window.
    std::unique_ptr<ScopeWindowHost> host;
};

TEST_F(ScopeWindowTest, TreadOpensOneWindowWithTheSelectorsAndGrid)
{
    ScopeWindow *w = openScope();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Scope");
    // A second Tread must bring back the same window, not open another one.
    EXPECT_EQ(openScope(), w);

    auto *io = scopeChild<QComboBox>(w, "cmbIO");
    QStringList classes;
    for (int i = 0; i < io->count(); ++i)
        classes << io->itemText(i);
    EXPECT_EQ(classes, QStringList({"Digital Input", "Digital Output", "Analog Input", "Analog Output"}));
    // Addresses read as decimal followed by three hex digits in brackets: 128 is 0x80, giving "128
    // [080]". The first DI channel is selected by default.
    EXPECT_EQ(scopeChild<QComboBox>(w, "cmbAddress")->currentText(), "128 [080]");
    EXPECT_EQ(scopeChild<QComboBox>(w, "cmbTrack")->currentText(), "2");
    QStringList headers;
    for (int c = 0; c < w->grid().columnCount(); ++c)
        headers << w->grid().horizontalHeaderItem(c)->text();
    EXPECT_EQ(headers, QStringList({"I/O", "Address", "Color", "Track", "Visible"}));

    // Every selector, button and grid column is wide enough for its text.
    for (const char *name : {"cmbIO", "cmbAddress", "cmdAdd", "cmdClear", "cmdPause", "cmdAxis",
                             "cmdExportCsv", "cmdSavePicture"}) {
        QWidget *c = scopeChild(w, name);
        EXPECT_GE(c->width(), c->minimumSizeHint().width()) << name;
        EXPECT_GT(c->height(), 0) << name;
    }
    const QFontMetrics fm(w->grid().font());
    // "000 [000]" is used as the width of any address in that format.
    EXPECT_GT(w->grid().columnWidth(Scope::GridAddressColumn), fm.horizontalAdvance("000 [000]"));
    // The grid sits entirely to the left of the chart, and the chart ends inside the window.
    EXPECT_LE(w->grid().geometry().right(), w->chart().geometry().left());
    EXPECT_LE(w->chart().geometry().right(), w->width());
}

TEST_F(ScopeWindowTest, AddDuringAnUploadSwitchesMonitoringOnButLeavesTheTimerToTheUpload)
{
    MonitorPoller &poller = core().poller;
    ASSERT_FALSE(poller.isMonitoring());
    ScopeWindow *w = openScope();
    ASSERT_NE(w, nullptr);

    QSignalSpy uploaded(session, &ShellSession::uploadFinished);
    toolbar(MainWindow::TbUpload)->trigger();
    // The spy is still empty right after the trigger, so the Upload is still running when Add is
    // clicked.
    ASSERT_TRUE(uploaded.isEmpty());
    click(scopeChild<QPushButton>(w, "cmdAdd"));
    EXPECT_EQ(w->scope().channelCount(), 1);
    EXPECT_TRUE(poller.isMonitoring());
    EXPECT_TRUE(action("mnuMonitorEnable")->isChecked());
    // While the Upload runs, the poller's Timer1 stays stopped, but the scope's own sampling timer
    // runs.
    EXPECT_FALSE(poller.Timer1().isActive());
    EXPECT_TRUE(w->scope().timer().isActive());

    ASSERT_TRUE(uploaded.wait(20000));
    // Once the Upload is done, polling has resumed; it is either waiting on Timer1 or already in a
    // poll.
    EXPECT_TRUE(poller.Timer1().isActive() || poller.isPolling());
    EXPECT_EQ(poller.Timer1().interval(), poller.MonitorTickInterval());
}

TEST_F(ScopeWindowTest, TheRangeWindowSetsBothTimersAndSaysWhyItRefuses)
{
    ScopeWindow *w = openScope();
    ASSERT_NE(w, nullptr);
    click(scopeChild<QPushButton>(w, "cmdAdd"));
    click(scopeChild<QPushButton>(w, "cmdAxis"));
    ScopeRangeDialog *dialog = w->rangeDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    auto *interval = dialog->findChild<QLineEdit *>("txtTimerInterval");
    auto *buffer = dialog->findChild<QLineEdit *>("txtXAxis");
    ASSERT_TRUE(interval && buffer);
    EXPECT_EQ(interval->text(), "1000");

    // "1000" was the default interval; 1500 is accepted and becomes the scope's interval.
    interval->setText("1500");
    click(dialog->findChild<QPushButton *>("cmdSet"));
    EXPECT_EQ(w->scope().timerInterval(), 1500);
    EXPECT_EQ(core().poller.Timer1().interval(), 300);
    // The polling tick keeps that interval until the main window sets its own.
    EXPECT_EQ(core().poller.MonitorTickInterval(), 100);
    QSignalSpy ticks(&core().poller, &MonitorPoller::tickFinished);
    // Waiting one finished tick shows that the poller keeps Timer1's interval rather than
    // resetting it on the next tick.
    ASSERT_TRUE(ticks.wait(3000));
    EXPECT_EQ(core().poller.Timer1().interval(), 300);
    EXPECT_TRUE(dialog->messageText().isEmpty());
    EXPECT_TRUE(dialog->isVisible());

    // A zero buffer size refuses the whole Set. The message names the field, and the 2000 typed
    // into the interval box is not applied either.
    buffer->setText("0");
    interval->setText("2000");
    click(dialog->findChild<QPushButton *>("cmdSet"));
    EXPECT_TRUE(dialog->messageText().contains("Buffer Size"));
    EXPECT_EQ(w->scope().timerInterval(), 1500);

    // An Upload resumes polling at its tick; the scope keeps its interval.
    QSignalSpy uploaded(session, &ShellSession::uploadFinished);
    toolbar(MainWindow::TbUpload)->trigger();
    ASSERT_TRUE(uploaded.wait(20000));
    EXPECT_EQ(core().poller.Timer1().interval(), 100);
    EXPECT_EQ(w->scope().timerInterval(), 1500);

    // The main window's interval command sets the scope's timer to its tick.
    prompter.texts = {"600"};
    action("mnuMonitorTimeInterval")->trigger();
    EXPECT_EQ(core().poller.MonitorTickInterval(), 120);
    EXPECT_EQ(w->scope().timerInterval(), 120);

    // Exit hides the dialog; later tests only check visibility, not deletion.
    click(dialog->findChild<QPushButton *>("cmdExit"));
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(ScopeWindowTest, AnOutputWrittenThroughChannelInformationShowsAsAStep)
{
    ScopeWindow *w = openScope();
    ASSERT_NE(w, nullptr);
    const int address = 160;
    // The simulator's output starts OFF, so the first samples are 0 and a later ON shows as a
    // step.
    simulator->station().live.DoLiveState[address] = 0;
    ASSERT_TRUE(w->scope().addChannel(ScopeKind::DO, address));
    ASSERT_TRUE(core().poller.isMonitoring());
    const int row = core().tables.findChannelRow(MonitorTable::DOMapping, address);
    // The mapping table has to show OFF before the dialog and trend can be checked against it.
    QTRY_COMPARE_WITH_TIMEOUT(cell(MonitorTable::DOMapping, row, ValueColumn), QString("OFF"), 5000);

    // A click on the address cell opens the channel's window; its box reads OFF.
    clickCell(w, 0, Scope::GridAddressColumn);
    ChannelInfoDialog *info = w->channelInfoDialog();
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->isVisible());
    EXPECT_EQ(info->findChild<QLabel *>("labIO")->text(), "DO Address:160");
    // For this DO channel the dialog hides the generic Set Value button and offers its own DO
    // buttons instead.
    EXPECT_FALSE(info->findChild<QPushButton *>("cmdSetValue")->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(info->findChild<QLineEdit *>("txtValue")->text(), QString("OFF"), 3000);
    const TrendBuffer &samples = w->scope().chart().series(0).buffer;
    QTRY_VERIFY_WITH_TIMEOUT(!samples.isEmpty(), 3000);
    EXPECT_EQ(samples.newest().value, 0);

    // "Inverse" on OFF sends the on frame.
    const qsizetype mark = trace.records.size();
    click(info->findChild<QPushButton *>("cmdSetDO_2"));
    // 00 A0 is address 160 in hex and FF 00 is the on value; exactly one coil write is expected.
    EXPECT_EQ(coilWritesSince(mark), QStringList{"00 06 01 05 00 A0 FF 00"});

    // Once the table shows it, the trend has the step within two ticks.
    QTRY_COMPARE_WITH_TIMEOUT(cell(MonitorTable::DOMapping, row, ValueColumn), QString("ON"), 5000);
    // The spy starts counting only after the table shows ON, so at most two scope ticks may pass
    // before the sample reads 1.
    QSignalSpy ticks(&w->scope(), &Scope::ticked);
    QTRY_VERIFY_WITH_TIMEOUT(samples.newest().value == 1, 5000);
    EXPECT_LE(ticks.size(), 2);
    // The oldest sample is still 0, so the buffer holds both sides of the step.
    EXPECT_EQ(samples.at(0).value, 0);
    EXPECT_EQ(info->findChild<QLineEdit *>("txtValue")->text(), "ON");
}

TEST_F(ScopeWindowTest, PauseReadOutExportAndPicture)
{
    ScopeWindow *w = openScope();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->scope().addChannel(ScopeKind::AI, 0));
    ASSERT_TRUE(w->scope().addChannel(ScopeKind::DO, 161));
    QSignalSpy ticks(&w->scope(), &Scope::ticked);
    QTRY_VERIFY_WITH_TIMEOUT(ticks.size() >= 2, 5000);

    auto *pause = scopeChild<QPushButton>(w, "cmdPause");
    click(pause);
    EXPECT_EQ(pause->text(), "Continue");
    const int before = w->scope().chart().series(0).buffer.size();
    // While paused, the series buffer keeps growing.
    QTRY_VERIFY_WITH_TIMEOUT(w->scope().chart().series(0).buffer.size() > before, 3000);
    click(pause);
    EXPECT_EQ(pause->text(), "Pause");

    // Hovering the newest sample reads out the time and both series.
    StripChart &chart = w->chart();
    const qint64 newest = w->scope().chart().series(0).buffer.newest().ms;
    // The loop scans columns from the plot's left edge until the column's time reaches the newest
    // sample. A column with no time counts as 0 and so is passed over.
    int x = chart.plotRect().left();
    while (x < chart.plotRect().right() && chart.timeAt(x).value_or(0) < newest)
        ++x;
    const QStringList lines = chart.readOutLines(x);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines.at(1).startsWith("AI 000 [000]  "));
    EXPECT_TRUE(lines.at(2).startsWith("DO 161 [0A1]  "));
    // A point left of the plot rect gives no read-out at all.
    EXPECT_TRUE(chart.readOutLines(chart.plotRect().left() - 5).isEmpty());

    QTemporaryDir dir;
    // The prompter answers the two file dialogs in order: CSV first, then picture.
    prompter.texts = {dir.filePath("trend.csv"), dir.filePath("trend.png")};
    click(scopeChild<QPushButton>(w, "cmdExportCsv"));
    click(scopeChild<QPushButton>(w, "cmdSavePicture"));
    QFile csv(dir.filePath("trend.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    EXPECT_TRUE(csv.readLine().startsWith("Time,AI 000 [000],DO 161 [0A1]"));
    const QImage picture(dir.filePath("trend.png"));
    ASSERT_FALSE(picture.isNull());
    // The saved picture is in device pixels, so it matches the chart's size scaled by its pixel
    // ratio.
    EXPECT_EQ(picture.size(), chart.size() * chart.devicePixelRatio());
    // Neither save raised a message box.
    EXPECT_TRUE(prompter.messageTexts().isEmpty());
}

TEST_F(ScopeWindowTest, DisconnectClosesTheWindowAndItsSmallWindows)
{
    ScopeWindow *w = openScope();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->scope().addChannel(ScopeKind::AO, 48));
    // A click on the I/O column opens the channel window too, not just the Address column.
    clickCell(w, 0, Scope::GridIoColumn);
    ASSERT_NE(w->channelInfoDialog(), nullptr);
    // For this AO channel, Set Value is offered and enabled.
    EXPECT_TRUE(w->channelInfoDialog()->findChild<QPushButton *>("cmdSetValue")->isEnabled());
    click(scopeChild<QPushButton>(w, "cmdAxis"));
    // Guarded pointers become null if the dialogs are deleted, so the checks after Disconnect
    // never touch freed widgets.
    QPointer<QWidget> info = w->channelInfoDialog();
    QPointer<QWidget> range = w->rangeDialog();

    toolbar(MainWindow::TbDisconnect)->trigger();
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(info && info->isVisible());
    EXPECT_FALSE(range && range->isVisible());
    // The window is deleted later than it is hidden, so the host's pointer clears only after the
    // event loop runs.
    QTRY_VERIFY_WITH_TIMEOUT(host->window() == nullptr, 3000);
}

// An Upload whose slot 3 (the AO module) goes unanswered leaves that slot out
// of the tables while its channel counts are known. Monitoring, switched on
// from the menu or by the Scope's first channel, runs a whole cycle on the
// other slots without an error box and stays on.
TEST_F(ScopeWindowTest, MonitoringRunsOnTheGoodSlotsAfterAnUploadWithAFailedSlot)
{
    SimulatorFaults faults;
    faults.silentAddress = 0x8433;
    simulator->setFaults(faults);
    ASSERT_TRUE(uploadWindow());
    // The failed slot is marked absent while its AO channel count stays above zero, and no AO row
    // exists for address 48.
    ASSERT_EQ(station.ConfigReal.ModuleExist[3], kFalse);
    ASSERT_GT(station.ConfigReal.AOChannel[3], 0);
    ASSERT_EQ(core().tables.findChannelRow(MonitorTable::AOMapping, 48), -1);
    const qsizetype boxesBefore = prompter.records.size();

    MonitorPoller &poller = core().poller;
    QSignalSpy ticks(&poller, &MonitorPoller::tickFinished);
    // Nine finished ticks count as a whole cycle here. The wait ends early if monitoring switches
    // off, so that failure shows at once.
    auto waitForWholeCycle = [&] {
        ticks.clear();
        QTRY_VERIFY_WITH_TIMEOUT(ticks.size() >= 9 || !poller.isMonitoring(), 10000);
    };
    action("mnuMonitorEnable")->trigger();
    ASSERT_TRUE(poller.isMonitoring());
    waitForWholeCycle();
    EXPECT_TRUE(poller.isMonitoring());
    EXPECT_TRUE(action("mnuMonitorEnable")->isChecked());
    // An unchanged record count means no message box was raised; on failure the box texts are
    // printed.
    EXPECT_EQ(prompter.records.size(), boxesBefore) << prompter.messageTexts().join(" | ").toStdString();
    // The good slots' values are shown: AI slot 0, DO slot 5.
    EXPECT_FALSE(cell(MonitorTable::AIMapping, 0, ValueColumn).isEmpty());
    EXPECT_FALSE(cell(MonitorTable::DOMapping, 0, ValueColumn).isEmpty());

    // Off, then the Scope's first channel switches it on again.
    action("mnuMonitorEnable")->trigger();
    ASSERT_FALSE(poller.isMonitoring());
    ScopeWindow *w = openScope();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->scope().addChannel(ScopeKind::AI, 0));
    ASSERT_TRUE(poller.isMonitoring());
    waitForWholeCycle();
    EXPECT_TRUE(poller.isMonitoring());
    EXPECT_EQ(prompter.records.size(), boxesBefore) << prompter.messageTexts().join(" | ").toStdString();
    QTRY_VERIFY_WITH_TIMEOUT(!w->scope().chart().series(0).buffer.isEmpty(), 5000);
}

// A Scope opened while connected, before the Upload, has no class to offer;
// the Upload's replaced station fills its selectors, and a channel can be
// added and sampled.
class ScopeBeforeUploadTest : public ScopeWindowTest
{
protected:
    // This calls SessionTest::SetUp directly, skipping ScopeWindowTest::SetUp. So no Tread handler
    // is installed, no Upload runs, and the test shows the host itself.
    void SetUp() override
    {
        SessionTest::SetUp();
        host = std::make_unique<ScopeWindowHost>(core().tables, core().poller, core().link, core().connection,
                                                 prompter);
        ASSERT_TRUE(connectWindow());
    }
};

TEST_F(ScopeBeforeUploadTest, TheUploadFillsTheSelectorsOfAnOpenScope)
{
    host->show();
    ScopeWindow *w = host->window();
    ASSERT_NE(w, nullptr);
    auto *io = scopeChild<QComboBox>(w, "cmbIO");
    auto *address = scopeChild<QComboBox>(w, "cmbAddress");
    EXPECT_EQ(io->count(), 0);
    EXPECT_EQ(address->count(), 0);

    ASSERT_TRUE(uploadWindow());
    // After the Upload all four I/O classes appear, and the first DI address is selected.
    ASSERT_EQ(io->count(), 4);
    EXPECT_EQ(io->currentText(), "Digital Input");
    EXPECT_EQ(address->currentText(), "128 [080]");
    // There is one address entry for each row of the DI mapping table.
    EXPECT_EQ(address->count(), core().tables.table(MonitorTable::DIMapping).rowCount());
    EXPECT_EQ(scopeChild<QComboBox>(w, "cmbTrack")->currentText(), "2");

    click(scopeChild<QPushButton>(w, "cmdAdd"));
    EXPECT_EQ(w->scope().channelCount(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!w->scope().chart().series(0).buffer.isEmpty(), 5000);
    // Adding and sampling the channel raised no message box.
    EXPECT_TRUE(prompter.messageTexts().isEmpty()) << prompter.messageTexts().join(" | ").toStdString();
}

// The window with monitoring on: once the live reads at address 0 go
// unanswered, the tables they fill keep their values greyed, with the time of
// the last good read, and the status line names the failure; answered reads
// bring the colour back.
TEST_F(ScopeWindowTest, ValuesLeftByAnUnansweredReadAreGreyedAndTheStatusLineSaysWhy)
{
    MappingTableView &view = window->mappingTables();
    QTreeWidget *ai = listView(MonitorTable::AIMapping);
    // A value counts as greyed when the first AI row's value cell uses the view's stale text
    // colour.
    auto greyed = [&] {
        return ai->topLevelItem(0)->foreground(ValueColumn).color() == view.staleTextColor();
    };
    action("mnuMonitorEnable")->trigger();
    ASSERT_TRUE(core().poller.isMonitoring());
    QTRY_VERIFY_WITH_TIMEOUT(!cell(MonitorTable::AIMapping, 0, ValueColumn).isEmpty(), 5000);
    EXPECT_FALSE(greyed());

    SimulatorFaults faults;
    // Address 0 is where the live reads go unanswered, per the comment above.
    faults.silentAddress = 0;
    simulator->setFaults(faults);
    QTRY_VERIFY_WITH_TIMEOUT(greyed(), 10000);
    // The greyed value is kept, not cleared.
    EXPECT_FALSE(cell(MonitorTable::AIMapping, 0, ValueColumn).isEmpty());
    const QString tip = ai->topLevelItem(0)->toolTip(ValueColumn);
    EXPECT_TRUE(tip.contains("got no answer")) << tip.toStdString();
    // The tooltip ends with the time of the last good read as hh:mm:ss.
    EXPECT_TRUE(tip.contains(QRegularExpression("at \\d\\d:\\d\\d:\\d\\d$"))) << tip.toStdString();
    EXPECT_TRUE(status().contains("Live read of")) << status().toStdString();
    EXPECT_TRUE(status().contains("got no answer")) << status().toStdString();
    // The pulse tables are read elsewhere and stay current.
    EXPECT_FALSE(core().tables.freshness().isStale(MonitorTable::PIMapping));
    EXPECT_TRUE(core().poller.isMonitoring());

    // A default-constructed fault set clears every fault, so reads are answered again.
    simulator->setFaults(SimulatorFaults{});
    QTRY_VERIFY_WITH_TIMEOUT(!greyed(), 10000);
    // Once fresh again, the value cell loses its stale tooltip.
    EXPECT_TRUE(ai->topLevelItem(0)->toolTip(ValueColumn).isEmpty());
}
