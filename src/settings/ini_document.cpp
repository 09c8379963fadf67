/*
 * Parses INI bytes into sections of line records that point into the original bytes, and writes
 * the result back as new text. fromBytes splits the bytes into lines and passes each to
 * appendLine, which opens a section on a '[' line and otherwise files the line under the last
 * section. indexSection puts the first section of each name into the open-addressing
 * m_sectionTable. Keys are found by a line-by-line scan, or through a per-section hash index built
 * on first use. setValue never edits m_bytes: lines it writes are kept as strings in m_added. All
 * name comparisons go through fold, which trims and case-folds.
 */
#include "settings/ini_document.h"

#include <QStringDecoder>

#include <algorithm>

namespace ondrix
{

namespace
{

// A section with more key lines than this is searched through an index.
constexpr qsizetype kLinesSearchedInTurn = 16;
// Bytes validated as UTF-8 at a time, so that no copy of the whole text is made.
constexpr qsizetype kValidationChunk = 64 * 1024;

bool isQuote(QChar c)
{
    return c == u'"' || c == u'\'';
}

// Both ends must hold the same quote character, so "\"a\"" and "'a'" count but "\"a'" and a lone
// quote do not.
bool isEnclosedInQuotes(QStringView text)
{
    return text.size() >= 2 && isQuote(text.front()) && text.back() == text.front();
}

QStringView keyOf(QStringView line)
{
    // The key is the text before the first '=', trimmed, so "Name = x" gives "Name".
    return line.left(line.indexOf(u'=')).trimmed();
}

QString valueOf(const QString &line)
{
    // The value is everything after the first '=', so "k = a=b" gives "a=b". Only one matching
    // pair of outer quotes is removed, and blanks inside the quotes stay: "k = \" x \"" gives " x
    // ".
    QStringView value = QStringView(line).mid(line.indexOf(u'=') + 1).trimmed();
    if (isEnclosedInQuotes(value))
        value = value.mid(1, value.size() - 2);
    return value.toString();
}

QString withoutLineBreaks(QString text)
{
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

// The value as it must stand in the file to be read back unchanged.
QString encodedValue(const QString &value)
{
    // Quoting is needed when reading would otherwise trim blanks or strip quotes: " a" is written
    // as "\" a\"" and 'x' as "\"'x'\"", and valueOf turns both back into the given value.
    if (value != value.trimmed() || isEnclosedInQuotes(value))
        return u'"' + value + u'"';
    return value;
}

bool isValidUtf8(const QByteArray &bytes)
{
    // One stateful decoder serves every chunk, so a multi-byte sequence split at a chunk boundary
    // is carried into the next piece and not reported as an error. Empty input is valid.
    QStringDecoder decoder(QStringDecoder::Utf8);
    for (qsizetype at = 0; at < bytes.size(); at += kValidationChunk) {
        // The decoder decodes when its result is taken.
        const QString piece =
            decoder.decode(QByteArrayView(bytes.constData() + at, std::min(kValidationChunk, bytes.size() - at)));
        if (decoder.hasError())
            return false;
    }
    return true;
}

// The name of a section header line: between '[' and ']' (or the end), trimmed.
QStringView headerName(QStringView trimmedLine)
{
    // A header with no ']' runs to the end of the line, so "[Main" names "Main".
    qsizetype close = trimmedLine.indexOf(u']');
    if (close < 0)
        close = trimmedLine.size();
    return trimmedLine.mid(1, close - 1).trimmed();
}

// How many lines start with '[' after blanks: the sections a text will have,
// so that their list is made once at its size.
qsizetype headerLines(const char *data, qsizetype size)
{
    qsizetype count = 0;
    bool lineStart = true;
    // A CRLF counts as two line starts, which does not change the count because the second start
    // is empty.
    for (qsizetype i = 0; i < size; ++i) {
        const char c = data[i];
        if (c == '\r' || c == '\n') {
            lineStart = true;
        } else if (lineStart && c != ' ' && c != '\t') {
            count += c == '[';
            lineStart = false;
        }
    }
    return count;
}

} // namespace

IniDocument::IniDocument()
{
    // Section 0 holds the lines before the first header. It has no header and is never entered in
    // the section table.
    m_sections.emplace_back();
}

QString IniDocument::fold(const QString &name)
{
    return name.trimmed().toCaseFolded();
}

QString IniDocument::fold(QStringView name)
{
    return name.trimmed().toString().toCaseFolded();
}

IniDocument IniDocument::fromBytes(const QByteArray &bytes)
{
    IniDocument doc;
    doc.m_bytes = bytes;
    // Invalid UTF-8 makes the whole text Latin-1, where each byte is one character. The byte-order
    // mark is skipped only for UTF-8, and m_bytes keeps it because line offsets index into
    // m_bytes.
    doc.m_latin1 = !isValidUtf8(bytes);
    qsizetype start = 0;
    // The byte-order mark is no part of the first line.
    if (!doc.m_latin1 && bytes.startsWith("\xEF\xBB\xBF"))
        start = 3;
    const qsizetype size = bytes.size();
    const char *data = bytes.constData();
    // Adding one for section 0 means later push_backs in appendLine do not reallocate.
    doc.m_sections.reserve(size_t(headerLines(data + start, size - start)) + 1);
    while (start < size) {
        qsizetype end = start;
        while (end < size && data[end] != '\r' && data[end] != '\n')
            ++end;
        const Line line{start, int(end - start), false, false};
        doc.appendLine(line, doc.lineText(line));
        // A CRLF pair is consumed as one break, so "a\r\rb" has an empty middle line but "a\r\nb"
        // has none. A final break adds no empty line.
        if (end + 1 < size && data[end] == '\r' && data[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    return doc;
}

QString IniDocument::lineText(const Line &line) const
{
    if (line.added)
        return m_added[size_t(line.start)];
    const char *at = m_bytes.constData() + line.start;
    // The text is decoded again on every call. No decoded string is kept.
    return m_latin1 ? QString::fromLatin1(at, line.length) : QString::fromUtf8(at, line.length);
}

QString IniDocument::sectionName(const Section &section) const
{
    return headerName(QStringView(lineText(section.header)).trimmed()).toString();
}

IniDocument::Line IniDocument::addedLine(const QString &text)
{
    m_added.push_back(text);
    // The record is not yet a pair; callers set isPair when the text is key=value.
    return Line{qsizetype(m_added.size() - 1), 0, true, false};
}

void IniDocument::appendLine(const Line &line, const QString &text)
{
    const QStringView trimmed = QStringView(text).trimmed();
    // Any line whose trimmed text starts with '[' is a header, even without ']'.
    if (trimmed.startsWith(u'[')) {
        Section section;
        section.header = line;
        section.hash = qHash(fold(headerName(trimmed)));
        m_sections.push_back(std::move(section));
        indexSection(qsizetype(m_sections.size() - 1));
        return;
    }
    Section &section = m_sections.back();
    Line kept = line;
    // A ';' comment is never a pair, even if it contains '='.
    kept.isPair = !trimmed.startsWith(u';') && trimmed.contains(u'=');
    section.lines.push_back(kept);
    // The index is updated only if it already exists, because an unbuilt index is made later from
    // all lines.
    if (kept.isPair && !section.keyIndex.isEmpty()) {
        const size_t hash = qHash(fold(keyOf(text)));
        if (!section.keyIndex.contains(hash)) // the first one wins
            section.keyIndex.insert(hash, qsizetype(section.lines.size() - 1));
    }
}

qsizetype IniDocument::findSectionIndex(const QString &folded) const
{
    if (m_sectionTable.empty())
        return -1;
    // The table size is a power of two, so the mask wraps the probe. The table is at most half
    // full, so a free slot always ends the loop.
    const size_t mask = m_sectionTable.size() - 1;
    const size_t hash = qHash(folded);
    for (size_t probe = hash & mask;; probe = (probe + 1) & mask) {
        const uint32_t entry = m_sectionTable[probe];
        if (entry == 0)
            return -1;
        const Section &section = m_sections[entry - 1];
        // The stored hash is compared first so that most non-matching slots are rejected without
        // decoding a header.
        if (section.hash == hash && fold(sectionName(section)) == folded)
            return qsizetype(entry - 1);
    }
}

void IniDocument::indexSection(qsizetype index)
{
    const Section &section = m_sections[size_t(index)];
    // The first section of a name wins.
    if (findSectionIndex(fold(sectionName(section))) >= 0)
        return;
    // The table grows before it would pass half full. With 16 slots, the ninth entry gives 2*9 =
    // 18 > 16, so the table grows to 32 slots and every entry is re-placed by its stored hash.
    if (2 * (m_indexedSections + 1) > qsizetype(m_sectionTable.size())) {
        std::vector<uint32_t> old = std::move(m_sectionTable);
        m_sectionTable.assign(std::max<size_t>(16, 2 * old.size()), 0);
        const size_t mask = m_sectionTable.size() - 1;
        for (const uint32_t entry : old) {
            if (entry == 0)
                continue;
            size_t probe = m_sections[entry - 1].hash & mask;
            while (m_sectionTable[probe] != 0)
                probe = (probe + 1) & mask;
            m_sectionTable[probe] = entry;
        }
    }
    const size_t mask = m_sectionTable.size() - 1;
    size_t probe = section.hash & mask;
    while (m_sectionTable[probe] != 0)
        probe = (probe + 1) & mask;
    // The stored value is index+1 because 0 marks a free slot.
    m_sectionTable[probe] = uint32_t(index + 1);
    ++m_indexedSections;
}

qsizetype IniDocument::findLineIndex(const Section &section, const QString &foldedKey) const
{
    const auto matches = [&](qsizetype i) {
        const Line &line = section.lines[size_t(i)];
        return line.isPair && fold(keyOf(lineText(line))) == foldedKey;
    };
    const qsizetype count = qsizetype(section.lines.size());
    // For a section longer than 16 lines, the first search builds keyIndex for every pair line,
    // keeping the first line for each hash.
    if (count > kLinesSearchedInTurn) {
        if (section.keyIndex.isEmpty()) {
            for (qsizetype i = 0; i < count; ++i) {
                const Line &line = section.lines[size_t(i)];
                if (!line.isPair)
                    continue;
                const size_t hash = qHash(fold(keyOf(lineText(line))));
                if (!section.keyIndex.contains(hash))
                    section.keyIndex.insert(hash, i);
            }
        }
        const auto it = section.keyIndex.constFind(qHash(foldedKey));
        // A missing hash means no key with that name exists, since every pair line's hash was
        // entered.
        if (it == section.keyIndex.cend())
            return -1;
        if (matches(*it))
            return *it;
        // Another key with the same hash came first: look at every line.
    }
    for (qsizetype i = 0; i < count; ++i)
        if (matches(i))
            return i;
    return -1;
}

QByteArray IniDocument::toBytes() const
{
    QString text;
    const auto appendLine = [&text](const QString &line) {
        text += line;
        text += QLatin1String("\r\n");
    };
    for (size_t i = 0; i < m_sections.size(); ++i) {
        // Section 0 has no header line to write. Duplicate sections, comments and other lines are
        // written as they stood. Output is always UTF-8 with CRLF and has no byte-order mark, even
        // for Latin-1 input.
        if (i > 0)
            appendLine(lineText(m_sections[i].header));
        for (const Line &line : m_sections[i].lines)
            appendLine(lineText(line));
    }
    return text.toUtf8();
}

const IniDocument::Line *IniDocument::findLine(const QString &section, const QString &key) const
{
    const qsizetype found = findSectionIndex(fold(section));
    if (found < 0)
        return nullptr;
    const Section &s = m_sections[size_t(found)];
    const qsizetype line = findLineIndex(s, fold(key));
    return line < 0 ? nullptr : &s.lines[size_t(line)];
}

QString IniDocument::value(const QString &section, const QString &key) const
{
    const Line *line = findLine(section, key);
    return line == nullptr ? QString() : valueOf(lineText(*line));
}

bool IniDocument::contains(const QString &section, const QString &key) const
{
    return findLine(section, key) != nullptr;
}

bool IniDocument::hasSection(const QString &section) const
{
    return findSectionIndex(fold(section)) >= 0;
}

QStringList IniDocument::sectionNames() const
{
    QStringList names;
    for (size_t i = 1; i < m_sections.size(); ++i) {
        const QString name = sectionName(m_sections[i]);
        // A duplicate name is listed only at the index the table holds, which is its first
        // occurrence.
        if (findSectionIndex(fold(name)) == qsizetype(i))
            names << name;
    }
    return names;
}

void IniDocument::setValue(const QString &sectionName, const QString &keyName, const QString &value)
{
    const QString sectionText = withoutLineBreaks(sectionName).trimmed();
    const QString keyText = withoutLineBreaks(keyName).trimmed();
    // The value is not trimmed: encodedValue quotes it when its blanks or quotes would be lost on
    // reading.
    const QString valueText = encodedValue(withoutLineBreaks(value));

    qsizetype index = findSectionIndex(fold(sectionText));
    if (index < 0) {
        Section created;
        // A missing section is appended at the end of the text with the header "[name]".
        created.header = addedLine(u'[' + sectionText + u']');
        created.hash = qHash(fold(sectionText));
        m_sections.push_back(std::move(created));
        index = qsizetype(m_sections.size() - 1);
        indexSection(index);
    }
    Section &section = m_sections[size_t(index)];

    const QString foldedKey = fold(keyText);
    const qsizetype existing = findLineIndex(section, foldedKey);
    if (existing >= 0) {
        Line &line = section.lines[size_t(existing)];
        const QString old = lineText(line);
        // The replacement keeps the existing key's spelling but drops the blanks around '=': "Key
        // = 1" becomes "Key=2". The line record now points into m_added, and the old bytes are
        // left unused.
        const Line replaced = addedLine(keyOf(old).toString() + u'=' + valueText);
        line = Line{replaced.start, 0, true, true};
        return;
    }
    // A new key goes after the last non-blank line of its section, so blank
    // lines that separate it from the next section stay where they are.
    size_t position = section.lines.size();
    // With the lines "a=1", "", "" the position becomes 1, so the new key follows "a=1".
    while (position > 0 && lineText(section.lines[position - 1]).trimmed().isEmpty())
        --position;
    Line line = addedLine(keyText + u'=' + valueText);
    line.isPair = true;
    section.lines.insert(section.lines.begin() + qsizetype(position), line);
    if (!section.keyIndex.isEmpty()) {
        // Lines at or after the insertion point have moved down by one, so their indexes are
        // shifted before the new key's hash is added, and only if that hash is not already
        // present.
        for (auto it = section.keyIndex.begin(); it != section.keyIndex.end(); ++it)
            if (*it >= qsizetype(position))
                ++*it;
        const size_t hash = qHash(foldedKey);
        if (!section.keyIndex.contains(hash))
            section.keyIndex.insert(hash, qsizetype(position));
    }
}

} // namespace ondrix
