#pragma once

#include "sim/simulated_station.h"
#include "sim/simulator_faults.h"

#include <QByteArray>
#include <QStringList>

namespace ondrix
{

// Answers what arrived on the command channel: "19!controller" (the name),
// "19!getnetid", "19!getfwver" (decimal text) and "19!setnetid N" (the new
// net ID for 1..247, "-1" otherwise). Unknown and refused commands are
// answered "-1". Several commands in one arrival are answered in order, the
// answers joined. The commands handled are appended to *handled.
QByteArray answerCommandChannel(SimulatedStation &station, const SimulatorFaults &faults,
                                const QByteArray &text, QStringList *handled);

} // namespace ondrix
