#pragma once

#include "transfer/download_sequence.h"

#include <QObject>

#include <functional>

namespace ondrix
{

// The "Download" command: WriteStationConfiguration(0), then the mapping
// tables rebuilt (not after a Disconnect ended it).
class DownloadCommand : public QObject
{
    Q_OBJECT
public:
    DownloadCommand(DownloadSequence &download, std::function<void()> rebuildTables,
                    QObject *parent = nullptr);

    bool run();

signals:
    void finished(const ondrix::DownloadResult &result);

private:
    void onDownloadFinished(const DownloadResult &result);

    DownloadSequence &m_download;
    std::function<void()> m_rebuildTables;
    bool m_active = false;
};

} // namespace ondrix
