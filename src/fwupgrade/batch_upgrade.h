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
// stop() (SIGTERM, SIGINT) lets the block under way finish, then ends the
// upgrade with "Upgrade stopped at block N of M: ..." and exit code 1; once
// the image is sent the upgrade runs to its end and reports as usual.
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
    // Stops the run at its next safe point, naming `cause` in its last line.
    void stop(const QString &cause);

signals:
    void finished(int exitCode);

private:
    void end(int exitCode);

    Options m_options;
    bool m_ended = false;
    StdoutMessenger m_messenger;
    WidgetFeedback m_feedback;
    UpgradeSession m_session;
};

} // namespace ondrix::fw
