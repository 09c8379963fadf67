#pragma once

#include "app/command_line_options.h"
#include "scope_ui/scope_window.h"

#include <QObject>
#include <QPointer>

namespace ondrix
{

class MainWindow;
class ScopeWindowHost;

// The trend steps of an unattended run: "Tread", the channels added as an
// engineer would add them, a number of sampling ticks, and the CSV export
// of the "Export CSV" button. A channel the tables do not have, a window
// that does not open or a file that cannot be written ends the steps with
// the reason on stderr.
class UnattendedTrend : public QObject
{
    Q_OBJECT
public:
    UnattendedTrend(MainWindow &window, ScopeWindowHost &host, const CommandLineOptions &options,
                    QObject *parent = nullptr);

    bool wanted() const { return !m_options.trend.isEmpty(); }
    void start();
    // The Scope window once open; the picture shows it.
    ScopeWindow *scopeWindow() const;

signals:
    void finished(bool ok);

private:
    void onTick();
    void finish(bool ok, const QString &reason = QString());

    MainWindow &m_window;
    ScopeWindowHost &m_host;
    CommandLineOptions m_options;
    QPointer<ScopeWindow> m_scope;
    int m_ticks = 0;
    bool m_done = false;
};

} // namespace ondrix
