/*
 * Drives an unattended run through the main window's own toolbar actions, one step after another,
 * and ends it by storing a PNG picture and emitting an exit code. The run starts only once both
 * controllerReady and windowShown have been called. Connect and upload then chain through the
 * session's finished signals, and each handler disconnects itself before the next step; the HART
 * step continues through a callback. afterSteps runs the trend, which calls afterSteps again when
 * it finishes, then the page, click, review, traffic and store steps, and arms the picture delay.
 * A failing step only sets m_stepFailed, so the run still goes on to its picture; the run limit
 * takes the picture early and marks the run timed out.
 */
#include "app/unattended_run.h"

#include "app/unattended_trend.h"
#include "editor_ui/page_view.h"
#include "scope_ui/scope_window.h"
#include "shell/main_window.h"
#include "shell/shell_session.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>
#include <QTabWidget>
#include <QToolButton>

namespace ondrix
{

UnattendedRun::UnattendedRun(MainWindow &window, ShellSession &session, const CommandLineOptions &options,
                             QObject *parent)
    : QObject(parent), m_window(window), m_session(session), m_options(options)
{
    // Armed only at the end of afterSteps, so the picture is taken screenshotDelayMs after the
    // last step has been started.
    m_pictureDelay.setSingleShot(true);
    connect(&m_pictureDelay, &QTimer::timeout, this, &UnattendedRun::takePicture);
    // A step that never ends (a controller that stops answering, a message
    // box nobody closes) must not keep an unattended run alive: the picture
    // then shows where it stopped. Timers also run inside a modal box.
    m_runLimit.setSingleShot(true);
    // A picture taken here exits with kExitTimedOut even when no step failed, because takePicture
    // checks m_timedOut before m_stepFailed.
    connect(&m_runLimit, &QTimer::timeout, this, [this] {
        m_timedOut = true;
        takePicture();
    });
}

void UnattendedRun::setHartStep(std::function<void(std::function<void(bool)>)> step,
                                std::function<QWidget *()> window)
{
    // Called only from onUploadFinished, and only when --hart is set and the upload succeeded.
    m_hartStep = std::move(step);
    m_hartWindow = std::move(window);
}

void UnattendedRun::setReviewStep(std::function<bool()> step, std::function<QWidget *()> window)
{
    m_reviewStep = std::move(step);
    m_reviewWindow = std::move(window);
}

void UnattendedRun::controllerReady()
{
    m_controllerReady = true;
    maybeStart();
}

void UnattendedRun::windowShown()
{
    m_windowShown = true;
    maybeStart();
}

void UnattendedRun::maybeStart()
{
    // The two readiness calls may come in either order and more than once; m_started makes sure
    // the steps begin only once.
    if (m_started || !m_controllerReady || !m_windowShown)
        return;
    m_started = true;
    // A trend waits for its ticks on the scope's 1000 ms timer.
    const int trendMs = m_options.trend.isEmpty() ? 0 : m_options.trendTicks * 1000;
    if (!m_options.screenshot.isEmpty())
        m_runLimit.start(kRunLimitMs + trendMs + m_options.screenshotDelayMs);
    if (!m_options.connect) {
        afterSteps();
        return;
    }
    // Connected before the action is triggered, so a connect that finishes inside trigger() is
    // still seen.
    connect(&m_session, &ShellSession::connectFinished, this, &UnattendedRun::onConnectFinished);
    m_window.toolbarAction(MainWindow::TbConnect)->trigger();
}

void UnattendedRun::onConnectFinished(bool ok)
{
    // Disconnected first, so a later connectFinished, such as one from a connect pressed by hand,
    // does not start the upload step again.
    disconnect(&m_session, &ShellSession::connectFinished, this, &UnattendedRun::onConnectFinished);
    // A failed connect skips upload, monitoring and HART, but still reaches afterSteps so that the
    // run ends with a picture and kExitStepFailed.
    if (!ok) {
        m_stepFailed = true;
        afterSteps();
        return;
    }
    if (!m_options.upload) {
        afterSteps();
        return;
    }
    connect(&m_session, &ShellSession::uploadFinished, this, &UnattendedRun::onUploadFinished);
    m_window.toolbarAction(MainWindow::TbUpload)->trigger();
}

void UnattendedRun::onUploadFinished(const UploadResult &result)
{
    disconnect(&m_session, &ShellSession::uploadFinished, this, &UnattendedRun::onUploadFinished);
    if (!result.ok())
        m_stepFailed = true;
    // Pressed only when monitoring is off, so a monitor that is already running is left alone; the
    // second check catches a press that did not switch it on.
    if (m_options.monitor && !m_window.commandState().monitoring()) {
        m_window.toolbarAction(MainWindow::TbMonitor)->trigger();
        if (!m_window.commandState().monitoring())
            m_stepFailed = true;
    }
    if (m_options.hart) {
        // HART needs a successful upload. Without a step, or after a failed upload, the run is
        // marked failed and goes on to afterSteps without HART.
        if (!m_hartStep || !result.ok()) {
            m_stepFailed = true;
        } else {
            // The run continues only when the step calls done; a step that never calls it is ended
            // by the run limit.
            m_hartStep([this](bool ok) {
                if (!ok)
                    m_stepFailed = true;
                afterSteps();
            });
            return;
        }
    }
    afterSteps();
}

void UnattendedRun::afterSteps()
{
    // The trend's finished handler calls afterSteps again, and m_trendStarted lets that second
    // pass go on to the remaining steps. A step that failed earlier skips the trend.
    if (m_trend && m_trend->wanted() && !m_trendStarted && !m_stepFailed) {
        m_trendStarted = true;
        connect(m_trend, &UnattendedTrend::finished, this, [this](bool ok) {
            if (!ok)
                m_stepFailed = true;
            afterSteps();
        });
        m_trend->start();
        return;
    }
    // Monitoring is watched in the mapping tables: a run that switched it on
    // shows them unless another page was asked for.
    const bool clicksPicture = m_options.slot >= 0 || m_options.mcu >= 0;
    QString page = m_options.page;
    if (page.isEmpty() && m_options.monitor && !clicksPicture)
        page = QStringLiteral("MappingTable");
    // Any page name other than "MappingTable" passes false here.
    if (!page.isEmpty())
        m_window.showMappingOrEventLog(page == QLatin1String("MappingTable"));
    if (clicksPicture)
        clickPicture();
    // A missing review step counts as a failure; otherwise the step runs, and a false result
    // counts as a failure.
    if (m_options.review && (!m_reviewStep || !m_reviewStep()))
        m_stepFailed = true;
    if (m_options.traffic) {
        // Kept for takePicture, which prefers this window over every other one.
        m_trafficWindow = m_openTraffic ? m_openTraffic() : nullptr;
        if (!m_trafficWindow)
            m_stepFailed = true;
    }
    if (!m_options.disconnectAfterSet.isEmpty()) {
        // Disconnect is pressed only after the store step has succeeded.
        if (!m_storeStep || !m_storeStep()) {
            m_stepFailed = true;
        } else {
            // From the event loop: the question the Disconnect asks waits for
            // an answer, and the picture is taken while it does.
            QTimer::singleShot(0, this,
                               [this] { m_window.toolbarAction(MainWindow::TbDisconnect)->trigger(); });
        }
    }
    if (!m_options.screenshot.isEmpty())
        m_pictureDelay.start(m_options.screenshotDelayMs);
}

void UnattendedRun::clickPicture()
{
    // A slot wins over an MCU when both are set; for example, slot 3 looks up the button
    // "optSlot_3".
    const QString name = m_options.slot >= 0 ? QStringLiteral("optSlot_%1").arg(m_options.slot)
                                             : QStringLiteral("optMCU_%1").arg(m_options.mcu);
    auto *button = m_window.findChild<QToolButton *>(name);
    // Without the button, the sub-page and tab steps are skipped as well.
    if (!button) {
        m_stepFailed = true;
        return;
    }
    button->click();
    if (!m_options.subPage.isEmpty()) {
        auto *view = qobject_cast<PageView *>(m_window.currentPage());
        // Any sub-page name other than "mode" selects the Value sub-page.
        const auto which =
            m_options.subPage == QLatin1String("mode") ? PageView::SubPage::Mode : PageView::SubPage::Value;
        if (!view || !view->showSubPage(which))
            m_stepFailed = true;
    }
    if (m_options.tab < 0)
        return;
    bool shown = false;
    // Every tab widget on the current page that has that index visible is switched. The step fails
    // only when none has it; for example, tab 2 on a page whose only tab widget has 2 tabs fails.
    if (QWidget *page = m_window.currentPage())
        for (QTabWidget *tabs : page->findChildren<QTabWidget *>())
            if (m_options.tab < tabs->count() && tabs->isTabVisible(m_options.tab)) {
                tabs->setCurrentIndex(m_options.tab);
                shown = true;
            }
    if (!shown)
        m_stepFailed = true;
}

void UnattendedRun::takePicture()
{
    // takePicture can be reached from either timer; m_finished makes sure the run ends only once.
    if (m_finished)
        return;
    m_pictureDelay.stop();
    m_runLimit.stop();
    const QString path = QFileInfo(m_options.screenshot).absoluteFilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Order of preference: traffic window, HART window, review dialog, trend Scope window, then
    // the main window.
    QWidget *shown = &m_window;
    if (m_trafficWindow)
        shown = m_trafficWindow;
    else if (m_options.hart && m_hartWindow && m_hartWindow())
        shown = m_hartWindow();
    else if (m_options.review && m_reviewWindow && m_reviewWindow())
        shown = m_reviewWindow();
    else if (m_trend && m_trend->scopeWindow())
        shown = m_trend->scopeWindow();
    QPixmap picture = shown->grab();
    // A message box open over the window is part of what it shows.
    QWidget *box = QApplication::activeModalWidget();
    // The box is drawn in only over the main window; its corner is mapped through global
    // coordinates into window coordinates.
    if (shown == &m_window && box && box != shown && box->isVisible()) {
        QPainter painter(&picture);
        painter.drawPixmap(m_window.mapFromGlobal(box->mapToGlobal(QPoint(0, 0))), box->grab());
    }
    // A picture that could not be grabbed or saved exits with kExitPictureFailed, ahead of a
    // timeout or a failed step.
    if (picture.isNull() || !picture.save(path, "PNG")) {
        finish(kExitPictureFailed);
        return;
    }
    // A timeout outranks a step failure: a run that timed out after a failed step exits with 4,
    // not 2.
    finish(m_timedOut ? kExitTimedOut : m_stepFailed ? kExitStepFailed : kExitPictureTaken);
}

void UnattendedRun::finish(int exitCode)
{
    m_finished = true;
    // The links are closed before finished is emitted, so any receiver of the signal sees them
    // closed.
    m_session.closeLinks();
    emit finished(exitCode);
}

} // namespace ondrix
