/*
 * Implements UpgradeFeedback with Qt windows parented to an optional owner. wait() opens a
 * self-closing WaitDialog, and the progress calls drive a CProgressWnd. The QPointer fields become
 * null once their window is deleted, so the methods' checks skip windows that are already gone.
 */
#pragma once

#include "fwupgrade/progress_wnd.h"
#include "fwupgrade/upgrade_feedback.h"
#include "fwupgrade/wait_dialog.h"

#include <QPointer>
#include <QWidget>

namespace ondrix::fw
{

// The upgrade's wait and progress windows, owned by the given window (none in
// batch mode).
class WidgetFeedback : public UpgradeFeedback
{
public:
    explicit WidgetFeedback(QWidget *owner = nullptr) : m_owner(owner) {}
    // Any wait or progress window still open is closed along with this object.
    ~WidgetFeedback() override { closeAll(); }

    void wait(const QString &text, int durationMs, std::function<void()> done) override;
    void openProgress(int upper, const QString &text) override;
    void stepProgress() override;
    void closeProgress() override;
    void closeAll() override;

    CProgressWnd *progressWindow() const { return m_progress; }
    WaitDialog *waitDialog() const { return m_wait; }

private:
    QPointer<QWidget> m_owner;
    QPointer<CProgressWnd> m_progress;
    QPointer<WaitDialog> m_wait;
};

} // namespace ondrix::fw
