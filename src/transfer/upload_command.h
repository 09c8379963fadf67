#pragma once

#include "transfer/upload_sequence.h"

#include <QObject>

#include <functional>

namespace ondrix
{

class TransferTimers;

// The "Upload" command without its widgets: ReadStationConfiguration(0) with
// both timers held, then, whatever its outcome, the follow-up: the picture
// (window hook), the mapping tables rebuilt, ConfigReal copied to
// ConfigSetting, the window's own steps (buttons, slot page, labels, caption),
// the polling timer back as the monitor's Enable item says and the link
// supervision started. An Upload ended by a Disconnect has no follow-up: the
// model it would copy has been reset.
class UploadCommand : public QObject
{
    Q_OBJECT
public:
    struct Hooks {
        std::function<void()> refreshPicture; // RefreshControllerPicture(0)
        std::function<void()> rebuildTables;  // BuildMappingTables(0)
        std::function<void()> afterSetting;   // buttons, first slot's page, slot labels, caption
    };

    UploadCommand(UploadSequence &upload, Station &station, TransferTimers &timers, Hooks hooks,
                  QObject *parent = nullptr);

    // false when the Upload could not start (another sequence runs).
    bool run();

signals:
    void finished(const ondrix::UploadResult &result);

private:
    void onUploadFinished(const UploadResult &result);

    UploadSequence &m_upload;
    Station &m_station;
    TransferTimers &m_timers;
    Hooks m_hooks;
    bool m_active = false;
};

} // namespace ondrix
