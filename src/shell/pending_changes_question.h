#pragma once

#include <QString>

#include <vector>

namespace ondrix
{

class Prompter;
struct Station;

// Slots marked for Download whose wanted configuration differs from the one
// read: what a file load or an Upload marked without an edit (the file, the
// modules, still hold it) is not counted.
std::vector<int> slotsWithChangesNotDownloaded(const Station &station);

// Asks before a command replaces changes that were set on the pages but not
// downloaded: Yes/No, No being the answer of Enter and of the box's close.
// `consequence` says what the command does to them ("An Upload replaces them
// with what the modules hold."), `question` asks for it ("Upload anyway?").
// True when no slot holds such changes or the engineer said Yes.
bool mayReplacePendingChanges(Prompter &prompter, const Station &station, const QString &title,
                              const QString &consequence, const QString &question);

} // namespace ondrix
