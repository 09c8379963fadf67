// A firmware file as the engineer picks it: any bytes. The reader takes the
// module identifier from the header and the rest as the image, or refuses.
#include "fwupgrade/firmware_file.h"

#include <QFile>
#include <QTemporaryFile>

#include <cstdint>
#include <cstdlib>

using namespace ondrix::fw;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryFile file;
    if (!file.isOpen() && !file.open())
        std::abort();
    if (!file.resize(0) || !file.seek(0) ||
        file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size) || !file.flush())
        std::abort();

    const FirmwareFile read = FirmwareFile::read(file.fileName());
    if (read.ok()) {
        if (size <= size_t(FirmwareFile::kHeaderSize) ||
            read.image.size() != qsizetype(size) - FirmwareFile::kHeaderSize)
            std::abort();
        if (read.moduleId != uint16_t(data[1] << 8 | data[2]))
            std::abort();
    }
    return 0;
}
