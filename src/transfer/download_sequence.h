#pragma once

#include "transfer/download_planner.h"

#include <QMetaObject>
#include <QObject>

namespace ondrix
{

class ModbusLink;
class StepRunner;
class TransferTimers;
struct PlanResult;

// Download: writes every pending slot of ConfigSetting to its module through
// the step runner. The monitor and supervision timers are off for the whole
// run, so the link carries only Download requests.
class DownloadSequence : public QObject
{
    Q_OBJECT
public:
    DownloadSequence(Station &station, ModbusLink &link, StepRunner &runner, TransferTimers &timers,
                     ReportSink &sink, Prompter &prompter, QObject *parent = nullptr);
    ~DownloadSequence() override;

    // Starts the Download of the node (always 0). Returns false, doing
    // nothing, while the runner runs another plan; finished() follows in
    // every other case (at once when the link is not connected).
    bool WriteStationConfiguration(int16_t node);

    bool isRunning() const { return m_running; }
    const DownloadResult &result() const { return m_planner.result(); }

signals:
    void finished(const ondrix::DownloadResult &result);
    // Requests done of requests planned, from (0, planned) at the start to
    // the last request; finished() follows. See TransferProgressListener.
    void progressChanged(int done, int planned);

private:
    void onRunnerFinished(const PlanResult &result);
    void restartTimers();

    ModbusLink &m_link;
    StepRunner &m_runner;
    TransferTimers &m_timers;
    ReportSink &m_sink;
    Prompter &m_prompter;
    DownloadPlanner m_planner;
    QMetaObject::Connection m_connection;
    bool m_running = false;
};

} // namespace ondrix
