/*
 * Produces the summary text file from the two summary tables and writes it, optionally after
 * asking the user for a path. summaryFileText builds the text. saveSummaryFile encodes it as UTF-8
 * and hands it to writeFileSafely, and saveSummaryWithPrompt wraps both with the save dialog and
 * an error box.
 */
#include "monitor/summary_export.h"

#include "monitor/mapping_tables.h"

#include "settings/safe_file_writer.h"

namespace ondrix
{

namespace
{

const QString kLineEnd = QStringLiteral("\r\n");

QString cellLine(const QString &header, const QString &cell)
{
    // The cell is trimmed, then the whole line, so an empty cell gives "FW version =" with no
    // trailing blank.
    return (header + QStringLiteral(" = ") + cell.trimmed()).trimmed() + kLineEnd;
}

} // namespace

QString summaryFileText(const TableData &mcuSummary, const TableData &iomSummary)
{
    QString text;
    for (int row = 0; row < mcuSummary.rowCount(); ++row) {
        // Rows not yet filled in by a refresh have no firmware version and are left out.
        if (mcuSummary.cell(row, McuFwVersionColumn).isEmpty())
            continue;
        for (int column = 0; column < mcuSummary.columnCount(); ++column)
            text += cellLine(mcuSummary.headers().at(column), mcuSummary.cell(row, column));
    }
    for (int row = 0; row < iomSummary.rowCount(); ++row) {
        // Slots without a module name are skipped; the slot column itself goes into the heading,
        // so the column loop starts after it.
        if (iomSummary.cell(row, IomModuleNameColumn).isEmpty())
            continue;
        text += QStringLiteral("=== ") + iomSummary.headers().at(IomSlotColumn) + QStringLiteral(" = ") +
                iomSummary.cell(row, IomSlotColumn) + QStringLiteral(" ===") + kLineEnd;
        for (int column = IomSlotColumn + 1; column < iomSummary.columnCount(); ++column)
            text += cellLine(iomSummary.headers().at(column), iomSummary.cell(row, column));
    }
    return text;
}

std::optional<QString> saveSummaryFile(const QString &path, const MappingTables &tables)
{
    const QByteArray bytes =
        summaryFileText(tables.table(MonitorTable::MCUSummary), tables.table(MonitorTable::IOMSummary))
            .toUtf8();
    const FileWriteResult result = writeFileSafely(path, bytes);
    if (!result)
        return result.errorText;
    return std::nullopt;
}

bool saveSummaryWithPrompt(Prompter &prompter, const MappingTables &tables)
{
    const std::optional<QString> path = prompter.saveFile(QString(), QString::fromLatin1(kSummaryFileFilter),
                                                          QString::fromLatin1(kSummaryFileName));
    // An empty path counts as cancelled.
    if (!path || path->isEmpty())
        return false;
    if (const std::optional<QString> failure = saveSummaryFile(*path, tables)) {
        prompter.message(QStringLiteral("Error"), *failure, PromptIcon::Critical);
        return false;
    }
    return true;
}

} // namespace ondrix
