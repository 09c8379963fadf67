#pragma once

#include "model/prompter.h"
#include "monitor/monitor_table.h"
#include "monitor/table_data.h"

#include <QList>
#include <QString>

#include <optional>

namespace ondrix
{

inline constexpr const char *kCsvFileFilter = "CSV files|*.csv";

// The rows of a table for the clipboard: the headings, then the given rows in
// the given order, cells separated by tabs, each line ended by a line feed.
// Tabs and line breaks inside a cell become blanks, so every row stays one
// line of cells. Rows that do not exist are left out.
QString tabSeparatedRows(const TableData &data, const QList<int> &rows);

// The whole table as comma-separated values: the headings, then every row,
// each line ended by CR LF. A cell holding a comma, a quote or a line break
// is quoted, its quotes doubled.
QString csvText(const TableData &data);

// Writes csvText(data) as UTF-8 to path through a temporary file renamed
// into place, so a failure leaves any earlier file whole. Returns the
// failure's description, empty on success.
std::optional<QString> writeCsvFile(const QString &path, const TableData &data);

// The file name offered for a table's export: "AOMapping.csv".
QString csvFileName(MonitorTable table);

// "Export CSV..." of a table's context menu: asks for the file and writes
// it. A cancelled dialog does nothing; a failed write is shown in an "Error"
// box. Returns true when the file was written.
bool exportCsvWithPrompt(Prompter &prompter, MonitorTable table, const TableData &data);

} // namespace ondrix
