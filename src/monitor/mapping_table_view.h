#pragma once

#include "monitor/mapping_tables.h"
#include "monitor/monitor_table.h"

#include <QPointer>
#include <QWidget>

#include <array>

class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace ondrix
{

class TableData;

// The seven tabs of sstExport with the six mapping lists and the two
// summaries, and the "Save" button of the summaries. Shows the rows and cells
// of a MappingTables object; a double-click is passed on as a signal. Each
// list's context menu copies the selected rows (Ctrl+C too) and asks for
// the export of the whole table as CSV. The live cells of a table whose last
// read failed are greyed, their tooltip names the failure and the time of
// the read they show.
class MappingTableView : public QWidget
{
    Q_OBJECT
public:
    explicit MappingTableView(QWidget *parent = nullptr);

    // Follows the tables from now on: every rebuild and every changed cell
    // is shown.
    void attach(MappingTables *tables);
    MappingTables *tables() const { return m_tables; }

    QTreeWidget *listView(MonitorTable table) const;
    QTabWidget *tabs() const { return m_tabs; }
    QPushButton *saveSummaryButton() const { return m_saveSummary; }

    void showAll();
    void showTable(MonitorTable table);
    void clearAll();

    // Index of the selected row of a list; -1 when none.
    int selectedRow(MonitorTable table) const;
    // Indexes of every selected row of a list, ascending.
    QList<int> selectedRows(MonitorTable table) const;

    // The selected rows with the headings, tab-separated, to the clipboard.
    // Nothing is copied when no row is selected.
    void copySelectedRows(MonitorTable table);
    QMenu *contextMenu(MonitorTable table) const { return m_menus[size_t(table)]; }

    // The text colour of stale live cells.
    QColor staleTextColor() const;

signals:
    void rowDoubleClicked(ondrix::MonitorTable table, int row);
    void saveSummaryClicked();
    void exportCsvRequested(ondrix::MonitorTable table);

private:
    // True when the rows were made anew.
    bool fill(QTreeWidget *view, MonitorTable table, const TableData &data);
    void showFreshness(MonitorTable table, bool newRows);
    void tabClicked(int tab);
    void addContextMenu(QTreeWidget *view, MonitorTable table);

    QPointer<MappingTables> m_tables;
    QTabWidget *m_tabs = nullptr;
    QPushButton *m_saveSummary = nullptr;
    std::array<QTreeWidget *, kMonitorTableCount> m_views{};
    std::array<QMenu *, kMonitorTableCount> m_menus{};
    // The tooltip the live cells of each list carry now (empty: current).
    std::array<QString, kMonitorTableCount> m_staleShown{};
};

} // namespace ondrix
