/*
 * Adds a Traffic item to the Online menu. The item opens a traffic window over a capture of the
 * Modbus link and the command channel. The last failure cause found by the capture's diagnosis is
 * shown as the status line's tooltip. The window is made on first use, parented to the main
 * window, and deleted with this object.
 */
#include "app/traffic_wiring.h"

#include "app/unattended_run.h"
#include "link_ui/traffic_window.h"
#include "shell/main_window.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>

namespace ondrix
{

TrafficWiring::TrafficWiring(MainWindow &window, Prompter &prompter, ModbusLink &link, CommandChannel &command,
                             StepRunner &runner, QObject *parent)
    : QObject(parent), m_main(window), m_prompter(prompter), m_capture(link, command)
{
    // The diagnosis also follows the runner's command steps.
    m_capture.diagnosis().watchCommandSteps(runner);
    // Without an Online menu no item is added, and the window then opens only through serve().
    if (auto *online = window.findChild<QMenu *>(QStringLiteral("mnuOnline"))) {
        QAction *traffic = online->addAction(QStringLiteral("Traffic..."));
        traffic->setObjectName(QStringLiteral("mnuTraffic"));
        connect(traffic, &QAction::triggered, this, &TrafficWiring::showWindow);
    }
    connect(&m_capture.diagnosis(), &FailureDiagnosis::causeFound, this, [this](const FailureCause &cause) {
        // Each new cause replaces the tooltip, so only the latest one is shown.
        if (auto *status = m_main.findChild<QLineEdit *>(QStringLiteral("txtStatus")))
            status->setToolTip(QStringLiteral("Last failure: ") + cause.text);
    });
}

TrafficWiring::~TrafficWiring()
{
    delete m_window;
}

TrafficWindow *TrafficWiring::window() const
{
    return m_window;
}

void TrafficWiring::serve(UnattendedRun &run)
{
    // Asking for the window for the run's picture also creates and shows it.
    run.setTrafficWindow([this]() -> QWidget * {
        showWindow();
        return m_window;
    });
}

void TrafficWiring::showWindow()
{
    if (!m_window)
        m_window = new TrafficWindow(m_capture.recorder(), m_prompter, &m_main);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

} // namespace ondrix
