#pragma once

#include "link/plan.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QObject>
#include <QTimer>

#include <optional>

namespace ondrix
{

class LinkSocket;
class ModbusLink;
class CommandChannel;
class ReportSink;
class Prompter;

// Runs one Plan at a time on the event loop: no nested loop, no
// processEvents. A Modbus step waits until the Tag reads a numeric 0 or its
// time limit passes (an error answer does not end the wait early), then reads
// the outcome from the Tag. A step whose link is busy with another request
// first waits (within its limit) for the link to become free. The first step
// starts from the event loop; each later one starts as soon as the one before
// it ended, from the handler that ended it (the answer's arrival), so a
// request follows its predecessor's answer without waiting for the event
// queue. The event loop runs during every wait, so timers, socket events and
// clicks are handled while a request is out.
//
// abort() (Disconnect, Exit, a closed window) ends the plan at once: nothing
// more is sent, no `decide` runs, finished() reports aborted. A link that
// closes during a wait aborts the plan too.
class StepRunner : public QObject
{
    Q_OBJECT
public:
    StepRunner(ModbusLink &modbus, CommandChannel &command, ReportSink &sink, Prompter &prompter,
               QObject *parent = nullptr);
    ~StepRunner() override;

    // false (and nothing runs) while another plan runs.
    bool start(Plan plan);
    bool isRunning() const { return m_running; }
    const Plan &plan() const { return m_plan; }
    int currentStep() const { return m_index; }

    void abort();

signals:
    void stepStarted(int index);
    void stepFinished(const ondrix::StepResult &result);
    void finished(const ondrix::PlanResult &result);

private:
    class Control;
    // What the step in progress waits for.
    enum class Wait { None, Opened, CommandIdle, LinkIdle, Answer };

    void watchLink();
    void unwatchLink();
    void wait(Wait what, LinkSocket &socket);
    void stopWaiting();
    void startLimit(int limitMs);
    void runStep();
    void sendStep();
    void onTimeout();
    void completeStep();
    void endPlan(PlanResult result);
    void scheduleStep();
    void nextStep();
    void report(const PlanStep &step, const QString &status, bool log);

    ModbusLink &m_modbus;
    CommandChannel &m_command;
    ReportSink &m_sink;
    Prompter &m_prompter;
    Plan m_plan;
    bool m_running = false;
    quint64 m_generation = 0;
    bool m_sent = false;
    QByteArray m_answer;
    int m_index = 0;
    bool m_stepping = false;    // nextStep() is on the stack
    bool m_stepPending = false; // a step is due to start
    QTimer m_limit;
    QDeadlineTimer m_deadline; // of the waiting step
    QDeadlineTimer m_limitDue; // when m_limit fires
    QElapsedTimer m_elapsed;
    Wait m_wait = Wait::None;
    LinkSocket *m_waitSocket = nullptr;
    std::optional<uint16_t> m_answerTid; // the request whose answer is kept
    QList<QMetaObject::Connection> m_planConnections;
};

} // namespace ondrix
