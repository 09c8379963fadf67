#pragma once

#include <QString>

namespace ondrix::fw
{

// A file opened for reading only if it is a regular file. A FIFO, a device
// or a folder is refused before it is opened (a FIFO without a writer would
// block the open for good) and again on the opened descriptor, which is
// opened without blocking, in case the path was swapped in between.
struct RegularFile {
    int fd = -1;             // open for reading, close-on-exec; the caller owns it
    int error = 0;           // errno of a failed stat or open
    bool notRegular = false; // the path names something else than a regular file

    bool ok() const { return fd >= 0; }
};

RegularFile openRegularFile(const QString &path);

} // namespace ondrix::fw
