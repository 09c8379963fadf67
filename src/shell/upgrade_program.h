#pragma once

#include <QString>

namespace ondrix
{

class Prompter;

// "I/O FW upgrade...": starts the upgrade program from `folder`, detached and
// working in that folder. A program that is missing or will not start is
// named in an error box.
void startUpgradeProgram(const QString &folder, Prompter &prompter);

} // namespace ondrix
