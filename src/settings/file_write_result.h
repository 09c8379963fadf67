#pragma once

#include <QString>

namespace ondrix
{

// Outcome of writing a file: on failure, the system's description of the
// error; the file that was there before is left as it was.
struct FileWriteResult {
    bool ok = false;
    QString errorText;

    explicit operator bool() const { return ok; }
};

} // namespace ondrix
