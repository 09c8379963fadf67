/*
 * Runs a Download on the step runner. WriteStationConfiguration stops both timers, builds the
 * planner's plan and starts it. onRunnerFinished records an abort, restarts the timers unless
 * aborted, and emits finished with the planner's result. The runner's finished signal is connected
 * only for one run, so a plan started elsewhere does not end up here.
 */
#include "transfer/download_sequence.h"

#include "link/modbus_link.h"
#include "link/step_runner.h"
#include "transfer/transfer_texts.h"
#include "transfer/transfer_timers.h"

namespace ondrix
{

DownloadSequence::DownloadSequence(Station &station, ModbusLink &link, StepRunner &runner,
                                   TransferTimers &timers, ReportSink &sink, Prompter &prompter,
                                   QObject *parent)
    : QObject(parent), m_link(link), m_runner(runner), m_timers(timers), m_sink(sink), m_prompter(prompter),
      m_planner(station, sink, prompter)
{
    m_planner.setProgressListener([this](int done, int planned) { emit progressChanged(done, planned); });
}

DownloadSequence::~DownloadSequence()
{
    // Disconnecting before abort keeps any end the abort reports from reaching this object while
    // it is destroyed.
    if (m_running) {
        QObject::disconnect(m_connection);
        m_runner.abort();
    }
}

bool DownloadSequence::WriteStationConfiguration(int16_t node)
{
    if (m_running || m_runner.isRunning())
        return false;
    // The timers are stopped before the connection check, so the not-connected path below must
    // restart them.
    m_timers.stopMonitor();
    m_timers.stopSupervision();

    if (!m_link.isConnected()) {
        const QString text = QString::fromLatin1(kNotConnectedText);
        m_sink.showStatus(text);
        m_sink.appendLog(text);
        m_prompter.message(QString::fromLatin1(kErrorTitle), text, PromptIcon::None);
        // A fresh result reports started as false, telling listeners that no write was sent.
        m_planner.result() = DownloadResult{};
        restartTimers();
        emit finished(m_planner.result());
        return true;
    }
    m_running = true;
    m_connection = connect(&m_runner, &StepRunner::finished, this, &DownloadSequence::onRunnerFinished);
    // If the runner refuses the plan, the connection and the flag are undone and no finished() is
    // emitted.
    if (!m_runner.start(m_planner.plan(node))) {
        QObject::disconnect(m_connection);
        m_running = false;
        restartTimers();
        return false;
    }
    return true;
}

void DownloadSequence::restartTimers()
{
    m_timers.startMonitor();
    m_timers.startSupervision();
}

void DownloadSequence::onRunnerFinished(const PlanResult &result)
{
    QObject::disconnect(m_connection);
    m_running = false;
    m_planner.result().aborted = result.aborted;
    // A Disconnect that ended the run has stopped the timers for good.
    if (!result.aborted)
        restartTimers();
    emit finished(m_planner.result());
}

} // namespace ondrix
