#pragma once

#include "model/node_config.h"
#include "model/prompter.h"
#include "model/station.h"

#include <QMetaObject>
#include <QObject>
#include <QStringList>

#include <optional>

namespace ondrix
{

class ModbusLink;
class MonitorPoller;
class StepRunner;
struct PlanResult;

// What the HART command window does, without the window: "Send" writes the
// typed frame to one channel of one module and logs it, "Clear" empties the
// log, "Update" reads one slot's reply block on the step runner and lists the
// reply. The window and ondrix40-cli's hart command both run on it.
//
// "Update" pauses the polling cycle for its read and starts it again only if
// it ran before and monitoring is still on. The read holds the link for its
// whole wait, and only the reply it read is listed: a read that times out or
// is answered with an error leaves the list as it was.
class HartCommands : public QObject
{
    Q_OBJECT
public:
    // The send log starts afresh when it holds more lines than this.
    static constexpr int kSendLogLimit = 2000;

    HartCommands(ModbusLink &link, StepRunner &runner, MonitorPoller &poller, Station &station,
                 Prompter &prompter, QObject *parent = nullptr);
    ~HartCommands() override;

    // "Send": false when nothing was sent (not connected, or a text that
    // cannot be sent; a message box says why).
    bool send(int slot, int channel, const QString &text, bool withParity);
    // "Clear".
    void clearSendLog();
    // "Update": false when no read started (not connected, another sequence
    // runs; a message box says why). updateFinished() follows every read
    // that started, also one that Disconnect ends.
    bool update(int slot);

    bool isUpdating() const { return m_updating; }
    const QStringList &sendLog() const { return m_sendLog; }
    const QStringList &receiveLines() const { return m_receiveLines; }
    // The reply the last successful read listed.
    const std::optional<HartReplyRecord> &lastReply() const { return m_lastReply; }

signals:
    void sendLogCleared();
    // Lines appended to the send log (after a clear the limit asked for).
    void sendLinesAdded(const QStringList &lines);
    // LstReceive's new lines; `selectLast` when they carry reply data.
    void receiveLinesChanged(const QStringList &lines, bool selectLast);
    // "Update" is disabled while a read runs.
    void updatingChanged(bool updating);
    void updateFinished(bool replyListed);

private:
    void notConnected();
    void endUpdate(bool replyListed, bool announce);
    void onPlanFinished(const PlanResult &result);

    ModbusLink &m_link;
    StepRunner &m_runner;
    MonitorPoller &m_poller;
    Station &m_station;
    Prompter &m_prompter;
    QStringList m_sendLog;
    QStringList m_receiveLines;
    std::optional<HartReplyRecord> m_lastReply;
    std::optional<HartReplyRecord> m_readReply;
    QMetaObject::Connection m_planFinished;
    bool m_updating = false;
    bool m_restartPolling = false;
};

} // namespace ondrix
