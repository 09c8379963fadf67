#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace ondrix
{

class Prompter;

// Contents of an event-log file: one line per row, "0001","text" with the
// row number of at least four digits and the text without leading and
// trailing blanks, each line ending in CR LF. An empty log gives no bytes.
QByteArray eventLogFileContents(const QStringList &rows);

// Replaces the file at path with the rows through writeFileSafely: the old
// file stays untouched when the new one cannot be written completely, and
// nothing but a regular file is replaced. Returns the failure's description,
// or nothing on success.
std::optional<QString> writeEventLogFile(const QString &path, const QStringList &rows);

// "SaveLog": asks where to save the rows ("EventLog.txt" offered) and writes
// them there; a failed write says why in a box, a cancelled dialog does
// nothing.
void saveEventLogAs(Prompter &prompter, const QStringList &rows);

// Removes leading and trailing blanks (spaces only, as the log rows carry
// them), keeping other whitespace.
QString trimBlanks(const QString &text);

} // namespace ondrix
