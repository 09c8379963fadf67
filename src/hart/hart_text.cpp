/*
 * Turns the typed HART frame text into bytes. hartTokens splits the text on white space, and
 * parseHartText reads each token through hexByte, stopping at the first bad one with a message.
 * hartFrameBytes then appends the check byte from hartParityByte and refuses frames over
 * kHartMaxFrameBytes. A failure leaves error set and bytes empty, so callers test ok() before
 * using bytes.
 */
#include "hart/hart_text.h"

#include <optional>

namespace ondrix
{

namespace
{

constexpr uint8_t kPreambleByte = 0xFF;

std::optional<uint8_t> hexByte(const QString &token)
{
    // Only one or two digits pass, so "100" or "" is refused rather than cut; the value stays
    // within 0..255 and the cast cannot wrap.
    if (token.isEmpty() || token.size() > 2)
        return std::nullopt;
    int value = 0;
    for (const QChar c : token) {
        const char16_t u = c.unicode();
        // Both letter cases count: "aF" gives 10 * 16 + 15 = 175.
        const int digit = u >= '0' && u <= '9'   ? u - '0'
                          : u >= 'A' && u <= 'F' ? u - 'A' + 10
                          : u >= 'a' && u <= 'f' ? u - 'a' + 10
                                                 : -1;
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + digit;
    }
    return static_cast<uint8_t>(value);
}

} // namespace

QStringList hartTokens(const QString &text)
{
    QStringList tokens;
    QString token;
    for (const QChar c : text) {
        // Runs of white space yield no empty tokens: " 02  80 " gives "02" and "80".
        if (c.isSpace()) {
            if (!token.isEmpty())
                tokens << token;
            token.clear();
        } else {
            token += c;
        }
    }
    if (!token.isEmpty())
        tokens << token;
    return tokens;
}

HartBytes parseHartText(const QString &text)
{
    HartBytes result;
    const QStringList tokens = hartTokens(text);
    if (tokens.isEmpty()) {
        result.error = QStringLiteral("There is no HART frame to send: type its bytes as hexadecimal numbers "
                                      "separated by blanks, for example FF FF FF FF FF 02 80 00 00 82.");
        return result;
    }
    result.bytes.reserve(static_cast<size_t>(tokens.size()));
    for (const QString &token : tokens) {
        const std::optional<uint8_t> byte = hexByte(token);
        if (!byte) {
            // Cleared so a refused text never hands out the bytes read before the bad token.
            result.bytes.clear();
            result.error = QStringLiteral("\"%1\" is not a hexadecimal byte: type every byte as one or two "
                                          "hexadecimal digits (00 to FF), separated by blanks.")
                               .arg(token.size() > 40 ? token.left(40) + QStringLiteral("...") : token);
            return result;
        }
        result.bytes.push_back(*byte);
    }
    return result;
}

uint8_t hartParityByte(const std::vector<uint8_t> &bytes)
{
    // Starts at 1 because the test reads bytes[first - 1]. For FF FF 02 80 it stops at index 2,
    // and the check is 0x02 ^ 0x80 = 0x82; with no such byte first reaches the size and the loop
    // adds nothing.
    size_t first = 1;
    while (first < bytes.size() && !(bytes[first] != kPreambleByte && bytes[first - 1] == kPreambleByte))
        ++first;
    uint8_t check = 0;
    for (size_t k = first; k < bytes.size(); ++k)
        check ^= bytes[k];
    return check;
}

HartBytes hartFrameBytes(const QString &text, bool withParity)
{
    HartBytes result = parseHartText(text);
    if (!result.ok())
        return result;
    // The check byte is appended before the length test, so 236 typed bytes with parity make 237
    // and are refused.
    if (withParity)
        result.bytes.push_back(hartParityByte(result.bytes));
    if (int(result.bytes.size()) > kHartMaxFrameBytes) {
        result.error = QStringLiteral("The HART frame has %1 bytes%2; at most %3 bytes fit into one request.")
                           .arg(result.bytes.size())
                           .arg(withParity ? QStringLiteral(" with its check byte") : QString())
                           .arg(kHartMaxFrameBytes);
        result.bytes.clear();
    }
    return result;
}

} // namespace ondrix
