/*
 * Builds control-array element names and command-line field names from descriptor headings.
 */
#include "editor/field_descriptor.h"

#include <QRegularExpression>

namespace ondrix
{

QString controlArrayName(const QString &controlName, int row)
{
    return controlName + QLatin1Char('_') + QString::number(row);
}

QString cliFieldName(const QString &heading)
{
    // Every parenthesised part is removed wherever it appears, and each run of blanks becomes one
    // '-': "Low  Alarm (mA)" gives "low-alarm".
    static const QRegularExpression unit(QStringLiteral("\\([^)]*\\)"));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QString name = heading;
    name.remove(unit);
    return name.trimmed().toLower().replace(blanks, QStringLiteral("-"));
}

} // namespace ondrix
