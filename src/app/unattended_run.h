#pragma once

#include "app/command_line_options.h"

#include <QObject>
#include <QTimer>

#include <functional>

class QWidget;

namespace ondrix
{

class MainWindow;
class ShellSession;
class UnattendedTrend;
struct UploadResult;

// The steps of an unattended run, as an engineer would take them once the
// window is up and the controller address is known: connect, upload, switch
// monitoring on, show a page, store a picture of the window and end. Every
// step waits for the one before; a run that does not reach its picture within
// its limit stores what the window shows and ends with a failure code.
class UnattendedRun : public QObject
{
    Q_OBJECT
public:
    // Exit codes of a run that takes a picture.
    static constexpr int kExitPictureTaken = 0;
    static constexpr int kExitStepFailed = 2;
    static constexpr int kExitPictureFailed = 3;
    static constexpr int kExitTimedOut = 4;
    // Limit of the whole run before the picture, beyond the picture delay.
    static constexpr int kRunLimitMs = 60000;

    UnattendedRun(MainWindow &window, ShellSession &session, const CommandLineOptions &options,
                  QObject *parent = nullptr);

    // Both must have happened before the first step.
    void controllerReady();
    void windowShown();

    bool stepFailed() const { return m_stepFailed; }
    // The trend steps, run after the others when the options ask for a
    // trend; the picture then shows the Scope window.
    void setTrendStep(UnattendedTrend *trend) { m_trend = trend; }

    // The HART step of --hart, run after the upload: it calls done(ok) when
    // over; `window` is the window the picture then shows.
    void setHartStep(std::function<void(std::function<void(bool ok)> done)> step,
                     std::function<QWidget *()> window);

    // The review step of --review, run last: false when it failed;
    // `window` is the dialog the picture then shows.
    void setReviewStep(std::function<bool()> step, std::function<QWidget *()> window);
    // --disconnect-after-set: stores the values through the pages (false
    // when that failed); Disconnect is pressed after it.
    void setStoreStep(std::function<bool()> store) { m_storeStep = std::move(store); }
    // --traffic: opens the traffic window after the other steps and gives
    // it; the picture then shows it.
    void setTrafficWindow(std::function<QWidget *()> open) { m_openTraffic = std::move(open); }

signals:
    // The run is over; the program ends with this code.
    void finished(int exitCode);

private:
    void maybeStart();
    void onConnectFinished(bool ok);
    void onUploadFinished(const UploadResult &result);
    void afterSteps();
    // The slot or MCU picture of the options, and the tab to show.
    void clickPicture();
    void takePicture();
    void finish(int exitCode);

    MainWindow &m_window;
    ShellSession &m_session;
    CommandLineOptions m_options;
    QTimer m_pictureDelay;
    QTimer m_runLimit;
    std::function<void(std::function<void(bool)>)> m_hartStep;
    std::function<QWidget *()> m_hartWindow;
    std::function<bool()> m_reviewStep;
    std::function<QWidget *()> m_reviewWindow;
    std::function<QWidget *()> m_openTraffic;
    std::function<bool()> m_storeStep;
    QWidget *m_trafficWindow = nullptr;
    bool m_controllerReady = false;
    bool m_windowShown = false;
    bool m_started = false;
    bool m_stepFailed = false;
    bool m_timedOut = false;
    bool m_finished = false;
    UnattendedTrend *m_trend = nullptr;
    bool m_trendStarted = false;
};

} // namespace ondrix
