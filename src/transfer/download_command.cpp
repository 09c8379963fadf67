/*
 * Runs the download sequence and, when the run is not aborted, rebuilds the mapping tables before
 * passing the result on.
 */
#include "transfer/download_command.h"

namespace ondrix
{

DownloadCommand::DownloadCommand(DownloadSequence &download, std::function<void()> rebuildTables,
                                 QObject *parent)
    : QObject(parent), m_download(download), m_rebuildTables(std::move(rebuildTables))
{
    connect(&m_download, &DownloadSequence::finished, this, &DownloadCommand::onDownloadFinished);
}

bool DownloadCommand::run()
{
    m_active = true;
    if (!m_download.WriteStationConfiguration(0)) {
        m_active = false;
        return false;
    }
    return true;
}

void DownloadCommand::onDownloadFinished(const DownloadResult &result)
{
    // Only downloads started through run() are relayed; other finishes of the shared sequence are
    // ignored.
    if (!m_active)
        return;
    m_active = false;
    if (!result.aborted && m_rebuildTables)
        m_rebuildTables();
    emit finished(result);
}

} // namespace ondrix
