#pragma once

#include <QCommandLineParser>
#include <QString>

namespace ondrix
{

// The parser's help text with `usage` (e.g. "ondrix40-sim" or
// "ondrix40-cli [global options] poll") in its first line in place of the path
// the program was started by, so that --help and the manual pages made from
// it name the program the same way wherever it was started from.
inline QString helpTextNaming(const QCommandLineParser &parser, const QString &usage)
{
    QString text = parser.helpText();
    const QString prefix = QStringLiteral("Usage: ");
    if (!text.startsWith(prefix))
        return text;
    qsizetype end = text.indexOf(QLatin1String(" [options]"));
    const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'));
    if (end < 0 || (lineEnd >= 0 && end > lineEnd))
        end = lineEnd < 0 ? text.size() : lineEnd;
    return text.replace(prefix.size(), end - prefix.size(), usage);
}

} // namespace ondrix
