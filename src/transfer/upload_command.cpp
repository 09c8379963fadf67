/*
 * Runs the Upload command. run() starts the Upload of node 0 and holds both timers.
 * onUploadFinished acts only for a run started here: unless the Upload was aborted, it applies the
 * follow-up and restarts the timers, and it re-emits finished in either case.
 */
#include "transfer/upload_command.h"

#include "model/record_operations.h"
#include "transfer/transfer_timers.h"

namespace ondrix
{

UploadCommand::UploadCommand(UploadSequence &upload, Station &station, TransferTimers &timers, Hooks hooks,
                             QObject *parent)
    : QObject(parent), m_upload(upload), m_station(station), m_timers(timers), m_hooks(std::move(hooks))
{
    connect(&m_upload, &UploadSequence::finished, this, &UploadCommand::onUploadFinished);
}

bool UploadCommand::run()
{
    m_active = true;
    if (!m_upload.ReadStationConfiguration(0)) {
        m_active = false;
        return false;
    }
    // As during a Download, no timer may send while the Upload runs.
    m_timers.stopMonitor();
    m_timers.stopSupervision();
    return true;
}

void UploadCommand::onUploadFinished(const UploadResult &result)
{
    // Uploads started on the same sequence by something other than run() reach this slot too and
    // are ignored.
    if (!m_active)
        return;
    m_active = false;
    if (!result.aborted) {
        if (m_hooks.refreshPicture)
            m_hooks.refreshPicture();
        if (m_hooks.rebuildTables)
            m_hooks.rebuildTables();
        // afterSetting runs only after ConfigSetting already holds the uploaded configuration.
        SetConfig_RealToSetting(m_station, 0);
        // Only a whole read tells what the controller holds.
        if (result.ok())
            m_station.ConfigController = m_station.ConfigReal;
        else
            forgetController(m_station);
        if (m_hooks.afterSetting)
            m_hooks.afterSetting();
        m_timers.startMonitor();
        m_timers.startSupervision();
    }
    emit finished(result);
}

} // namespace ondrix
