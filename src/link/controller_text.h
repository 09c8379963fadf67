#pragma once

#include <QByteArray>
#include <QString>

namespace ondrix
{

// Bytes a controller sent, made safe to show in a status line, a message box
// or on a terminal: control characters (below 0x20, 0x7F and 0x80..0x9F,
// which some terminals take as escape sequences) become \xHH, a backslash
// stays as it is. The bytes are taken as 8-bit characters.
QString printableControllerText(const QByteArray &bytes);

// The same rule for a text that may carry controller bytes among our own:
// line breaks and tabs of our own texts pass when `keepLineBreaks` is set.
QString escapeControlCharacters(const QString &text, bool keepLineBreaks = false);

} // namespace ondrix
