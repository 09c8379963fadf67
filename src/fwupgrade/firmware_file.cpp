#include "fwupgrade/firmware_file.h"

#include "fwupgrade/regular_file.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace ondrix::fw
{

FirmwareFile FirmwareFile::read(const QString &path)
{
    FirmwareFile result;
    if (path.isEmpty()) {
        result.error = QStringLiteral("The path of the file is not correct.");
        return result;
    }
    const RegularFile opened = openRegularFile(path);
    if (opened.notRegular) {
        result.error = QStringLiteral("Can't open file %1: it is not a regular file.").arg(path);
        return result;
    }
    if (!opened.ok()) {
        result.error = QStringLiteral("Can't open file %1, error = %2").arg(path).arg(uint(opened.error));
        return result;
    }
    // The unique_ptr calls fclose, which also closes the descriptor. If fdopen fails, the
    // descriptor is still open, so it is closed by hand.
    std::unique_ptr<std::FILE, int (*)(std::FILE *)> file(::fdopen(opened.fd, "rb"), &std::fclose);
    if (!file) {
        const int error = errno;
        ::close(opened.fd);
        result.error = QStringLiteral("Can't open file %1, error = %2").arg(path).arg(uint(error));
        return result;
    }
    QByteArray bytes;
    char buffer[4096];
    // Reading stops once more than kHeaderSize + kMaxImageSize bytes are in, so an oversized file
    // is rejected without being read whole; it also stops at end of file or on a failed read.
    while (bytes.size() <= kHeaderSize + kMaxImageSize) {
        const size_t got = std::fread(buffer, 1, sizeof buffer, file.get());
        if (got == 0)
            break;
        bytes.append(buffer, qsizetype(got));
    }
    // A header alone carries no image: sending it would start an update that
    // leaves the module without firmware.
    if (bytes.size() <= kHeaderSize || bytes.size() > kHeaderSize + kMaxImageSize) {
        result.error = QStringLiteral("Failed to read firmware file.");
        return result;
    }
    // For example, bytes 1 and 2 of 0x12 and 0x34 give module id 0x1234.
    result.moduleId = uint16_t(uint8_t(bytes[1]) << 8 | uint8_t(bytes[2]));
    result.image = bytes.mid(kHeaderSize);
    return result;
}

} // namespace ondrix::fw
