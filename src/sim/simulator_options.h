#pragma once

#include "sim/simulator_faults.h"

#include <QHostAddress>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace ondrix
{

// Command line of ondrix40-sim.
struct SimulatorOptions {
    QString stationFile; // empty: the built-in demo station
    QHostAddress bind{QHostAddress::LocalHost};
    quint16 modbusPort = 502;
    quint16 commandPort = 10000;
    std::optional<QString> name;
    std::optional<int> firmwareVersion;
    std::optional<int> netId;
    std::optional<int> hartDelayMs; // how long a HART request shows PROCESSING
    QMap<int, QString> predefinedModules; // slot -> the model the controller expects there
    bool isStatic = false;
    SimulatorFaults faults;
    bool helpRequested = false;
    bool versionRequested = false;
};

// Parses the arguments (program name first). Numbers may be decimal or
// hexadecimal with a 0x prefix. Returns false with *error set for an unknown
// option, a missing value or a value out of range.
bool parseSimulatorOptions(const QStringList &arguments, SimulatorOptions *options, QString *error);

QString simulatorUsage();

} // namespace ondrix
