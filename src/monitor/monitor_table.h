#pragma once

#include <QString>
#include <QStringList>
#include <Qt>

#include <array>

namespace ondrix
{

// The eight lists of the monitoring views: six mapping tables, one per
// channel class, and the two summaries.
enum class MonitorTable {
    DIMapping,
    DOMapping,
    AIMapping,
    AOMapping,
    PIMapping,
    POMapping,
    IOMSummary,
    MCUSummary
};

inline constexpr int kMonitorTableCount = 8;
inline constexpr std::array<MonitorTable, 6> kMappingTables = {
    MonitorTable::DIMapping, MonitorTable::DOMapping, MonitorTable::AIMapping,
    MonitorTable::AOMapping, MonitorTable::PIMapping, MonitorTable::POMapping};
inline constexpr std::array<MonitorTable, kMonitorTableCount> kMonitorTables = {
    MonitorTable::DIMapping, MonitorTable::DOMapping, MonitorTable::AIMapping,  MonitorTable::AOMapping,
    MonitorTable::PIMapping, MonitorTable::POMapping, MonitorTable::IOMSummary, MonitorTable::MCUSummary};

// Columns of the six mapping tables.
enum MappingColumn { AddressColumn = 0, ModuleColumn, SlotColumn, ChannelColumn, ValueColumn, CommentColumn };

// Columns of the IOM summary.
enum IomSummaryColumn {
    IomSlotColumn = 0,
    IomModuleNameColumn,
    IomFwVersionColumn,
    IomNmtStatusColumn,
    IomModeColumn,
    IomRoleColumn,
    IomEmcyColumn,
    IomUnderLowColumn,
    IomUnderLowLowColumn,
    IomExceedHighColumn,
    IomExceedHighHighColumn,
    IomChBrokenColumn,
};

// Columns of the controller (MCU) summary.
enum McuSummaryColumn {
    McuModuleNameColumn = 0,
    McuFwVersionColumn,
    McuFwLibVersionColumn,
    McuStatusColumn,
    McuAnotherStatusColumn,
    McuCanStatusColumn,
    McuPwmStatusColumn,
    McuDipSwColumn,
    McuLightFaultColumn,
    McuHeavyFaultColumn,
};

inline constexpr int kSummaryTab = 6;
inline constexpr int kMonitorTabCount = 7;

bool isMappingTable(MonitorTable table);

// objectName of the table's list view, e.g. "lvwDIMapping".
QString tableObjectName(MonitorTable table);
// Column headers, in column order.
QStringList tableHeaders(MonitorTable table);
// Alignment of a column's texts; AlignLeft for a column that does not exist.
Qt::Alignment columnAlignment(MonitorTable table, int column);
// Tab of the tab control that shows the table (0..6; both summaries are on 6).
int tableTab(MonitorTable table);
// Caption of the list's label above it (the lablvw labels).
QString tableCaptionLabel(MonitorTable table);

// Caption of a tab (0..6); empty for any other index.
QString tabCaption(int tab);
// The "Save" button of the summaries is visible exactly while their tab is selected.
bool saveSummaryButtonVisible(int selectedTab);

} // namespace ondrix
