/*
 * Owns at most one ScopeWindow at a time, created on the first show and held through a QPointer.
 * The window deletes itself when closed, which nulls the pointer, so the next show builds a fresh
 * window and emits opened again. A controller disconnect closes the window, and a poller interval
 * change is passed to the timer of the window's scope while the window exists.
 */
#include "scope_ui/scope_window_host.h"

#include "link/controller_connection.h"
#include "link/monitor_poller.h"
#include "scope_ui/scope_window.h"

namespace ondrix
{

ScopeWindowHost::ScopeWindowHost(MappingTables &tables, MonitorPoller &poller, ModbusLink &link,
                                 ControllerConnection &connection, Prompter &prompter, QObject *parent)
    : QObject(parent), m_tables(tables), m_link(link), m_prompter(prompter), m_polling(poller)
{
    connect(&connection, &ControllerConnection::disconnected, this, &ScopeWindowHost::close);
    connect(&poller, &MonitorPoller::intervalChanged, this, [this](int tickMs) {
        if (m_window)
            m_window->scope().setTimerInterval(tickMs);
    });
}

ScopeWindowHost::~ScopeWindowHost()
{
    // Deletes a window that is still open; after a close the QPointer is already null and the
    // delete does nothing.
    delete m_window;
}

ScopeWindow *ScopeWindowHost::window() const
{
    return m_window;
}

void ScopeWindowHost::show()
{
    if (!m_window) {
        m_window = new ScopeWindow(m_tables, m_polling, m_link, m_prompter);
        m_window->setAttribute(Qt::WA_DeleteOnClose);
        m_window->show();
        // opened is emitted only for a newly built window, never when an existing one is brought
        // to the front.
        emit opened(m_window);
    } else {
        m_window->show();
    }
    m_window->raise();
    m_window->activateWindow();
}

void ScopeWindowHost::close()
{
    if (m_window)
        m_window->close();
}

} // namespace ondrix
