#pragma once

#include "model/station.h"
#include "transfer/upload_sequence.h"

#include <QObject>

#include <memory>

namespace ondrix
{

class ModbusLink;
class StepRunner;
class TransferTimers;

// Reads what the controller holds into Station::ConfigController with the
// Upload's own reads, for a review that finds it unknown (a file loaded, no
// Upload since connecting). The answers are decoded into a record of its
// own: ConfigReal, ConfigSetting, the pages and the tables stay as they are.
// Both timers are held while it reads, as during an Upload.
class ControllerRead : public QObject
{
    Q_OBJECT
public:
    ControllerRead(Station &station, ModbusLink &link, StepRunner &runner, TransferTimers &timers,
                   ReportSink &sink, Prompter &prompter, QObject *parent = nullptr);
    ~ControllerRead() override;

    // false, doing nothing, while another sequence runs. finished() follows
    // in every other case.
    bool start();
    bool isRunning() const { return m_running; }

signals:
    // ok: every read was answered and ConfigController holds them.
    void finished(bool ok);

private:
    void onUploadFinished(const UploadResult &result);

    Station &m_station;
    ModbusLink &m_link;
    TransferTimers &m_timers;
    std::unique_ptr<Station> m_read;
    UploadSequence m_upload;
    bool m_running = false;
};

} // namespace ondrix
