#pragma once

#include "scope_ui/poller_scope_polling.h"

#include <QObject>
#include <QPointer>

namespace ondrix
{

class ControllerConnection;
class MappingTables;
class ModbusLink;
class MonitorPoller;
class Prompter;
class ScopeWindow;

// The one Scope window of the tool: "Tread" opens it (or brings it to the
// front), Disconnect closes it, and the main window's interval command gives
// its timer the new tick. Closing the window ends its channel list.
class ScopeWindowHost : public QObject
{
    Q_OBJECT
public:
    ScopeWindowHost(MappingTables &tables, MonitorPoller &poller, ModbusLink &link,
                    ControllerConnection &connection, Prompter &prompter, QObject *parent = nullptr);
    ~ScopeWindowHost() override;

    void show();
    void close();
    ScopeWindow *window() const;

signals:
    void opened(ondrix::ScopeWindow *window);

private:
    MappingTables &m_tables;
    ModbusLink &m_link;
    Prompter &m_prompter;
    PollerScopePolling m_polling;
    QPointer<ScopeWindow> m_window;
};

} // namespace ondrix
