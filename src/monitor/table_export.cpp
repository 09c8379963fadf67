/*
 * Turns a TableData into text and files: tab-separated lines for the clipboard, CSV for export, a
 * CSV file on disk, and the prompted "Export CSV..." flow. Both text forms go through joined(),
 * which runs one escaping function over every cell and then joins the results with a separator.
 * The clipboard form uses clipboardCell and the CSV form uses csvCell. writeCsvFile encodes the
 * whole text before touching the disk. exportCsvWithPrompt asks the Prompter for a path and
 * reports any write failure back through the same Prompter.
 */
#include "monitor/table_export.h"

#include <QSaveFile>

namespace ondrix
{

namespace
{

// Each tab, CR or LF is swapped for one blank rather than removed, so "a\tb" becomes "a b" and the
// cell keeps its length.
QString clipboardCell(const QString &text)
{
    QString cell = text;
    for (QChar &ch : cell)
        if (ch == QLatin1Char('\t') || ch == QLatin1Char('\n') || ch == QLatin1Char('\r'))
            ch = QLatin1Char(' ');
    return cell;
}

// Text with none of comma, quote, CR or LF is returned as it is; otherwise every quote is doubled
// and the whole is wrapped in quotes, so a"b becomes "a""b".
QString csvCell(const QString &text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// An empty list gives an empty string, so the callers still add a line end and a table without
// headings yields a blank first line.
QString joined(const QStringList &cells, QString (*cell)(const QString &), QChar separator)
{
    QStringList out;
    out.reserve(cells.size());
    for (const QString &c : cells)
        out << cell(c);
    return out.join(separator);
}

} // namespace

QString tabSeparatedRows(const TableData &data, const QList<int> &rows)
{
    QString text = joined(data.headers(), clipboardCell, QLatin1Char('\t')) + QLatin1Char('\n');
    // Indexes outside 0..rowCount-1 are skipped without notice, and a row listed twice is written
    // twice, in the order given.
    for (int row : rows)
        if (row >= 0 && row < data.rowCount())
            text += joined(data.row(row), clipboardCell, QLatin1Char('\t')) + QLatin1Char('\n');
    return text;
}

QString csvText(const TableData &data)
{
    // Every line ends in CR LF, the last one included.
    const QString lineEnd = QStringLiteral("\r\n");
    QString text = joined(data.headers(), csvCell, QLatin1Char(',')) + lineEnd;
    for (const QStringList &row : data.rows())
        text += joined(row, csvCell, QLatin1Char(',')) + lineEnd;
    return text;
}

std::optional<QString> writeCsvFile(const QString &path, const TableData &data)
{
    const QByteArray bytes = csvText(data).toUtf8();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("Cannot create %1: %2").arg(path, file.errorString());
    // A short write counts as a failure; the error text is read before cancelWriting so the
    // message reports the write's own error.
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return QStringLiteral("Cannot write %1: %2").arg(path, reason);
    }
    // commit renames the temporary file into place, so a failure at this step still leaves any
    // earlier file at path untouched.
    if (!file.commit())
        return QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
    return std::nullopt;
}

QString csvFileName(MonitorTable table)
{
    QString name = tableObjectName(table);
    // Only a leading "lvw" is dropped, so a name like "lvwXY" gives "XY.csv" and any other name is
    // kept whole.
    if (name.startsWith(QLatin1String("lvw")))
        name.remove(0, 3);
    return name + QStringLiteral(".csv");
}

bool exportCsvWithPrompt(Prompter &prompter, MonitorTable table, const TableData &data)
{
    // chopped(4) removes ".csv" for the dialog title, and the full file name is offered as the
    // default.
    const std::optional<QString> path =
        prompter.saveFile(QStringLiteral("Export %1").arg(csvFileName(table).chopped(4)),
                          QString::fromLatin1(kCsvFileFilter), csvFileName(table));
    // A dialog that yields no path and one that yields an empty path are both treated as
    // cancelled: false is returned with no message.
    if (!path || path->isEmpty())
        return false;
    if (const std::optional<QString> failure = writeCsvFile(*path, data)) {
        prompter.message(QStringLiteral("Error"), *failure, PromptIcon::Critical);
        return false;
    }
    return true;
}

} // namespace ondrix
