#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>

namespace ondrix::fw
{

// The 64-byte table that scrambles an image on its way to the module. The
// modules accept only images scrambled with the table that matches their
// firmware files, so the tool does not carry one: the engineer installs it as
// a key file beside the program (the repository's README describes its
// name and format).
class FirmwareKey
{
public:
    static constexpr int kSize = 64;
    static constexpr const char *kFileName = "Ondrix-40_IO_FW_upgrade_tool.key";
    // A key file is a few hundred bytes of text; anything much larger is not one.
    static constexpr qint64 kMaxFileBytes = 64 * 1024;

    FirmwareKey() = default;
    explicit FirmwareKey(const std::array<uint8_t, kSize> &table) : m_table(table), m_valid(true) {}

    // Reads a key file; on failure returns no key and sets `error`. Reads at
    // most kMaxFileBytes (and one more to tell a larger file), also from a
    // device or a pipe.
    static std::optional<FirmwareKey> load(const QString &path, QString *error = nullptr);
    // Parses key file text: 64 hexadecimal byte values separated by blanks,
    // commas or line breaks (CR, LF or CR LF); "#" starts a comment that runs
    // to the end of the line.
    static std::optional<FirmwareKey> parse(const QString &text, QString *error = nullptr);
    // Where an installed key file is looked for after the program's own folder.
    static constexpr const char *kSystemFolder = "/etc/ondrix40";
    // The key file beside the program when there is one, else the one in
    // kSystemFolder when there is one, else the path beside the program (the
    // place a missing key is reported for).
    static QString defaultPath();
    // The same rule over the given folders, in order.
    static QString pathIn(const QStringList &folders);

    bool isValid() const { return m_valid; }
    uint8_t operator[](int index) const { return m_table[size_t(index)]; }

private:
    std::array<uint8_t, kSize> m_table{};
    bool m_valid = false;
};

// One scrambling pass over a chunk of 256 bytes: for i from 1 to m - 1,
// chunk[(a + i) mod 256] ^= key[(chunk[a] + i) mod 64]. chunk[a] itself stays
// as it is and selects the key offset, so the same pass undoes itself.
void FirmwareXorPass(std::array<uint8_t, 256> &chunk, int a, int m, const FirmwareKey &key);

} // namespace ondrix::fw
