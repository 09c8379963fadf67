#pragma once

#include "settings/file_write_result.h"

#include <QByteArray>
#include <QString>

namespace ondrix
{

// Replaces the file at path with bytes, or leaves it exactly as it was.
//
// The bytes go to a new file in the same folder, every write is checked, the
// data is synced to the disk and only then renamed over the old file, so a
// full disk, a write error or a crash never leaves a truncated file behind.
// A symbolic link is followed: the file it points to is replaced and the
// link stays. Anything that is not a regular file (a folder, a device, a
// FIFO, a socket, a link to nothing) is refused before anything is written,
// because renaming over it would destroy it. A replaced file keeps its
// permissions (and, where allowed, its owner). On failure the result carries
// a sentence naming the file and the system's description of the error.
FileWriteResult writeFileSafely(const QString &path, const QByteArray &bytes);

// Why the file at path must not be replaced by a save, or the empty text when
// it may: the refusal writeFileSafely gives for a target that is not a
// regular file. A missing file may be created.
QString unsafeSaveTargetReason(const QString &path);

// Why a save to path could not succeed, as a sentence naming it, or the empty
// text when it can be tried: unsafeSaveTargetReason's refusals, a path that
// cannot be examined, and a folder that is missing, is no folder or does not
// take new files. For a check before anything else is done.
QString saveTargetProblem(const QString &path);

} // namespace ondrix
