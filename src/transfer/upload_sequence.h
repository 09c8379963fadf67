#pragma once

#include "model/prompter.h"
#include "model/report_sink.h"
#include "transfer/upload_planner.h"

#include <QMetaObject>
#include <QObject>

namespace ondrix
{

class ModbusLink;
class StepRunner;
struct PlanResult;

// Upload: reads the complete configuration of the node into ConfigReal
// through the step runner, one request at a time.
class UploadSequence : public QObject
{
    Q_OBJECT
public:
    UploadSequence(Station &station, ModbusLink &link, StepRunner &runner, ReportSink &sink,
                   Prompter &prompter, QObject *parent = nullptr);
    ~UploadSequence() override;

    // Starts the Upload of the node (always 0). When the Modbus link is not
    // connected it reports "Fail to connect with Ondrix-40" and finishes at
    // once. Returns false, doing nothing, while the runner runs another plan.
    // finished() follows in every other case.
    bool ReadStationConfiguration(int16_t node);

    bool isRunning() const { return m_running; }
    const UploadResult &result() const { return m_planner.result(); }

signals:
    void finished(const ondrix::UploadResult &result);
    // Requests done of requests planned, from (0, planned) at the start to
    // the last request; finished() follows. See TransferProgressListener.
    void progressChanged(int done, int planned);

private:
    void onRunnerFinished(const PlanResult &result);

    ModbusLink &m_link;
    StepRunner &m_runner;
    ReportSink &m_sink;
    Prompter &m_prompter;
    UploadPlanner m_planner;
    QMetaObject::Connection m_connection;
    bool m_running = false;
};

} // namespace ondrix
