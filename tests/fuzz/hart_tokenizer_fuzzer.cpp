// libFuzzer entry for the HART text as typed into txtString or given to
// ondrix40-cli hart: tokenizer, parity and length rule, the send frame and its
// log lines. Any input either is refused with a message or gives a frame that
// fits one request, and the log never reads past the frame.
#include "hart/hart_frame.h"
#include "hart/hart_text.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void run(const QString &text, bool withParity)
{
    using namespace ondrix;
    const HartBytes frame = hartFrameBytes(text, withParity);
    if (!frame.ok()) {
        check(frame.bytes.empty());
        return;
    }
    const int n = int(frame.bytes.size());
    check(n >= 1 && n <= kHartMaxFrameBytes);
    const ModbusRequest request = hartSendRequest(int(frame.bytes.size() % 8), n % 8, frame.bytes);
    check(request.values.size() == size_t(5 + (n + 1) / 2));
    const QByteArray bytes = buildModbusFrame(request, 1, 1);
    check(uint8_t(bytes[5]) == (n % 2 == 0 ? 17 + n : 18 + n));
    const QStringList lines = hartSendLogLines(bytes, n);
    // Every byte of the frame is shown once, in order.
    qsizetype shown = 0;
    for (const QString &line : lines) {
        for (const QString &token : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (token == QLatin1String("-->"))
                continue;
            check(shown < bytes.size());
            check(token ==
                  QString::number(uint8_t(bytes[shown]), 16).rightJustified(2, QLatin1Char('0')).toUpper());
            ++shown;
        }
    }
    check(shown == bytes.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte chooses the check box; the rest is the typed text.
    const bool withParity = (data[0] & 1) != 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    run(text, withParity);
    return 0;
}
