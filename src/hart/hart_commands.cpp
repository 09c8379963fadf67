#include "hart/hart_commands.h"

#include "hart/hart_frame.h"
#include "hart/hart_reply_plan.h"
#include "hart/hart_reply_texts.h"
#include "hart/hart_text.h"
#include "link/frame_summary.h"
#include "link/modbus_link.h"
#include "link/monitor_poller.h"
#include "link/step_runner.h"

namespace ondrix
{

namespace
{

const QString kTitle = QStringLiteral("Message");

// Nobody waits for the echo of a send, but the link keeps its frame in mind
// this long so that the echo is never taken for another request's answer.
constexpr int kSendEchoMs = 500;

} // namespace

HartCommands::HartCommands(ModbusLink &link, StepRunner &runner, MonitorPoller &poller, Station &station,
                           Prompter &prompter, QObject *parent)
    : QObject(parent), m_link(link), m_runner(runner), m_poller(poller), m_station(station),
      m_prompter(prompter)
{
    m_sendEcho.setSingleShot(true);
    connect(&m_sendEcho, &QTimer::timeout, this, [this] {
        endSend(false, QStringLiteral("The controller did not answer the HART frame within %1 ms: it may not have "
                                      "reached the module.")
                           .arg(kSendEchoLimitMs));
    });
    connect(&m_link, &ModbusLink::requestEnded, this, &HartCommands::onRequestEnded);
}

HartCommands::~HartCommands()
{
    if (!m_updating)
        return;
    // The read's step stores into this object: it must not outlive it.
    disconnect(m_planFinished);
    if (m_runner.isRunning())
        m_runner.abort();
}

void HartCommands::notConnected()
{
    m_prompter.message(kTitle, QStringLiteral("Not currently connected"), PromptIcon::None);
}

bool HartCommands::send(int slot, int channel, const QString &text, bool withParity)
{
    if (!m_link.isConnected()) {
        notConnected();
        return false;
    }
    const HartBytes frame = hartFrameBytes(text, withParity);
    if (!frame.ok()) {
        m_prompter.message(kTitle, frame.error, PromptIcon::Exclamation);
        return false;
    }
    const ModbusRequest request = hartSendRequest(slot, channel, frame.bytes);
    // The log shows the frame exactly as it goes out, with the transaction
    // identifier the link gives it.
    const uint16_t tid = m_link.nextTransactionId();
    const QByteArray bytes =
        buildModbusFrame(request, tid, static_cast<uint8_t>(m_station.ConfigReal.NetID & 0xFF));
    // The write carries no kind: no one waits for its echo, and it never
    // takes the place of a request another sender waits for.
    if (!m_link.send(request, std::nullopt, kSendEchoMs))
        return false;
    m_sendTid = tid;
    m_sendEcho.start(kSendEchoLimitMs);
    const QStringList lines = hartSendLogLines(bytes, int(frame.bytes.size()));
    // A frame is never split between the old log and the new one.
    if (m_sendLog.size() > kSendLogLimit) {
        m_sendLog.clear();
        emit sendLogCleared();
    }
    m_sendLog += lines;
    emit sendLinesAdded(lines);
    return true;
}

void HartCommands::onRequestEnded(const RequestEnd &end)
{
    if (!m_sendTid || end.kind || end.tid != *m_sendTid)
        return;
    if (end.outcome == WaitOutcome::Stored) {
        endSend(true, {});
        return;
    }
    const QByteArray &answer = end.answer;
    if (answer.size() >= 9 && (uint8_t(answer[7]) & 0x80) != 0) {
        const int code = uint8_t(answer[8]);
        endSend(false, QStringLiteral("The controller refused the HART frame with exception %1 (%2): nothing was "
                                      "sent to the module.")
                           .arg(code)
                           .arg(exceptionName(code)));
        return;
    }
    endSend(false, QStringLiteral("The controller's answer to the HART frame was not its echo: the frame may not "
                                  "have reached the module."));
}

void HartCommands::endSend(bool delivered, const QString &cause)
{
    m_sendTid.reset();
    m_sendEcho.stop();
    if (!delivered)
        m_prompter.message(kTitle, cause, PromptIcon::Exclamation);
    emit sendEnded(delivered, cause);
}

void HartCommands::clearSendLog()
{
    m_sendLog.clear();
    emit sendLogCleared();
}

bool HartCommands::update(int slot)
{
    if (m_updating)
        return false;
    if (m_runner.isRunning()) {
        // Connect, Upload or Download owns the link; its polling timer is
        // theirs to stop and start.
        m_prompter.message(kTitle,
                           QStringLiteral("Another exchange with the controller is running. Press Update "
                                          "again when it has ended."),
                           PromptIcon::Exclamation);
        return false;
    }
    m_updating = true;
    emit updatingChanged(true);
    m_restartPolling = m_poller.isPolling();
    if (m_restartPolling)
        m_poller.suspend();
    if (!m_link.isConnected()) {
        notConnected();
        endUpdate(false, false);
        return false;
    }
    m_readReply.reset();
    m_noReplyAnswer.clear();
    m_updateSlot = slot;
    m_planFinished = connect(&m_runner, &StepRunner::finished, this, &HartCommands::onPlanFinished);
    if (!m_runner.start(hartReplyPlan(
            slot, m_station, [this](const HartReplyRecord &reply) { m_readReply = reply; },
            [this](const QByteArray &answer) { m_noReplyAnswer = answer; }))) {
        disconnect(m_planFinished);
        endUpdate(false, false);
        return false;
    }
    return true;
}

void HartCommands::onPlanFinished(const PlanResult &result)
{
    disconnect(m_planFinished);
    if (!m_readReply) {
        // The reply of an earlier read, perhaps of another slot, must not
        // stand under this one.
        m_lastReply.reset();
        m_receiveLines = {result.aborted
                              ? QStringLiteral("No reply from slot %1: the read was ended.").arg(m_updateSlot)
                              : hartNoReplyLine(m_updateSlot, m_noReplyAnswer, kHartReplyWaitMs)};
        emit receiveLinesChanged(m_receiveLines, false);
        endUpdate(false, true);
        return;
    }
    m_lastReply = m_readReply;
    m_receiveLines = hartReplyLines(*m_readReply);
    emit receiveLinesChanged(m_receiveLines, hartReplyShowsData(*m_readReply));
    endUpdate(true, true);
}

void HartCommands::endUpdate(bool replyListed, bool announce)
{
    if (m_restartPolling) {
        m_restartPolling = false;
        // Starts Timer1 again only while monitoring is still switched on.
        m_poller.resume();
    }
    m_updating = false;
    emit updatingChanged(false);
    if (announce)
        emit updateFinished(replyListed);
}

} // namespace ondrix
