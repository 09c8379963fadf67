/*
 * Test helpers that link records and settings text. savedText runs the writer, and loadedFrom and
 * loadedInto run the reader on an IniDocument built from the bytes. The other helpers scan or edit
 * the text line by line; they expect CRLF line ends and exact names, as the writer produces them.
 */
#include "settings_text.h"

#include "model/record_operations.h"
#include "model/station.h"
#include "settings/settings_file.h"

namespace ondrix::test
{

namespace
{

QStringList lines(const QByteArray &text)
{
    // The final CRLF leaves one empty entry at the end, which is removed; empty lines inside the
    // text are kept.
    QStringList out = QString::fromUtf8(text).split(QStringLiteral("\r\n"));
    if (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

bool isHeader(const QString &line)
{
    return line.startsWith(u'[');
}

QString headerName(const QString &line)
{
    return line.mid(1, line.indexOf(u']') - 1);
}

} // namespace

QByteArray savedText(const NodeConfig &config)
{
    // The document the writer builds for the record, serialized to bytes.
    return settingsDocumentOf(config).toBytes();
}

NodeConfig loadedFrom(const QByteArray &text)
{
    Station station;
    // Resets the ConfigReal of station 0 to its defaults, the state a record has before a file is
    // loaded into it.
    SetConfigRealToDefault(station, 0);
    return loadedInto(station.ConfigReal, text);
}

// Takes the record by value, so the caller's copy is not changed by the load.
NodeConfig loadedInto(NodeConfig config, const QByteArray &text)
{
    readSettingsDocument(IniDocument::fromBytes(text), config);
    return config;
}

QStringList sectionKeys(const QByteArray &text, const QString &section)
{
    QStringList keys;
    QString current;
    for (const QString &line : lines(text)) {
        if (isHeader(line))
            current = headerName(line);
        else if (current == section)
            keys << line.left(line.indexOf(u'='));
    }
    return keys;
}

QStringList sectionNames(const QByteArray &text)
{
    QStringList names;
    for (const QString &line : lines(text))
        if (isHeader(line))
            names << headerName(line);
    return names;
}

QByteArray withKey(const QByteArray &text, const QString &section, const QString &key,
                   const std::optional<QString> &value)
{
    QStringList out;
    QString current;
    // When the key is being removed, there is nothing to add, so the key starts out marked as
    // done.
    bool done = !value.has_value();
    // Runs whenever a section ends, at the next header or at the end of the text, and appends the
    // key to the section being left if no existing line matched. If the section is not in the text
    // at all, nothing is added.
    const auto addIfMissing = [&] {
        if (current == section && !done) {
            out << key + u'=' + *value;
            done = true;
        }
    };
    for (const QString &line : lines(text)) {
        if (isHeader(line)) {
            addIfMissing();
            current = headerName(line);
        } else if (current == section && line.left(line.indexOf(u'=')) == key) {
            if (value)
                out << key + u'=' + *value;
            done = true;
            continue;
        }
        out << line;
    }
    addIfMissing();
    // Restores the trailing CRLF that lines() removed.
    return (out.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

} // namespace ondrix::test
