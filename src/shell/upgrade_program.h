#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace ondrix
{

class Prompter;

// The controller the upgrade program is started for: the address in the
// window's IP box (the connected one while connected) and the Modbus/TCP
// port of the window's connection.
struct UpgradeProgramTarget {
    QString host;
    uint16_t modbusPort = 502;
};

// "--host ADDRESS --modbus-port PORT", the upgrade program's own options.
// The address goes along only when it is four dotted numbers (the only
// kind the upgrade window takes), in its plain form.
QStringList upgradeProgramArguments(const UpgradeProgramTarget &target);

// "I/O FW upgrade...": starts the upgrade program from `folder`, detached and
// working in that folder, for `target` when one is given. A program that is
// missing or will not start is named in an error box.
void startUpgradeProgram(const QString &folder, Prompter &prompter,
                         const std::optional<UpgradeProgramTarget> &target = std::nullopt);

} // namespace ondrix
