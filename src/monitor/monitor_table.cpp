/*
 * Describes each of the eight monitoring lists for the views: the object name of its list view,
 * its column headers and alignments, the tab that shows it and the label above it, plus the tab
 * captions. All of it is fixed text chosen by the table's enum value, so the window and the
 * exporters can ask for a table's layout without holding one.
 */
#include "monitor/monitor_table.h"

namespace ondrix
{

bool isMappingTable(MonitorTable table)
{
    // The six mapping tables are everything but the two summaries; tableTab and columnAlignment
    // both depend on this split.
    return table != MonitorTable::IOMSummary && table != MonitorTable::MCUSummary;
}

QString tableObjectName(MonitorTable table)
{
    switch (table) {
    case MonitorTable::DIMapping:
        return QStringLiteral("lvwDIMapping");
    case MonitorTable::DOMapping:
        return QStringLiteral("lvwDOMapping");
    case MonitorTable::AIMapping:
        return QStringLiteral("lvwAIMapping");
    case MonitorTable::AOMapping:
        return QStringLiteral("lvwAOMapping");
    case MonitorTable::PIMapping:
        return QStringLiteral("lvwPIMapping");
    case MonitorTable::POMapping:
        return QStringLiteral("lvwPOMapping");
    case MonitorTable::IOMSummary:
        return QStringLiteral("lvwIOMSummary");
    case MonitorTable::MCUSummary:
        return QStringLiteral("lvwMCUSummary");
    }
    // Reached only for a value outside the enum, which gets an empty name.
    return QString();
}

QStringList tableHeaders(MonitorTable table)
{
    switch (table) {
    case MonitorTable::IOMSummary:
        return {"Slot",
                "Module Name",
                "FW version",
                "NMT status",
                "Single/Duplex mode",
                "Single/Duplex status",
                "EMCY status",
                "Under lowlimit",
                "Under lowlowlimit",
                "Exceed highlimit",
                "Exceed highighlimit",
                "CH Broken Status"};
    case MonitorTable::MCUSummary:
        return {"Module Name", "FW version", "FWLib version", "MCU status", "AnotherMCU status",
                "CAN status",  "PWM status", "DipSw val",     "LightFault", "HeavyFault"};
    default:
        // All six mapping tables share these headers, in the order of MappingColumn, so
        // ValueColumn (4) names "Value".
        return {"Address", "Module", "Slot", "Channel", "Value", "Comment"};
    }
}

Qt::Alignment columnAlignment(MonitorTable table, int column)
{
    // The summaries have no per-column alignment; every one of their columns is left-aligned.
    if (!isMappingTable(table))
        return Qt::AlignLeft;
    switch (column) {
    case ModuleColumn:
    case SlotColumn:
    case ChannelColumn:
        return Qt::AlignHCenter;
    case ValueColumn:
        return Qt::AlignRight;
    default:
        return Qt::AlignLeft;
    }
}

int tableTab(MonitorTable table)
{
    // Relies on the first six enum values matching tabs 0..5: AOMapping (3) is shown on tab 3,
    // while both summaries share tab 6.
    return isMappingTable(table) ? int(table) : kSummaryTab;
}

QString tableCaptionLabel(MonitorTable table)
{
    switch (table) {
    case MonitorTable::DIMapping:
        return QStringLiteral("Digital Input  (1xxxx)");
    case MonitorTable::DOMapping:
        return QStringLiteral("Digital Output  (0xxxx)");
    case MonitorTable::AIMapping:
    // The pulse tables share the caption of the analog table of the same direction.
    case MonitorTable::PIMapping:
        return QStringLiteral("Analog Intput  (3xxxx)");
    case MonitorTable::AOMapping:
    case MonitorTable::POMapping:
        return QStringLiteral("Analog Output  (4xxxx)");
    case MonitorTable::IOMSummary:
        return QStringLiteral("IOM Summary");
    case MonitorTable::MCUSummary:
        return QStringLiteral("MCU Summary");
    }
    return QString();
}

QString tabCaption(int tab)
{
    static const char *const captions[kMonitorTabCount] = {
        "DI Mapping", "DO Mapping", "AI Mapping", "AO Mapping", "PI Mapping", "PO Mapping", "Summary"};
    // Guards the array index, so tab 7 or -1 gives an empty caption.
    if (tab < 0 || tab >= kMonitorTabCount)
        return QString();
    return QString::fromLatin1(captions[tab]);
}

bool saveSummaryButtonVisible(int selectedTab)
{
    return selectedTab == kSummaryTab;
}

} // namespace ondrix
