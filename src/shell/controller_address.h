#pragma once

#include <QString>

#include <optional>

namespace ondrix
{

// The controller address of the IP box: four decimal numbers 0 to 255
// separated by dots. Anything else would go to a host-name lookup, which the
// tool never asks for. Returns the address in its plain form (leading zeros
// dropped, so no resolver reads a part as octal), or nothing when the text is
// not such an address.
std::optional<QString> dottedIpv4Address(const QString &text);

// The message for a text that is not such an address.
QString invalidControllerAddressText(const QString &text);

} // namespace ondrix

namespace ondrix
{

// What typing could have put into the IP and net ID boxes: the digits and the
// dots of text, in order. Pasted or dropped text is kept to this.
QString typableEntryText(const QString &text);

} // namespace ondrix
