#pragma once

#include "model/prompter.h"
#include "monitor/table_data.h"

#include <QString>

#include <optional>

namespace ondrix
{

class MappingTables;

inline constexpr const char *kSummaryFileName = "Summary.txt";
inline constexpr const char *kSummaryFileFilter = "*.txt|*.txt";

// Text of the summary file: for the controller row with a firmware version
// one "Header = cell" line per column; for every IOM row with a module name a
// "=== Slot = 0n ===" line and one line per further column. Lines end with
// CR LF.
QString summaryFileText(const TableData &mcuSummary, const TableData &iomSummary);

// Writes the summary file to path through writeFileSafely, so a failure
// leaves any earlier file whole. Returns the failure's description, empty on
// success.
std::optional<QString> saveSummaryFile(const QString &path, const MappingTables &tables);

// The "Save" button: asks for the file (preset "Summary.txt") and writes it.
// A cancelled dialog does nothing; a failed write is shown in an "Error" box.
// Returns true when a file was written.
bool saveSummaryWithPrompt(Prompter &prompter, const MappingTables &tables);

} // namespace ondrix
