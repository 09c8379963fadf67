#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace ondrix
{

// The rows of one report-style list: a text in the first column and sub-item
// texts in the others. Every row holds exactly one cell per column.
class TableData
{
public:
    TableData() = default;
    explicit TableData(QStringList headers);

    const QStringList &headers() const { return m_headers; }
    int columnCount() const { return int(m_headers.size()); }
    int rowCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }

    // Appends a row; missing cells are empty, surplus cells are dropped.
    // Returns the index of the new row.
    int addRow(const QStringList &cells);
    void clear() { m_rows.clear(); }

    // Index of the first row whose first cell is exactly text; -1 when none.
    int findRow(const QString &text) const;

    // Empty text for a row or column that does not exist.
    QString cell(int row, int column) const;
    // Returns false (and changes nothing) for a row or column that does not exist.
    bool setCell(int row, int column, const QString &text);

    const QStringList &row(int row) const { return m_rows.at(row); }
    const QList<QStringList> &rows() const { return m_rows; }

private:
    QStringList m_headers;
    QList<QStringList> m_rows;
};

} // namespace ondrix
