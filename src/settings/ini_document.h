#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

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
    // The text is kept as the bytes it came as, and a line as where it
    // stands in them: a file of many short lines or sections costs a few
    // words per line, not a string, a list and a hash each. A line written
    // by setValue is kept as a string of its own.
    struct Line {
        qsizetype start = 0; // into m_bytes, or into m_added when `added`
        int length = 0;
        bool added = false;
        bool isPair = false;
    };
    struct Section {
        Line header;         // the header line as it stands; none for section 0
        std::vector<Line> lines;
        size_t hash = 0;     // of the folded name
        // Hash of a folded key -> the first line whose key has that hash,
        // made when a long section is first searched (short ones are searched
        // line by line).
        mutable QHash<size_t, qsizetype> keyIndex;
    };

    QString lineText(const Line &line) const;
    QString sectionName(const Section &section) const;
    void appendLine(const Line &line, const QString &text);
    Line addedLine(const QString &text);
    qsizetype findSectionIndex(const QString &folded) const;
    void indexSection(qsizetype index);
    qsizetype findLineIndex(const Section &section, const QString &foldedKey) const;
    const Line *findLine(const QString &section, const QString &key) const;
    static QString fold(const QString &name);
    static QString fold(QStringView name);

    QByteArray m_bytes;         // the text as read (its byte-order mark included)
    bool m_latin1 = false;      // the bytes are not UTF-8: each is a character
    std::vector<QString> m_added;
    std::vector<Section> m_sections; // [0]: lines before the first header
    // Open addressing over the sections' hashes: section index + 1, 0 free;
    // only the first section of each name is in it.
    std::vector<uint32_t> m_sectionTable;
    qsizetype m_indexedSections = 0;
};

} // namespace ondrix
