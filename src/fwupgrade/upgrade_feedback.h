#pragma once

#include <QString>

#include <functional>

namespace ondrix::fw
{

// The windows the upgrade shows while it runs: the timed wait window and the
// progress window stepped once per block.
class UpgradeFeedback
{
public:
    virtual ~UpgradeFeedback() = default;
    // Shows `text` for `durationMs` and calls `done` once the wait window has
    // closed itself.
    virtual void wait(const QString &text, int durationMs, std::function<void()> done) = 0;
    virtual void openProgress(int upper, const QString &text) = 0;
    virtual void stepProgress() = 0;
    virtual void closeProgress() = 0;
    // Closes whatever is open without calling anyone back.
    virtual void closeAll() = 0;
};

} // namespace ondrix::fw
