#pragma once

#include <QString>

namespace ondrix
{

class Prompter;
struct Station;

// Asks before a command replaces changes that were set on the pages but not
// downloaded: Yes/No, No being the answer of Enter and of the box's close.
// `consequence` says what the command does to them ("An Upload replaces them
// with what the modules hold."), `question` asks for it ("Upload anyway?").
// True when no slot is pending or the engineer said Yes.
bool mayReplacePendingChanges(Prompter &prompter, const Station &station, const QString &title,
                              const QString &consequence, const QString &question);

} // namespace ondrix
