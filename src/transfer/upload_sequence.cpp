/*
 * Runs an Upload as a single plan on the shared step runner: the planner builds the plan for the
 * node and holds the result, while the runner's finished signal is connected only while this
 * Upload runs, so a plan started elsewhere never ends it. Planner progress is passed on as
 * progressChanged, and the planner's result goes out with finished().
 */
#include "transfer/upload_sequence.h"

#include "link/modbus_link.h"
#include "link/step_runner.h"
#include "transfer/transfer_texts.h"

namespace ondrix
{

UploadSequence::UploadSequence(Station &station, ModbusLink &link, StepRunner &runner, ReportSink &sink,
                               Prompter &prompter, QObject *parent)
    : QObject(parent), m_link(link), m_runner(runner), m_sink(sink), m_prompter(prompter), m_planner(station)
{
    m_planner.setProgressListener([this](int done, int planned) { emit progressChanged(done, planned); });
}

UploadSequence::~UploadSequence()
{
    // The plan's steps refer to the planner: never leave them running.
    if (m_running) {
        QObject::disconnect(m_connection);
        m_runner.abort();
    }
}

bool UploadSequence::ReadStationConfiguration(int16_t node)
{
    if (m_running || m_runner.isRunning())
        return false;
    if (!m_link.isConnected()) {
        const QString text = QString::fromLatin1(kNotConnectedText);
        m_prompter.message(QString::fromLatin1(kErrorTitle), text, PromptIcon::None);
        m_sink.showStatus(text);
        m_sink.appendLog(text);
        // The result is emptied so finished() carries nothing from an earlier Upload.
        m_planner.result() = UploadResult{};
        emit finished(m_planner.result());
        return true;
    }
    m_running = true;
    // Connected before start so that a finish arriving during start itself is not missed.
    m_connection = connect(&m_runner, &StepRunner::finished, this, &UploadSequence::onRunnerFinished);
    if (!m_runner.start(m_planner.plan(node))) {
        QObject::disconnect(m_connection);
        m_running = false;
        return false;
    }
    return true;
}

void UploadSequence::onRunnerFinished(const PlanResult &result)
{
    QObject::disconnect(m_connection);
    m_running = false;
    // Only the aborted flag comes from the runner; the rest is whatever the planner holds.
    m_planner.result().aborted = result.aborted;
    emit finished(m_planner.result());
}

} // namespace ondrix
