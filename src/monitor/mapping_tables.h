#pragma once

#include "link/live_tables.h"
#include "model/live_values.h"
#include "model/station.h"
#include "monitor/monitor_table.h"
#include "monitor/table_data.h"
#include "monitor/table_freshness.h"

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace ondrix
{

// The mapping tables and summaries of the monitoring views as data: the rows
// and cells the list views show, and the live-value arrays behind the value
// cells. The response dispatcher writes liveValues(); the polling cycle turns
// them into cell texts with the refresh functions; the window and the
// command-line tool show table().
class MappingTables : public QObject, public LiveTables
{
    Q_OBJECT
public:
    explicit MappingTables(QObject *parent = nullptr);

    const TableData &table(MonitorTable which) const;

    // The arrays the dispatcher fills. The object stays the same for the
    // whole run; each rebuild sets every element back to 0.
    LiveValues &liveValues() { return m_live; }
    const LiveValues &liveValues() const { return m_live; }

    // Rebuilds every table from ConfigReal of the node: removes all rows,
    // resets the live values, adds the controller summary row when
    // MCUVersion is not 0, eight IOM summary rows and one mapping row per
    // channel of every present module. A node other than 0 clears the
    // tables and adds nothing.
    void BuildMappingTables(const Station &station, int16_t node = 0) override;

    // Index of the mapping row of a channel address, found by its address
    // text; -1 when the table has no such row.
    int findChannelRow(MonitorTable table, int address) const;

    // Writes the "Value" cells of one mapping table from ConfigReal and live,
    // for every row the table holds (the channels of the last rebuild).
    // Returns the description of the first failure (a comment without a
    // range code); cells written before it keep their new texts.
    std::optional<QString> refreshMappingTable(MonitorTable table, const Station &station,
                                               const LiveValues &live);
    // The same for one channel of a slot; a channel the table has no row for
    // is a failure.
    std::optional<QString> refreshChannel(MonitorTable table, int slot, int channel, const Station &station,
                                          const LiveValues &live);

    // Writes the status cells of the IOM summary rows of present slots.
    std::optional<QString> refreshIomSummary(const Station &station) override;
    // Writes the status cells of the controller summary when it has its row.
    void refreshMcuSummary(const Station &station) override;

    // The tables as the polling cycle sees them.
    bool hasRows(LiveTable table) const override;
    std::optional<QString> refreshLiveTable(LiveTable table, const Station &station) override;
    static MonitorTable monitorTable(LiveTable table);

    // Whether each table's live cells are current; a rebuild makes all
    // current. readEnded() notes a read of the cycle at the present time.
    const TableFreshness &freshness() const { return m_freshness; }
    void readEnded(LiveTable table, PollReadOutcome outcome) override;
    void noteReadEnded(LiveTable table, PollReadOutcome outcome, const QDateTime &at);

signals:
    // Every table was rebuilt.
    void rebuilt();
    // Cells of one table changed.
    void cellsChanged(ondrix::MonitorTable table);
    // A table went stale or current again, or its failure changed.
    void freshnessChanged(ondrix::MonitorTable table);
    // A table went stale: the status line names the failure.
    void liveReadFailed(const QString &statusText);

private:
    TableData &mutableTable(MonitorTable which);
    void addChannelRows(MonitorTable table, const NodeConfig &real, int slot, int16_t count);
    std::optional<QString> refreshRow(MonitorTable table, int row, int slot, int channel,
                                      const Station &station, const LiveValues &live);
    QString valueText(MonitorTable table, int slot, int channel, int16_t rangeCode, const NodeConfig &real,
                      const LiveValues &live) const;

    void noteShown(MonitorTable table);

    std::array<TableData, kMonitorTableCount> m_tables;
    LiveValues m_live;
    TableFreshness m_freshness;
};

} // namespace ondrix
