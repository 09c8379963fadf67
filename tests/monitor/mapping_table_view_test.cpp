/*
 * Drives a MappingTableView attached to a MappingTables model through build, refresh and
 * read-outcome cycles, and checks what the widgets show. Each test attaches the view before
 * BuildMappingTables so the lists fill from the rebuild. After that the model is changed only
 * through its own calls, and the lists are expected to follow without any call on the view. The
 * checks cover tab layout, row texts and the selection across a refresh, stale greying read both
 * from item roles and from grabbed pixels, the double-click signal, and the per-list context menu
 * with clipboard copy and export.
 */
#include "monitor/mapping_table_view.h"
#include "monitor/mapping_tables.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace ondrix;

namespace
{

// Slot 0 holds a 32-channel DI module and slot 2 a 16-channel AI module, both flagged present. The
// firmware versions are set so the controller summary gets the one row that the MCUSummary row
// count expects.
Station stationWithDiAndAi()
{
    Station station;
    NodeConfig &real = station.ConfigReal;
    real.MCUVersion = 300;
    real.MCULibVersion = 105;
    real.Module[0] = QStringLiteral("Q-5120");
    real.ModuleExist[0] = kTrue;
    real.DIChannel[0] = 32;
    real.Module[2] = QStringLiteral("Q-5330A2");
    real.ModuleExist[2] = kTrue;
    real.AIChannel[2] = 16;
    return station;
}

} // namespace

TEST(MappingTableView, TabsCaptionsAndSaveButtonOnTheSummaryTabOnly)
{
    MappingTableView view;
    view.show();
    QTabWidget *tabs = view.tabs();
    ASSERT_EQ(tabs->count(), 7);
    const QStringList captions = {"DI Mapping", "DO Mapping", "AI Mapping", "AO Mapping",
                                  "PI Mapping", "PO Mapping", "Summary"};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(tabs->tabText(i), captions[i]);
    EXPECT_FALSE(view.saveSummaryButton()->isVisible());
    // Visits 6, 3, 6, 0, so the button is seen both shown after being hidden and hidden after
    // being shown.
    for (int tab : {6, 3, 6, 0}) {
        tabs->setCurrentIndex(tab);
        EXPECT_EQ(view.saveSummaryButton()->isVisible(), tab == 6) << tab;
    }
}

TEST(MappingTableView, ShowsRowsOfTheTablesAndFollowsCellChanges)
{
    Station station = stationWithDiAndAi();
    MappingTables tables;
    MappingTableView view;
    // The view is attached before the build, so its rows come from the model's rebuild and not
    // from any call on the view.
    view.attach(&tables);
    tables.BuildMappingTables(station, 0);

    QTreeWidget *di = view.listView(MonitorTable::DIMapping);
    QTreeWidget *ai = view.listView(MonitorTable::AIMapping);
    ASSERT_EQ(di->topLevelItemCount(), 32);
    // Address cells give the decimal register, then its hex in brackets: channel 31 of slot 0 is
    // 031 [01F], and the AI module in slot 2 starts at 2 × 16 = 32, shown as 032 [020].
    EXPECT_EQ(di->topLevelItem(0)->text(0), "000 [000]");
    EXPECT_EQ(di->topLevelItem(31)->text(0), "031 [01F]");
    ASSERT_EQ(ai->topLevelItemCount(), 16);
    EXPECT_EQ(ai->topLevelItem(0)->text(0), "032 [020]");
    // The IOM summary keeps one row per slot, eight here, whether or not a module is present,
    // which is why it still has 8 rows after the empty rebuild below.
    EXPECT_EQ(view.listView(MonitorTable::IOMSummary)->topLevelItemCount(), 8);
    EXPECT_EQ(view.listView(MonitorTable::MCUSummary)->topLevelItemCount(), 1);
    EXPECT_EQ(view.listView(MonitorTable::DOMapping)->topLevelItemCount(), 0);
    EXPECT_EQ(di->headerItem()->text(4), "Value");

    // The row is made current before the refresh, so the check after it shows that rewriting the
    // cells did not reset the current row.
    di->setCurrentItem(di->topLevelItem(5));
    tables.liveValues().DiLiveState[5] = kTrue;
    ASSERT_FALSE(
        tables.refreshMappingTable(MonitorTable::DIMapping, station, tables.liveValues()).has_value());
    EXPECT_EQ(di->topLevelItem(5)->text(4), "ON");
    EXPECT_EQ(di->topLevelItem(4)->text(4), "OFF");
    EXPECT_EQ(view.selectedRow(MonitorTable::DIMapping), 5); // a refresh keeps the selection

    tables.BuildMappingTables(Station{}, 0);
    EXPECT_EQ(di->topLevelItemCount(), 0);
    EXPECT_EQ(view.listView(MonitorTable::IOMSummary)->topLevelItemCount(), 8);
}

// The darkest grey level of the text painted in a cell.
static int darkestInCell(QTreeWidget *view, int row, int column)
{
    QTreeWidgetItem *item = view->topLevelItem(row);
    // The cell is the item's row rectangle cut to the column's horizontal span in the viewport.
    // With gray 0 as black, the minimum over its pixels is the darkest glyph pixel, and 255 comes
    // back when the rectangle is empty.
    const QRect cell = view->visualItemRect(item).intersected(
        QRect(view->header()->sectionViewportPosition(column), 0, view->columnWidth(column), view->height()));
    const QImage image = view->viewport()->grab(cell).toImage();
    int darkest = 255;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            darkest = std::min(darkest, qGray(image.pixel(x, y)));
    return darkest;
}

// The live cells of a table whose last read failed are greyed and carry the
// failure and the time of the read they show; the other cells and tables
// keep their colour, and an answered read that is shown takes the grey away.
TEST(MappingTableView, StaleValuesAreGreyedWithTheTimeOfTheLastGoodRead)
{
    Station station = stationWithDiAndAi();
    MappingTables tables;
    MappingTableView view;
    view.attach(&tables);
    tables.BuildMappingTables(station, 0);
    view.resize(900, 600);
    view.show();
    // The DI tab is made current and the window exposed so the DI list is actually painted before
    // its pixels are grabbed.
    view.tabs()->setCurrentIndex(tableTab(MonitorTable::DIMapping));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QTreeWidget *di = view.listView(MonitorTable::DIMapping);
    const QDateTime good(QDate(2026, 12, 13), QTime(8, 30, 15));
    tables.noteReadEnded(LiveTable::DI, PollReadOutcome::Answered, good);
    tables.liveValues().DiLiveState[3] = kTrue;
    ASSERT_EQ(tables.refreshLiveTable(LiveTable::DI, station), std::nullopt);
    // Reference darkness of the ON text while the table is current, taken after an answered read
    // has been shown.
    const int freshDarkness = darkestInCell(di, 3, ValueColumn);
    EXPECT_FALSE(di->topLevelItem(3)->data(ValueColumn, Qt::ForegroundRole).isValid());

    // Only the read outcome changes and no refresh follows, yet the value cells turn grey at once
    // and keep their ON text; row 31 shows the grey reaches the last row too.
    tables.noteReadEnded(LiveTable::DI, PollReadOutcome::Unanswered, good.addSecs(5));
    QTreeWidgetItem *item = di->topLevelItem(3);
    EXPECT_EQ(item->text(ValueColumn), "ON");
    EXPECT_EQ(item->foreground(ValueColumn).color(), view.staleTextColor());
    EXPECT_EQ(di->topLevelItem(31)->foreground(ValueColumn).color(), view.staleTextColor());
    EXPECT_TRUE(item->toolTip(ValueColumn).contains("got no answer"));
    EXPECT_TRUE(item->toolTip(ValueColumn).contains("08:30:15"));
    // The static cells and the other tables are as they were.
    EXPECT_FALSE(item->data(AddressColumn, Qt::ForegroundRole).isValid());
    EXPECT_TRUE(item->toolTip(AddressColumn).isEmpty());
    EXPECT_FALSE(view.listView(MonitorTable::AIMapping)
                     ->topLevelItem(0)
                     ->data(ValueColumn, Qt::ForegroundRole)
                     .isValid());
    // What is painted is lighter than the current text was.
    EXPECT_GT(darkestInCell(di, 3, ValueColumn), freshDarkness + 40);

    // An answered read takes the grey away when the table shows its values.
    tables.noteReadEnded(LiveTable::DI, PollReadOutcome::Answered, good.addSecs(9));
    // The answer alone does not clear the grey; it clears only once refreshLiveTable shows the
    // answered values.
    EXPECT_EQ(item->foreground(ValueColumn).color(), view.staleTextColor());
    ASSERT_EQ(tables.refreshLiveTable(LiveTable::DI, station), std::nullopt);
    EXPECT_FALSE(item->data(ValueColumn, Qt::ForegroundRole).isValid());
    EXPECT_TRUE(item->toolTip(ValueColumn).isEmpty());
    EXPECT_EQ(darkestInCell(di, 3, ValueColumn), freshDarkness);

    // The summaries grey their status cells, not the module's name.
    tables.noteReadEnded(LiveTable::IomSummary, PollReadOutcome::Refused, good);
    QTreeWidgetItem *slot0 = view.listView(MonitorTable::IOMSummary)->topLevelItem(0);
    EXPECT_EQ(slot0->foreground(IomNmtStatusColumn).color(), view.staleTextColor());
    EXPECT_FALSE(slot0->data(IomModuleNameColumn, Qt::ForegroundRole).isValid());
    EXPECT_TRUE(slot0->toolTip(IomNmtStatusColumn).contains("was refused by the controller"));

    // A rebuild starts current.
    tables.BuildMappingTables(station, 0);
    EXPECT_FALSE(slot0->data(IomNmtStatusColumn, Qt::ForegroundRole).isValid());
}

TEST(MappingTableView, DoubleClickNamesTableAndRow)
{
    Station station = stationWithDiAndAi();
    MappingTables tables;
    MappingTableView view;
    view.attach(&tables);
    tables.BuildMappingTables(station, 0);
    view.show();
    QSignalSpy spy(&view, &MappingTableView::rowDoubleClicked);
    QTreeWidget *ai = view.listView(MonitorTable::AIMapping);
    // Emitting the list's own signal reaches the view's handler without computing a click
    // position; the view re-emits it with the table and the row index 3.
    emit ai->itemDoubleClicked(ai->topLevelItem(3), 0);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<MonitorTable>(), MonitorTable::AIMapping);
    EXPECT_EQ(spy.at(0).at(1).toInt(), 3);
}

// The context menu of every list copies the selected rows with the headings
// and asks for the CSV export of its table; Ctrl+C copies the rows too.
TEST(MappingTableView, ContextMenuCopiesSelectedRowsAndAsksForTheExport)
{
    Station station = stationWithDiAndAi();
    MappingTables tables;
    MappingTableView view;
    view.attach(&tables);
    tables.BuildMappingTables(station, 0);
    view.show();
    view.tabs()->setCurrentIndex(2);
    QTreeWidget *ai = view.listView(MonitorTable::AIMapping);
    // The view holds one QMenu per table and reuses its two actions on every request, so their
    // enabled state is set each time the menu is asked for.
    QMenu *menu = view.contextMenu(MonitorTable::AIMapping);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 2);
    QAction *copy = menu->actions().at(0);
    QAction *exportCsv = menu->actions().at(1);
    EXPECT_EQ(copy->text(), "Copy");
    EXPECT_EQ(exportCsv->text(), "Export CSV...");

    // Nothing selected: only the export.
    ai->clearSelection();
    emit ai->customContextMenuRequested(QPoint(5, 5));
    EXPECT_TRUE(menu->isVisible());
    EXPECT_FALSE(copy->isEnabled());
    EXPECT_TRUE(exportCsv->isEnabled());
    menu->hide();

    // The clipboard is primed so that a copy which wrote nothing would fail the comparison instead
    // of matching old text.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    // Rows are selected 4 then 1, yet the copy lists row 1 (033) before row 4 (036): rows go out
    // in table order, tab-separated under the header line, each ending in a newline, with the
    // Value cell empty since no refresh has run.
    ai->topLevelItem(4)->setSelected(true);
    ai->topLevelItem(1)->setSelected(true);
    emit ai->customContextMenuRequested(QPoint(5, 5));
    EXPECT_TRUE(copy->isEnabled());
    copy->trigger();
    menu->hide();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Address\tModule\tSlot\tChannel\tValue\tComment\n"
                                                    "033 [021]\tQ-5330A2\t2\t1\t\t[00] +/- 15.0 mV\n"
                                                    "036 [024]\tQ-5330A2\t2\t4\t\t[00] +/- 15.0 mV\n");

    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    ai->clearSelection();
    ai->topLevelItem(0)->setSelected(true);
    // Ctrl+C reaches the list only when the window is active and the list has focus, so both are
    // settled before the key press.
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    ai->setFocus();
    QTest::keyClick(ai, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(
        QGuiApplication::clipboard()->text(),
        "Address\tModule\tSlot\tChannel\tValue\tComment\n032 [020]\tQ-5330A2\t2\t0\t\t[00] +/- 15.0 mV\n");

    QSignalSpy exportAsked(&view, &MappingTableView::exportCsvRequested);
    exportCsv->trigger();
    ASSERT_EQ(exportAsked.count(), 1);
    EXPECT_EQ(exportAsked.at(0).at(0).value<MonitorTable>(), MonitorTable::AIMapping);

    // An empty table has nothing to export.
    QTreeWidget *dout = view.listView(MonitorTable::DOMapping);
    // This station has no DO module, so the DO list is empty and its export action is disabled.
    emit dout->customContextMenuRequested(QPoint(5, 5));
    EXPECT_FALSE(view.contextMenu(MonitorTable::DOMapping)->actions().at(1)->isEnabled());
    view.contextMenu(MonitorTable::DOMapping)->hide();
    for (MonitorTable table : kMonitorTables)
        EXPECT_NE(view.contextMenu(table), nullptr);
}
