#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace ondrix::fw
{

// A firmware file (".fw"): a 16-byte header whose bytes 1 and 2 hold the
// module type identifier, high byte first, then the image.
struct FirmwareFile {
    static constexpr int kHeaderSize = 16;
    // Images are tens of kilobytes; the size field of the initial download
    // could announce more, but no module holds more than this.
    static constexpr qint64 kMaxImageSize = 16 * 1024 * 1024;

    QString error; // empty when the file was read
    uint16_t moduleId = 0;
    QByteArray image;

    bool ok() const { return error.isEmpty(); }

    // The checks of a chosen path, in order: an empty path, anything but a
    // regular file (a FIFO would block the read for good), a file that
    // cannot be opened, a file without a whole header and image.
    static FirmwareFile read(const QString &path);
};

} // namespace ondrix::fw
