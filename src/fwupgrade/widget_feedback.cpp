#include "fwupgrade/widget_feedback.h"

#include "fwupgrade/progress_wnd.h"
#include "fwupgrade/wait_dialog.h"

#include <QCoreApplication>
#include <QTimer>

namespace ondrix::fw
{

void WidgetFeedback::wait(const QString &text, int durationMs, std::function<void()> done)
{
    if (m_wait)
        m_wait->dismiss();
    m_wait = new WaitDialog(text, durationMs, m_owner);
    // The window deletes itself once closed; the sequence goes on from the
    // event loop, not from inside the window's own close.
    QObject::connect(m_wait, &WaitDialog::finished, QCoreApplication::instance(),
                     [done] { QTimer::singleShot(0, QCoreApplication::instance(), done); });
    m_wait->start();
}

void WidgetFeedback::openProgress(int upper, const QString &text)
{
    closeProgress();
    m_progress = new CProgressWnd(m_owner);
    m_progress->SetRange(0, upper);
    m_progress->SetText(text);
}

void WidgetFeedback::stepProgress()
{
    if (m_progress)
        m_progress->StepIt();
}

void WidgetFeedback::closeProgress()
{
    if (m_progress)
        m_progress->Close();
}

void WidgetFeedback::closeAll()
{
    closeProgress();
    if (m_wait) {
        m_wait->disconnect();
        m_wait->dismiss();
    }
}

} // namespace ondrix::fw
