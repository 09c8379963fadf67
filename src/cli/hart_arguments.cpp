/*
 * Turns the words after "hart" into a HartCliArguments. "--parity" may stand anywhere and is
 * pulled out first; the three words left must be a slot, a channel and the frame text. Slot and
 * channel must be decimal numbers in 0..7. The text is run through hartFrameBytes, so a text the
 * window would refuse fails here, before the link is used.
 */
#include "cli/hart_arguments.h"

#include "hart/hart_text.h"

namespace ondrix
{

namespace
{

// The HART window offers slots and channels 0 to 7.
constexpr int kLastSlot = 7;
constexpr int kLastChannel = 7;

// Only base-10 digits count, so "0x3" fails toInt. An out-of-range number such as "8" also gives
// nullopt.
std::optional<int> number(const QString &text, int last)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok || value < 0 || value > last)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<QString> parseHartArguments(const QStringList &rest, HartCliArguments &out)
{
    QStringList positional;
    bool parity = false;
    for (const QString &arg : rest) {
        if (arg == QLatin1String("--parity"))
            parity = true;
        else
            positional << arg;
    }
    if (positional.size() != 3)
        return QStringLiteral("hart needs SLOT CHANNEL 'HEX BYTES' [--parity]");
    const std::optional<int> slot = number(positional[0], kLastSlot);
    if (!slot)
        return QStringLiteral("hart: the slot must be 0 to %1").arg(kLastSlot);
    const std::optional<int> channel = number(positional[1], kLastChannel);
    if (!channel)
        return QStringLiteral("hart: the channel must be 0 to %1").arg(kLastChannel);
    const HartBytes bytes = hartFrameBytes(positional[2], parity);
    if (!bytes.ok())
        return QStringLiteral("hart: ") + bytes.error;
    // out is written only after every check has passed; on any refusal it keeps what it held.
    out = {*slot, *channel, positional[2], parity};
    return std::nullopt;
}

} // namespace ondrix
