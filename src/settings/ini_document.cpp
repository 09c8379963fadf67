#include "settings/ini_document.h"

#include <QStringDecoder>

namespace ondrix
{

namespace
{

bool isQuote(QChar c)
{
    return c == u'"' || c == u'\'';
}

bool isEnclosedInQuotes(QStringView text)
{
    return text.size() >= 2 && isQuote(text.front()) && text.back() == text.front();
}

QString keyOf(const QString &line)
{
    return line.left(line.indexOf(u'=')).trimmed();
}

QString valueOf(const QString &line)
{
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
    if (value != value.trimmed() || isEnclosedInQuotes(value))
        return u'"' + value + u'"';
    return value;
}

QString decode(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

} // namespace

IniDocument::IniDocument()
{
    m_sections.append(Section{});
}

QString IniDocument::fold(const QString &name)
{
    return name.trimmed().toCaseFolded();
}

IniDocument IniDocument::fromBytes(const QByteArray &bytes)
{
    IniDocument doc;
    const QString text = decode(bytes);
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        doc.appendLine(text.mid(start, end - start));
        if (end + 1 < text.size() && text[end] == u'\r' && text[end + 1] == u'\n')
            ++end;
        start = end + 1;
    }
    return doc;
}

void IniDocument::appendLine(const QString &text)
{
    const QStringView trimmed = QStringView(text).trimmed();
    if (trimmed.startsWith(u'[')) {
        qsizetype close = trimmed.indexOf(u']');
        if (close < 0)
            close = trimmed.size();
        Section section;
        section.name = trimmed.mid(1, close - 1).trimmed().toString();
        section.header = text;
        const QString folded = fold(section.name);
        if (!m_sectionIndex.contains(folded)) // the first one wins
            m_sectionIndex.insert(folded, m_sections.size());
        m_sections.append(std::move(section));
        return;
    }
    Section &section = m_sections.last();
    const bool isPair = !trimmed.startsWith(u';') && trimmed.contains(u'=');
    if (isPair) {
        const QString key = fold(keyOf(text));
        if (!section.keyIndex.contains(key)) // the first one wins
            section.keyIndex.insert(key, section.lines.size());
    }
    section.lines.append(Line{text, isPair});
}

QByteArray IniDocument::toBytes() const
{
    QString text;
    const auto appendLine = [&text](const QString &line) {
        text += line;
        text += QLatin1String("\r\n");
    };
    for (qsizetype i = 0; i < m_sections.size(); ++i) {
        if (i > 0)
            appendLine(m_sections[i].header);
        for (const Line &line : m_sections[i].lines)
            appendLine(line.text);
    }
    return text.toUtf8();
}

const IniDocument::Section *IniDocument::findSection(const QString &section) const
{
    const auto it = m_sectionIndex.constFind(fold(section));
    return it == m_sectionIndex.cend() ? nullptr : &m_sections[*it];
}

const IniDocument::Line *IniDocument::findLine(const QString &section, const QString &key) const
{
    const Section *found = findSection(section);
    if (found == nullptr)
        return nullptr;
    const auto it = found->keyIndex.constFind(fold(key));
    return it == found->keyIndex.cend() ? nullptr : &found->lines[*it];
}

QString IniDocument::value(const QString &section, const QString &key) const
{
    const Line *line = findLine(section, key);
    return line == nullptr ? QString() : valueOf(line->text);
}

bool IniDocument::contains(const QString &section, const QString &key) const
{
    return findLine(section, key) != nullptr;
}

bool IniDocument::hasSection(const QString &section) const
{
    return findSection(section) != nullptr;
}

QStringList IniDocument::sectionNames() const
{
    QStringList names;
    for (qsizetype i = 1; i < m_sections.size(); ++i)
        if (m_sectionIndex.value(fold(m_sections[i].name)) == i)
            names << m_sections[i].name;
    return names;
}

void IniDocument::setValue(const QString &sectionName, const QString &keyName, const QString &value)
{
    const QString sectionText = withoutLineBreaks(sectionName).trimmed();
    const QString keyText = withoutLineBreaks(keyName).trimmed();
    const QString valueText = encodedValue(withoutLineBreaks(value));

    auto sectionIt = m_sectionIndex.constFind(fold(sectionText));
    if (sectionIt == m_sectionIndex.cend()) {
        Section created;
        created.name = sectionText;
        created.header = u'[' + sectionText + u']';
        sectionIt = m_sectionIndex.insert(fold(sectionText), m_sections.size());
        m_sections.append(std::move(created));
    }
    Section &section = m_sections[*sectionIt];

    const QString foldedKey = fold(keyText);
    const auto keyIt = section.keyIndex.constFind(foldedKey);
    if (keyIt != section.keyIndex.cend()) {
        Line &line = section.lines[*keyIt];
        line.text = keyOf(line.text) + u'=' + valueText;
        return;
    }
    // A new key goes after the last non-blank line of its section, so blank
    // lines that separate it from the next section stay where they are.
    qsizetype position = section.lines.size();
    while (position > 0 && section.lines[position - 1].text.trimmed().isEmpty())
        --position;
    section.lines.insert(position, Line{keyText + u'=' + valueText, true});
    for (auto it = section.keyIndex.begin(); it != section.keyIndex.end(); ++it)
        if (*it >= position)
            ++*it;
    section.keyIndex.insert(foldedKey, position);
}

} // namespace ondrix
