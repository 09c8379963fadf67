#include "shell/event_log_file.h"

#include <QSaveFile>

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
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    const QByteArray bytes = eventLogFileContents(rows);
    if (file.write(bytes) != bytes.size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

} // namespace ondrix
