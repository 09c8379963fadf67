#pragma once

#include "monitor/monitor_table.h"

#include <QObject>

namespace ondrix
{

class MappingTables;
class MappingTableView;
class ModbusLink;
class Prompter;
struct RegisterWrite;
struct Station;

// The control panel in the monitoring tables: a double-click on an AO, DO,
// PO, PI or IOM summary row writes to the station, and the "Save" button of
// the Summary tab exports both summaries; each list's context menu exports
// it as CSV. The frames leave without a request kind and nobody waits for
// their echo.
class TableActions : public QObject
{
    Q_OBJECT
public:
    TableActions(MappingTableView &view, MappingTables &tables, ModbusLink &link, Station &station,
                 Prompter &prompter, QObject *parent = nullptr);

    void rowDoubleClicked(MonitorTable table, int row);
    // Returns true when a summary file was written.
    bool saveSummary();
    // A list's "Export CSV...": returns true when the file was written.
    bool exportCsv(MonitorTable table);

private:
    void sendRegisters(const RegisterWrite &write);
    void showError(const QString &text);

    MappingTables &m_tables;
    ModbusLink &m_link;
    Station &m_station;
    Prompter &m_prompter;
};

} // namespace ondrix
