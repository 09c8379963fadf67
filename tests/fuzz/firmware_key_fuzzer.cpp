// A firmware key file: any text. A key that parses is written out again in
// the plainest form and must parse to the same 64 bytes.
#include "fwupgrade/firmware_key.h"

#include <QStringList>

#include <cstdint>
#include <cstdlib>

using namespace ondrix::fw;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    QString error;
    const std::optional<FirmwareKey> key = FirmwareKey::parse(text, &error);
    if (!key) {
        if (error.isEmpty())
            std::abort();
        return 0;
    }
    QStringList words;
    for (int i = 0; i < FirmwareKey::kSize; ++i)
        words << QString::number((*key)[i], 16);
    const std::optional<FirmwareKey> again = FirmwareKey::parse(words.join(QLatin1Char('\n')));
    if (!again)
        std::abort();
    for (int i = 0; i < FirmwareKey::kSize; ++i)
        if ((*again)[i] != (*key)[i])
            std::abort();
    return 0;
}
