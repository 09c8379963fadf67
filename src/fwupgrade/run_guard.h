#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <utility>

namespace ondrix::fw
{

// Keeps the callbacks of one run of a sequence apart from those of the runs
// before it. The sequence runs as steps on the event loop: each step starts
// something (a request, a pause, a wait window) and names the step that
// follows it; between steps the event loop runs, so clicks, timers and socket
// events are handled. Ending a run drops every step and callback still
// pending from it.
class RunGuard : public QObject
{
    Q_OBJECT
public:
    explicit RunGuard(QObject *parent = nullptr) : QObject(parent) {}

    void begin()
    {
        ++m_generation;
        m_running = true;
    }
    void end()
    {
        ++m_generation;
        m_running = false;
    }
    bool isRunning() const { return m_running; }

    // Wraps a callback so that it runs only while the run that made it goes on.
    template <class F> auto guard(F callback)
    {
        return [runner = QPointer<RunGuard>(this), generation = m_generation,
                callback = std::move(callback)](auto &&...args) {
            if (runner && runner->m_running && runner->m_generation == generation)
                callback(std::forward<decltype(args)>(args)...);
        };
    }

    // Runs `step` after `ms` milliseconds (0: on the next turn of the event
    // loop), unless the run has ended by then.
    void after(int ms, std::function<void()> step)
    {
        QTimer::singleShot(ms, Qt::PreciseTimer, this, guard(step));
    }

private:
    quint64 m_generation = 0;
    bool m_running = false;
};

} // namespace ondrix::fw
