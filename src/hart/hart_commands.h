#pragma once

#include "model/node_config.h"
#include "model/prompter.h"
#include "model/station.h"

#include <QMetaObject>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <optional>

namespace ondrix
{

class ModbusLink;
class MonitorPoller;
class StepRunner;
struct PlanResult;
struct RequestEnd;

// What the HART command window does, without the window: "Send" writes the
// typed frame to one channel of one module and logs it, "Clear" empties the
// log, "Update" reads one slot's reply block on the step runner and lists the
// reply. The window and ondrix40-cli's hart command both run on it.
//
// "Update" pauses the polling cycle for its read and starts it again only if
// it ran before and monitoring is still on. The read holds the link for its
// whole wait, and only the reply it read is listed: a read that times out or
// is answered with an error empties the list and says that no reply came,
// so an earlier reply never stands under another slot.
//
// Nobody waits for a send, but its echo is watched: a send the controller
// refuses with an exception, or does not answer within kSendEchoLimitMs,
// delivered nothing to the module, and a message box says so.
class HartCommands : public QObject
{
    Q_OBJECT
public:
    // The send log starts afresh when it holds more lines than this.
    static constexpr int kSendLogLimit = 2000;
    // How long the echo of a send is looked for.
    static constexpr int kSendEchoLimitMs = 1000;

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
    // The controller's answer to the last send: its echo (`delivered`), or
    // an exception, another answer or none in time, with the message shown.
    void sendEnded(bool delivered, const QString &cause);

private:
    void notConnected();
    void endUpdate(bool replyListed, bool announce);
    void onPlanFinished(const PlanResult &result);
    void onRequestEnded(const RequestEnd &end);
    void endSend(bool delivered, const QString &cause);

    ModbusLink &m_link;
    StepRunner &m_runner;
    MonitorPoller &m_poller;
    Station &m_station;
    Prompter &m_prompter;
    QStringList m_sendLog;
    QStringList m_receiveLines;
    std::optional<HartReplyRecord> m_lastReply;
    std::optional<HartReplyRecord> m_readReply;
    QByteArray m_noReplyAnswer;
    int m_updateSlot = 0;
    std::optional<uint16_t> m_sendTid; // the send whose echo is looked for
    QTimer m_sendEcho;
    QMetaObject::Connection m_planFinished;
    bool m_updating = false;
    bool m_restartPolling = false;
};

} // namespace ondrix
