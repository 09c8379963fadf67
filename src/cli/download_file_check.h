#pragma once

#include <QString>

namespace ondrix
{

// Why `download FILE` must not send the settings file at path, as the lines
// to print (each ending in a line break), or the empty text when it may: the
// values the catalog check refuses, naming section and key (the first few of
// them), and a file that loads no slot. Checked before connecting.
QString downloadFileRefusal(const QString &path);

} // namespace ondrix
