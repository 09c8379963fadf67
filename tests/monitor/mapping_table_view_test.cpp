#include "monitor/mapping_table_view.h"
#include "monitor/mapping_tables.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace ondrix;

namespace
{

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
    view.attach(&tables);
    tables.BuildMappingTables(station, 0);

    QTreeWidget *di = view.listView(MonitorTable::DIMapping);
    QTreeWidget *ai = view.listView(MonitorTable::AIMapping);
    ASSERT_EQ(di->topLevelItemCount(), 32);
    EXPECT_EQ(di->topLevelItem(0)->text(0), "000 [000]");
    EXPECT_EQ(di->topLevelItem(31)->text(0), "031 [01F]");
    ASSERT_EQ(ai->topLevelItemCount(), 16);
    EXPECT_EQ(ai->topLevelItem(0)->text(0), "032 [020]");
    EXPECT_EQ(view.listView(MonitorTable::IOMSummary)->topLevelItemCount(), 8);
    EXPECT_EQ(view.listView(MonitorTable::MCUSummary)->topLevelItemCount(), 1);
    EXPECT_EQ(view.listView(MonitorTable::DOMapping)->topLevelItemCount(), 0);
    EXPECT_EQ(di->headerItem()->text(4), "Value");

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
    emit ai->itemDoubleClicked(ai->topLevelItem(3), 0);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<MonitorTable>(), MonitorTable::AIMapping);
    EXPECT_EQ(spy.at(0).at(1).toInt(), 3);
}
