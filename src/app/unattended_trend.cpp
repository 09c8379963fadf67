/*
 * Runs the trend part of an unattended run. It presses the Tread action, takes the Scope window
 * the host then holds, and adds each requested channel. It then counts scope ticks up to
 * trendTicks and, if asked, exports the samples to CSV. finish emits finished(ok) for the run to
 * continue, writing any reason to stderr. The window is held in a QPointer, so onTick does nothing
 * once the window is gone.
 */
#include "app/unattended_trend.h"

#include "scope/scope.h"
#include "scope_ui/scope_window.h"
#include "scope_ui/scope_window_host.h"
#include "shell/main_window.h"

#include <QAction>
#include <QTextStream>

namespace ondrix
{

UnattendedTrend::UnattendedTrend(MainWindow &window, ScopeWindowHost &host, const CommandLineOptions &options,
                                 QObject *parent)
    : QObject(parent), m_window(window), m_host(host), m_options(options)
{
}

ScopeWindow *UnattendedTrend::scopeWindow() const
{
    return m_scope;
}

void UnattendedTrend::start()
{
    m_window.toolbarAction(MainWindow::TbTread)->trigger();
    // Read straight after the trigger, so the action must have opened the window by the time
    // trigger() returns.
    m_scope = m_host.window();
    if (!m_scope) {
        finish(false, QStringLiteral("the Scope window did not open (is \"Tread\" enabled?)"));
        return;
    }
    Scope &scope = m_scope->scope();
    for (const TrendChannelOption &channel : m_options.trend) {
        const std::optional<ScopeKind> kind = kindFromAbbreviation(channel.ioClass);
        // Stops at the first unknown abbreviation or refused channel; channels already added stay
        // in the scope.
        if (!kind || !scope.addChannel(*kind, channel.address)) {
            finish(
                false,
                QStringLiteral("the station has no channel %1:%2").arg(channel.ioClass).arg(channel.address));
            return;
        }
    }
    // With trendTicks 0 the export happens at once, without waiting for any tick.
    if (m_options.trendTicks == 0) {
        onTick();
        return;
    }
    connect(&scope, &Scope::ticked, this, &UnattendedTrend::onTick);
}

void UnattendedTrend::onTick()
{
    if (m_done || !m_scope)
        return;
    // Example: with trendTicks 3, the first two ticks return here and the third one disconnects
    // and exports.
    if (++m_ticks < m_options.trendTicks)
        return;
    disconnect(&m_scope->scope(), &Scope::ticked, this, &UnattendedTrend::onTick);
    if (!m_options.trendCsv.isEmpty()) {
        if (const auto failure = m_scope->exportCsv(m_options.trendCsv)) {
            finish(false, *failure);
            return;
        }
    }
    finish(true);
}

void UnattendedTrend::finish(bool ok, const QString &reason)
{
    m_done = true;
    if (!reason.isEmpty())
        QTextStream(stderr) << "Ondrix-40: trend: " << reason << "\n";
    emit finished(ok);
}

} // namespace ondrix
