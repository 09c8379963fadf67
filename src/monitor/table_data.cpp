/*
 * Keeps one list's header texts and its rows of cell texts, holding every row to the header's
 * column count so column indexes line up.
 */
#include "monitor/table_data.h"

#include <utility>

namespace ondrix
{

TableData::TableData(QStringList headers) : m_headers(std::move(headers)) {}

int TableData::addRow(const QStringList &cells)
{
    // With six headers, eight cells keep the first six, and two cells get four empty ones.
    QStringList row = cells.mid(0, columnCount());
    while (row.size() < columnCount())
        row.append(QString());
    m_rows.append(row);
    return rowCount() - 1;
}

int TableData::findRow(const QString &text) const
{
    for (int i = 0; i < rowCount(); ++i)
        if (!m_rows[i].isEmpty() && m_rows[i].front() == text)
            return i;
    return -1;
}

QString TableData::cell(int row, int column) const
{
    // Checks against the row's own size, not the header count.
    if (row < 0 || row >= rowCount() || column < 0 || column >= m_rows[row].size())
        return QString();
    return m_rows[row][column];
}

bool TableData::setCell(int row, int column, const QString &text)
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= m_rows[row].size())
        return false;
    m_rows[row][column] = text;
    return true;
}

} // namespace ondrix
