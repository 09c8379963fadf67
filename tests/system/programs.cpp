/*
 * Parses and edits settings text in INI form for system tests. readIni turns a file into a map
 * from section name to its key/value pairs. setIniKey rewrites one existing key inside a section
 * of in-memory text and leaves everything else as it was.
 */
#include "programs.h"

#include <QFile>

namespace ondrix::systest
{

IniSections readIni(const QString &path)
{
    IniSections sections;
    QFile file(path);
    // A file that cannot be opened gives an empty map, not an error.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return sections;
    QString section;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2);
            // Creates the entry even when no keys follow, so a section with no keys is still
            // listed.
            sections[section];
        } else if (const qsizetype eq = line.indexOf(QLatin1Char('=')); eq > 0) {
            sections[section][line.left(eq).trimmed()] = line.mid(eq + 1).trimmed();
        }
    }
    return sections;
}

bool setIniKey(QString &text, const QString &section, const QString &key, const QString &value)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    bool inSection = false;
    for (QString &line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1Char('['))) {
            // Any line starting with '[' ends the current section, and only an exact,
            // case-sensitive header match starts the wanted one.
            inSection = trimmed == QLatin1Char('[') + section + QLatin1Char(']');
        } else if (inSection && trimmed.section(QLatin1Char('='), 0, 0).trimmed() == key) {
            // Replaces the whole line, so its original indentation and spacing around '=' are
            // lost. Only the first match is edited.
            line = key + QLatin1Char('=') + value;
            text = lines.join(QLatin1Char('\n'));
            return true;
        }
    }
    // On false, text is left untouched.
    return false;
}

} // namespace ondrix::systest
