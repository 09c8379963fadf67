#pragma once

#include <QString>

namespace ondrix
{

// Where progress and results go: the status line and the event log in the
// window, stderr in the command-line tool.
class ReportSink
{
public:
    virtual ~ReportSink() = default;
    // Replaces the status-line text.
    virtual void showStatus(const QString &text) = 0;
    // Appends one row to the event log.
    virtual void appendLog(const QString &text) = 0;

    // Shows a text in the status line and, when it is a logged text, in the
    // event log as well.
    void report(const QString &text, bool log)
    {
        showStatus(text);
        if (log)
            appendLog(text);
    }
};

} // namespace ondrix
