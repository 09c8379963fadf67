#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace ondrix
{

// ondrix40-cli hart SLOT CHANNEL 'HEX BYTES' [--parity]
struct HartCliArguments {
    int slot = 0;
    int channel = 0;
    QString text;
    bool parity = false;
};

// Parses the arguments after "hart" into `out`; the reason when they are not
// usable, a text the HART window would refuse included.
std::optional<QString> parseHartArguments(const QStringList &rest, HartCliArguments &out);

} // namespace ondrix
