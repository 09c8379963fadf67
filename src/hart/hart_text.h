#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace ondrix
{

// The HART frame as the engineer types it in txtString: hexadecimal bytes
// separated by blanks, for example "FF FF FF FF FF 02 80 00 00 82".

// At most this many HART bytes fit into one write of the request block: the
// block's five header registers and the bytes two per register make at most
// 123 registers, the largest write Modbus allows. Beyond 238 bytes the frame's
// one-byte length field would overflow too.
inline constexpr int kHartMaxFrameBytes = 236;

// The bytes of a text, or why the text cannot be sent (nothing is sent then).
struct HartBytes {
    std::vector<uint8_t> bytes;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// The tokens of a text: blanks (and other white space) separate them.
QStringList hartTokens(const QString &text);

// Each token read as one byte of one or two hexadecimal digits. An empty text
// or any other token is refused with a message naming the token.
HartBytes parseHartText(const QString &text);

// The check byte: exclusive-or of the bytes from the first byte after the
// preamble (the first byte that is not 0xFF and directly follows a 0xFF) to
// the last; 0 when there is no such byte.
uint8_t hartParityByte(const std::vector<uint8_t> &bytes);

// What "Send" sends for a text: its bytes, the check byte appended when
// `withParity`, refused when empty, malformed or longer than one write holds.
HartBytes hartFrameBytes(const QString &text, bool withParity);

} // namespace ondrix
