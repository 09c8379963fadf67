#pragma once

#include "model/node_config.h"

#include <QStringList>

namespace ondrix::test
{

// Names of the entries that differ between two records ("RangeCode[3][7]"),
// every field of the record but the HART replies included.
QStringList configDifferences(const NodeConfig &a, const NodeConfig &b);

} // namespace ondrix::test
