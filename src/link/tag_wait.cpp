/*
 * Runs one wait on a socket's Tag without a nested loop. start() connects to the Tag's changes and
 * the socket's closing and arms a single-shot timer. finish() tears all three down before it runs
 * the stored continuation, at most once per start.
 */
#include "link/tag_wait.h"

namespace ondrix
{

TagWait::TagWait(QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] { finish(false); });
}

void TagWait::start(LinkSocket &socket, std::function<bool(const QString &)> reached, int limitMs,
                    std::function<void(bool)> then)
{
    // A new start drops any earlier wait without running its continuation.
    cancel();
    m_reached = std::move(reached);
    m_then = std::move(then);
    m_waiting = true;
    m_tag = connect(&socket, &LinkSocket::tagChanged, this, [this](const QString &tag) {
        if (m_reached(tag))
            finish(true);
    });
    m_closed = connect(&socket, &LinkSocket::disconnected, this, [this] { finish(false); });
    m_timer.start(limitMs);
}

void TagWait::cancel()
{
    m_timer.stop();
    disconnect(m_tag);
    disconnect(m_closed);
    m_waiting = false;
    m_then = nullptr;
}

void TagWait::finish(bool reached)
{
    if (!m_waiting)
        return;
    // The continuation is moved out before cancel() clears it, so a then() that starts a new wait
    // is not undone.
    auto then = std::move(m_then);
    cancel();
    if (then)
        then(reached);
}

} // namespace ondrix
