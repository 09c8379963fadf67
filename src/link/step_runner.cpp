#include "link/step_runner.h"

#include "link/command_channel.h"
#include "link/modbus_link.h"
#include "link/time_stamp.h"
#include "model/prompter.h"
#include "model/report_sink.h"

#include <QPointer>

#include <optional>

namespace ondrix
{

class StepRunner::Control : public PlanControl
{
public:
    std::vector<PlanStep> appended;
    std::vector<PlanStep> inserted;
    bool finished = false;
    bool finishedOk = false;
    QString finishText;
    bool proceeds = false;
    bool reportReplaced = false;
    QString status;
    bool log = false;
    std::optional<QString> failureBox;

    void append(std::vector<PlanStep> steps) override
    {
        for (auto &s : steps)
            appended.push_back(std::move(s));
    }
    void insertNext(std::vector<PlanStep> steps) override
    {
        for (auto &s : steps)
            inserted.push_back(std::move(s));
    }
    void finish(bool ok, const QString &text) override
    {
        finished = true;
        finishedOk = ok;
        finishText = text;
    }
    void proceed() override { proceeds = true; }
    void setReport(const QString &text, bool logIt) override
    {
        reportReplaced = true;
        status = text;
        log = logIt;
    }
    void setFailureBox(const QString &text) override { failureBox = text; }
};

StepRunner::StepRunner(ModbusLink &modbus, CommandChannel &command, ReportSink &sink, Prompter &prompter,
                       QObject *parent)
    : QObject(parent), m_modbus(modbus), m_command(command), m_sink(sink), m_prompter(prompter)
{
    m_limit.setSingleShot(true);
    // Time limits are lower bounds: a coarse timer may end a wait early.
    m_limit.setTimerType(Qt::PreciseTimer);
    connect(&m_limit, &QTimer::timeout, this, &StepRunner::onTimeout);
}

StepRunner::~StepRunner()
{
    unwatchLink();
}

bool StepRunner::start(Plan plan)
{
    if (m_running)
        return false;
    m_plan = std::move(plan);
    m_index = 0;
    m_running = true;
    ++m_generation;
    watchLink();
    scheduleStep();
    return true;
}

void StepRunner::abort()
{
    if (!m_running)
        return;
    stopWaiting();
    m_limit.stop();
    if (m_sent && m_index < int(m_plan.steps.size()) && m_plan.steps[m_index].action == StepAction::Modbus)
        m_modbus.release();
    PlanResult result;
    result.aborted = true;
    result.failedStep = m_index;
    result.outcome = WaitOutcome::Aborted;
    endPlan(result);
}

// What a step waits for is heard through connections made once per plan,
// not per step: each handler acts only while its step waits for it. They
// are made when the plan starts, after the link's own listeners, as the
// waits of single steps were.
void StepRunner::watchLink()
{
    for (LinkSocket *socket : {&m_modbus.socket(), &m_command.socket()}) {
        m_planConnections << connect(socket, &LinkSocket::connected, this, [this, socket] {
            if (m_wait == Wait::Opened && m_waitSocket == socket)
                completeStep();
        });
        // Ending the plan when a socket closes under a wait keeps anything
        // from being sent on it or stored after a Disconnect has reset the
        // model.
        m_planConnections << connect(socket, &LinkSocket::disconnected, this, [this, socket] {
            if (m_wait != Wait::None && m_wait != Wait::Opened && m_waitSocket == socket)
                abort();
        });
    }
    m_planConnections << connect(&m_command, &CommandChannel::tagChanged, this, [this](const QString &tag) {
        if (m_wait == Wait::CommandIdle && tag == QLatin1String(CommandTag::Idle))
            completeStep();
    });
    m_planConnections << connect(&m_modbus, &ModbusLink::idle, this, [this] {
        if (m_wait != Wait::LinkIdle)
            return;
        m_wait = Wait::None;
        sendStep();
    });
    m_planConnections << connect(&m_modbus, &ModbusLink::requestEnded, this, [this](const RequestEnd &end) {
        // A copy of its own: the frame may be a view of the link's read
        // buffer, and the step can end long after (an error answer ends it
        // only at its limit).
        if (m_answerTid && end.tid == *m_answerTid)
            m_answer = QByteArray(end.answer.constData(), end.answer.size());
    });
    m_planConnections << connect(&m_modbus, &ModbusLink::tagChanged, this, [this](const QString &tag) {
        if (m_wait == Wait::Answer && tagNumber(tag) == 0)
            completeStep();
    });
}

void StepRunner::unwatchLink()
{
    stopWaiting();
    for (const auto &c : std::as_const(m_planConnections))
        disconnect(c);
    m_planConnections.clear();
}

void StepRunner::wait(Wait what, LinkSocket &socket)
{
    m_wait = what;
    m_waitSocket = &socket;
}

void StepRunner::stopWaiting()
{
    m_wait = Wait::None;
    m_waitSocket = nullptr;
    m_answerTid.reset();
}

void StepRunner::scheduleStep()
{
    const quint64 generation = m_generation;
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
            if (m_running && generation == m_generation)
                nextStep();
        },
        Qt::QueuedConnection);
}

// The next step starts from the handler that ended the last one (usually the
// answer's arrival), not from a queued event: a request's answer to the next
// request is one hand-over, not a trip through the event queue. Steps that
// end at once (calls, a closed link) are run by this loop rather than by
// recursion, so a long run of them does not deepen the stack.
void StepRunner::nextStep()
{
    m_stepPending = true;
    if (m_stepping)
        return; // the loop below, further up the stack, runs it
    const QPointer<StepRunner> alive(this);
    m_stepping = true;
    while (m_stepPending && m_running) {
        m_stepPending = false;
        runStep();
        if (!alive)
            return; // whoever heard the plan end deleted the runner
    }
    m_stepping = false;
    m_stepPending = false;
}

void StepRunner::runStep()
{
    if (m_index >= int(m_plan.steps.size())) {
        PlanResult result;
        result.completed = true;
        endPlan(result);
        return;
    }
    const PlanStep &step = m_plan.steps[m_index];
    m_sent = false;
    m_answer.clear();
    m_elapsed.start();
    emit stepStarted(m_index);

    switch (step.action) {
    case StepAction::Call:
        completeStep();
        return;
    case StepAction::OpenModbus:
    case StepAction::OpenCommand: {
        LinkSocket &socket = step.action == StepAction::OpenModbus ? m_modbus.socket() : m_command.socket();
        wait(Wait::Opened, socket);
        startLimit(step.timeLimitMs);
        m_sent = true;
        socket.connectToRemote();
        return;
    }
    case StepAction::Command:
        if (!m_command.isConnected()) {
            completeStep();
            return;
        }
        wait(Wait::CommandIdle, m_command.socket());
        startLimit(step.timeLimitMs);
        m_elapsed.start();
        m_sent = m_command.sendCommand(step.commandTag, step.commandText);
        return;
    case StepAction::Modbus:
        if (!m_modbus.isConnected()) {
            completeStep();
            return;
        }
        if (m_modbus.isBusy()) {
            // Another sender's request is in flight: wait for it (within this
            // step's limit) instead of overwriting its kind.
            wait(Wait::LinkIdle, m_modbus.socket());
            startLimit(step.timeLimitMs);
            return;
        }
        sendStep();
        return;
    }
}

void StepRunner::sendStep()
{
    const PlanStep &step = m_plan.steps[m_index];
    m_elapsed.start();
    m_answerTid = m_modbus.nextTransactionId();
    m_sent = m_modbus.send(step.request, step.kind, step.timeLimitMs, step.kind.has_value());
    if (!m_sent || !step.kind) {
        completeStep();
        return;
    }
    wait(Wait::Answer, m_modbus.socket());
    startLimit(step.timeLimitMs);
}

// A waiting step has a deadline of its own. The timer is not stopped when a
// step ends before it and is started again only for an earlier deadline than
// the one it runs for: most steps end within microseconds, and starting and
// stopping a timer is a good part of what a request costs. When it fires for
// the deadline of a step that ended, it runs on for the rest of this one's.
void StepRunner::startLimit(int limitMs)
{
    m_deadline = QDeadlineTimer(std::max(limitMs, 0), Qt::PreciseTimer);
    if (m_limit.isActive() && m_limitDue.deadlineNSecs() <= m_deadline.deadlineNSecs())
        return;
    m_limitDue = m_deadline;
    m_limit.start(std::max(limitMs, 0));
}

void StepRunner::onTimeout()
{
    if (!m_running || m_wait == Wait::None)
        return; // the step it was started for has ended
    if (!m_deadline.hasExpired()) {
        m_limitDue = m_deadline;
        m_limit.start(int(std::max<qint64>(1, m_deadline.remainingTime())));
        return;
    }
    if (m_index < int(m_plan.steps.size()) && m_plan.steps[m_index].action == StepAction::Command) {
        // A reply that began within the limit still counts: take what has
        // arrived without waiting for its quiet gap.
        stopWaiting();
        const quint64 generation = m_generation;
        m_command.takeReplyNow();
        if (!m_running || generation != m_generation)
            return; // a message box of the reply let a Disconnect run
    }
    completeStep();
}

void StepRunner::completeStep()
{
    stopWaiting();
    const quint64 generation = m_generation;
    const PlanStep &step = m_plan.steps[m_index];

    StepResult result;
    result.index = m_index;
    result.action = step.action;
    result.elapsedMs = int(m_elapsed.elapsed());
    switch (step.action) {
    case StepAction::Call:
        result.ok = true;
        break;
    case StepAction::OpenModbus:
        result.ok = m_modbus.isConnected();
        result.tag = m_modbus.tag();
        result.outcome = result.ok ? WaitOutcome::Stored : WaitOutcome::NoResponse;
        break;
    case StepAction::OpenCommand:
        result.ok = m_command.isConnected();
        result.tag = m_command.tag();
        result.outcome = result.ok ? WaitOutcome::Stored : WaitOutcome::NoResponse;
        break;
    case StepAction::Command:
        result.tag = m_command.tag();
        result.ok = m_sent && result.tag == QLatin1String(CommandTag::Idle);
        result.outcome =
            !m_sent ? WaitOutcome::NotConnected : (result.ok ? WaitOutcome::Stored : WaitOutcome::NoResponse);
        break;
    case StepAction::Modbus:
        result.tag = m_modbus.tag();
        if (!m_sent) {
            // Still connected: another sender's request kept the link busy
            // for the whole limit.
            result.outcome = m_modbus.isConnected() ? WaitOutcome::NoResponse : WaitOutcome::NotConnected;
        } else if (!step.kind) {
            result.outcome = WaitOutcome::Stored;
        } else {
            result.outcome = outcomeFromTag(result.tag);
            m_modbus.release();
        }
        result.ok = result.outcome == WaitOutcome::Stored;
        result.answer = m_answer;
        break;
    }
    m_sent = false;
    m_answer.clear();

    Control control;
    if (step.decide) {
        step.decide(result, control);
        if (!m_running || generation != m_generation)
            return; // decide ended or replaced the plan
    }
    const bool failed = !result.ok || (control.finished && !control.finishedOk);
    if (control.reportReplaced)
        report(step, control.status, control.log);
    else if (!failed)
        report(step, step.successStatus, step.logSuccess);
    else
        report(step, step.failureStatus, step.logFailure);
    const QString boxText =
        control.failureBox.value_or(step.failureBoxText.isEmpty() ? step.failureStatus : step.failureBoxText);
    if (failed && !step.failureBoxTitle.isEmpty() && !control.reportReplaced && !boxText.isEmpty())
        m_prompter.message(step.failureBoxTitle, boxText, step.failureBoxIcon);
    if (!m_running || generation != m_generation)
        return; // a message box let a Disconnect run
    emit stepFinished(result);
    if (!m_running || generation != m_generation)
        return;

    const int index = m_index;
    if (!control.inserted.empty())
        m_plan.steps.insert(m_plan.steps.begin() + index + 1,
                            std::make_move_iterator(control.inserted.begin()),
                            std::make_move_iterator(control.inserted.end()));
    for (auto &s : control.appended)
        m_plan.steps.push_back(std::move(s));

    const PlanStep &done = m_plan.steps[index];
    if (control.finished) {
        PlanResult end;
        end.completed = control.finishedOk;
        end.failedStep = control.finishedOk ? -1 : index;
        end.outcome = result.outcome;
        end.text = control.finishText;
        endPlan(end);
        return;
    }
    if (!result.ok && done.onFailure == OnFailure::Stop && !control.proceeds) {
        PlanResult end;
        end.failedStep = index;
        end.outcome = result.outcome;
        end.text = done.failureStatus;
        endPlan(end);
        return;
    }
    ++m_index;
    nextStep();
}

void StepRunner::report(const PlanStep &step, const QString &status, bool log)
{
    if (status.isEmpty())
        return;
    m_sink.report(step.timeStamp ? timeStamped(status) : status, log);
}

void StepRunner::endPlan(PlanResult result)
{
    unwatchLink();
    m_limit.stop();
    m_running = false;
    m_stepPending = false;
    ++m_generation;
    emit finished(result);
}

} // namespace ondrix
