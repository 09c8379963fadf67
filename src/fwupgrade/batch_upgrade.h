#pragma once

#include "fwupgrade/stdout_messenger.h"
#include "fwupgrade/upgrade_session.h"
#include "fwupgrade/widget_feedback.h"

#include <QObject>

namespace ondrix::fw
{

// Upgrades one module from a script: Connect, the file checks and the
// upgrade, with no clicks; every message is a line on stdout. `finished`
// carries the exit code: 0 after "Upgrade firmware success.", 1 otherwise.
class BatchUpgrade : public QObject
{
    Q_OBJECT
public:
    struct Options {
        QString host;
        quint16 port = 502;
        int slot = 0;
        QString file;
        QString keyPath; // empty: the key file beside the program
    };

    explicit BatchUpgrade(const Options &options, QObject *parent = nullptr);
    void start();

signals:
    void finished(int exitCode);

private:
    Options m_options;
    StdoutMessenger m_messenger;
    WidgetFeedback m_feedback;
    UpgradeSession m_session;
};

} // namespace ondrix::fw
