/*
 * Turns the event-log rows into a numbered, quoted text with one line per row and saves it where
 * the engineer chooses, reporting a failed write through the prompter.
 */
#include "shell/event_log_file.h"

#include "model/prompter.h"
#include "settings/safe_file_writer.h"

#include <QFileInfo>

namespace ondrix
{

QString trimBlanks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

QByteArray eventLogFileContents(const QStringList &rows)
{
    QByteArray out;
    int number = 0;
    for (const QString &row : rows) {
        ++number;
        const QString line =
            QStringLiteral("\"%1\",\"%2\"\r\n").arg(number, 4, 10, QLatin1Char('0')).arg(trimBlanks(row));
        out += line.toUtf8();
    }
    return out;
}

std::optional<QString> writeEventLogFile(const QString &path, const QStringList &rows)
{
    const FileWriteResult result = writeFileSafely(path, eventLogFileContents(rows));
    if (!result)
        return result.errorText;
    return std::nullopt;
}

void saveEventLogAs(Prompter &prompter, const QStringList &rows)
{
    const std::optional<QString> path = prompter.saveFile(
        QStringLiteral("Save Event Log"), QStringLiteral("*.txt|*.txt"), QStringLiteral("EventLog.txt"));
    // A path whose last part is empty, such as one ending in a separator, is treated like a
    // cancelled dialog.
    if (!path || QFileInfo(*path).fileName().isEmpty())
        return;
    if (const std::optional<QString> error = writeEventLogFile(*path, rows))
        prompter.message(QStringLiteral("Error"), QStringLiteral("Save file error: ") + *error,
                         PromptIcon::Critical);
}

} // namespace ondrix
