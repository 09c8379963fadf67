/*
 * Reads the controller's configuration by running an UploadSequence into a private Station,
 * leaving the user's records untouched. start() seeds that station's ConfigReal with what the
 * connect learnt from the real station, points the link's decoding at it and pauses monitoring and
 * supervision. onUploadFinished removes the decode target, copies the result into ConfigController
 * on success and restarts the timers unless the run was aborted.
 */
#include "transfer/controller_read.h"

#include "link/modbus_link.h"
#include "model/record_operations.h"
#include "transfer/transfer_timers.h"

namespace ondrix
{

ControllerRead::ControllerRead(Station &station, ModbusLink &link, StepRunner &runner, TransferTimers &timers,
                               ReportSink &sink, Prompter &prompter, QObject *parent)
    : QObject(parent), m_station(station), m_link(link), m_timers(timers), m_read(std::make_unique<Station>()),
      m_upload(*m_read, link, runner, sink, prompter)
{
    connect(&m_upload, &UploadSequence::finished, this, &ControllerRead::onUploadFinished);
}

ControllerRead::~ControllerRead()
{
    // Clears the decode target so the link cannot write into m_read after it is destroyed.
    m_link.setDecodeTarget(nullptr);
}

bool ControllerRead::start()
{
    if (m_running)
        return false;
    // A fresh record that knows only what the connect learnt: the unit the
    // controller answers as and the controller itself.
    const NodeConfig &real = m_station.ConfigReal;
    NodeConfig &read = m_read->ConfigReal;
    read = NodeConfig{};
    SetConfigRealToDefault(*m_read, 0);
    read.ControllerSupported = real.ControllerSupported;
    read.Controller = real.Controller;
    read.IPAddress = real.IPAddress;
    read.NetID = real.NetID;
    read.ControllerFWVersion = real.ControllerFWVersion;
    read.TotalSlot = real.TotalSlot;
    m_running = true;
    m_link.setDecodeTarget(m_read.get());
    // If the sequence refuses to start, decoding and the running flag are undone so nothing stays
    // redirected.
    if (!m_upload.ReadStationConfiguration(0)) {
        m_link.setDecodeTarget(nullptr);
        m_running = false;
        return false;
    }
    // The sequence can finish inside ReadStationConfiguration; onUploadFinished then has already
    // handled the timers, and stopping them here would leave them off.
    if (m_running) {
        m_timers.stopMonitor();
        m_timers.stopSupervision();
    }
    return true;
}

void ControllerRead::onUploadFinished(const UploadResult &result)
{
    // Ignores a finished signal that arrives when no read is running.
    if (!m_running)
        return;
    m_running = false;
    m_link.setDecodeTarget(nullptr);
    if (result.ok())
        m_station.ConfigController = m_read->ConfigReal;
    if (!result.aborted) {
        m_timers.startMonitor();
        m_timers.startSupervision();
    }
    emit finished(result.ok());
}

} // namespace ondrix
