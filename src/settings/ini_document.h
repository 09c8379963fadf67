#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

namespace ondrix
{

// An INI text in memory with the semantics of the Windows profile functions
// that settings files have always been written with:
// - section and key names match without regard to letter case;
// - reading a missing section or key gives the empty text;
// - with duplicate sections or keys the first one wins, for reading and for
//   writing;
// - writing replaces an existing value in place, appends a new key at the end
//   of its section and a new section at the end of the text;
// - names and values are trimmed of surrounding blanks, and a value enclosed
//   in a pair of single or double quotes loses them when read.
// Lines that are neither a section header nor a key=value pair (comments,
// blank lines, garbage) are kept as they are and never match a key.
class IniDocument
{
public:
    IniDocument();

    // Accepts any bytes: CRLF, LF or CR line ends, UTF-8 (Latin-1 when the
    // bytes are not valid UTF-8), an optional byte-order mark.
    static IniDocument fromBytes(const QByteArray &bytes);
    // UTF-8 text, every line ended by CRLF.
    QByteArray toBytes() const;

    QString value(const QString &section, const QString &key) const;
    bool contains(const QString &section, const QString &key) const;
    bool hasSection(const QString &section) const;

    // Line breaks in names and values are replaced by blanks so that a value
    // can never spill into the next line; a value that would lose blanks or
    // quotes on reading is written in double quotes.
    void setValue(const QString &section, const QString &key, const QString &value);

    // The section names in file order, first occurrences only.
    QStringList sectionNames() const;

private:
    // Lines are kept as text only (key and value are cut out when asked for)
    // so that a file of millions of short lines stays small in memory.
    struct Line {
        QString text;
        bool isPair = false;
    };
    struct Section {
        QString name;   // empty for the lines before the first header
        QString header; // the header line as it stands
        QList<Line> lines;
        QHash<QString, qsizetype> keyIndex; // folded key -> first line with it
    };

    void appendLine(const QString &text);
    const Section *findSection(const QString &section) const;
    const Line *findLine(const QString &section, const QString &key) const;
    static QString fold(const QString &name);

    QList<Section> m_sections;                // m_sections[0]: lines before the first header
    QHash<QString, qsizetype> m_sectionIndex; // folded name -> first section
};

} // namespace ondrix
