#pragma once

#include <QTextStream>

namespace ondrix
{

// `ondrix40-cli fields`: every page's fields as `set` names them.
void printFields(QTextStream &out);

} // namespace ondrix
