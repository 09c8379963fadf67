#include "link/controller_connection.h"

#include "link/net_id_rules.h"
#include "link/time_stamp.h"
#include "model/record_operations.h"

namespace ondrix
{

namespace
{

const QString kFailConnect = QStringLiteral("Fail to connect with Ondrix-40");

PlanStep failing(PlanStep step, const QString &status, const QString &box = {})
{
    step.failureStatus = status;
    step.failureBoxText = box;
    // The failure text reaches the status line once, after its message box
    // (failConnect), not already when the step ends.
    step.decide = [](const StepResult &result, PlanControl &control) {
        if (!result.ok)
            control.setReport({}, false);
    };
    return step;
}

} // namespace

ControllerConnection::ControllerConnection(ModbusLink &modbus, CommandChannel &command, StepRunner &runner,
                                           Station &station, LiveTables &tables, ReportSink &sink,
                                           Prompter &prompter, QObject *parent)
    : QObject(parent), m_modbus(modbus), m_command(command), m_runner(runner), m_station(station),
      m_tables(tables), m_sink(sink), m_prompter(prompter)
{
    connect(&m_runner, &StepRunner::finished, this, &ControllerConnection::onPlanFinished);
    connect(&m_modbus.socket(), &LinkSocket::errorOccurred, this, &ControllerConnection::onModbusError);
    connect(&m_modbus, &ModbusLink::streamBroken, this, &ControllerConnection::onModbusError);
    // The command socket has no error handler of its own once connected; a
    // refused or unreachable command port ends a connect as the Modbus
    // port's error does.
    connect(&m_command.socket(), &LinkSocket::errorOccurred, this, [this](const QString &description) {
        if (m_connecting)
            endConnectOnSocketError(description);
    });
}

Plan ControllerConnection::connectPlan()
{
    Plan plan;
    plan.name = QStringLiteral("Connect");
    plan.steps.push_back(failing(openStep(StepAction::OpenModbus, kOpenWaitMs), kFailConnect));
    plan.steps.push_back(failing(openStep(StepAction::OpenCommand, kOpenWaitMs), kFailConnect));
    plan.steps.push_back(
        failing(commandStep(CommandTag::Controller, commandText(CommandTag::Controller), kNameWaitMs),
                QStringLiteral("Fail to get controller name.")));
    plan.steps.push_back(
        failing(commandStep(CommandTag::GetNetID, commandText(CommandTag::GetNetID), kNetIdWaitMs),
                QStringLiteral("Fail to get Modbus Net ID.")));
    plan.steps.push_back(failing(
        commandStep(CommandTag::GetFWVer, commandText(CommandTag::GetFWVer), kFwVersionWaitMs),
        QStringLiteral("Fail to get MCU firmware version."),
        QStringLiteral("Fail to get MCU firmware version. Please update the MCU FW to v3.00 or later.")));
    // The version reply comes last and decides whether the controller is served.
    plan.steps.push_back(callStep([](const StepResult &, PlanControl &) {}));
    return plan;
}

bool ControllerConnection::Connect(const QString &host, uint16_t modbusPort, uint16_t commandPort)
{
    if (m_runner.isRunning() || m_phase != LinkPhase::Offline)
        return false;
    m_sink.showStatus(QStringLiteral("Connecting with Ondrix-40...."));
    emit eventLogCleared();
    setPhase(LinkPhase::Connecting);
    m_modbus.socket().setRemote(host, modbusPort);
    m_command.socket().setRemote(host, commandPort);
    Plan plan = connectPlan();
    plan.steps.back().decide = [this](const StepResult &, PlanControl &control) {
        if (m_station.ConfigReal.ControllerSupported != kTrue)
            control.finish(false, kFailConnect);
    };
    m_connecting = true;
    return m_runner.start(std::move(plan));
}

void ControllerConnection::onPlanFinished(const PlanResult &result)
{
    if (!m_connecting)
        return;
    m_connecting = false;
    if (result.completed) {
        m_station.ConfigReal.TotalSlot = 8;
        m_tables.BuildMappingTables(m_station, 0);
        setPhase(LinkPhase::Connected);
        const QString text = timeStamped(QStringLiteral(" Successfully connect with Ondrix-40."));
        m_sink.showStatus(text);
        m_sink.appendLog(text);
        emit connectFinished(true);
        return;
    }
    // A socket that closed under a wait ends the step early with the
    // failure its time-out would have had.
    const Plan &plan = m_runner.plan();
    QString status = result.text;
    QString box;
    if (result.failedStep >= 0 && result.failedStep < int(plan.steps.size())) {
        if (status.isEmpty())
            status = plan.steps[result.failedStep].failureStatus;
        box = plan.steps[result.failedStep].failureBoxText;
    }
    if (status.isEmpty())
        status = kFailConnect;
    if (result.aborted && m_inDisconnect) {
        // A Disconnect ended the connect (a socket error): its reset and
        // texts come first, the failure of the step that waited last.
        m_failAfterDisconnect = {status, box};
        return;
    }
    failConnect(status, box);
}

void ControllerConnection::failConnect(const QString &status, const QString &boxText)
{
    setPhase(LinkPhase::Offline);
    m_prompter.message(QStringLiteral("Error"), boxText.isEmpty() ? status : boxText, PromptIcon::Critical);
    m_modbus.socket().close();
    m_command.socket().close();
    m_modbus.reset();
    m_sink.showStatus(status);
    emit connectFinished(false);
}

void ControllerConnection::Disconnect(Cause cause)
{
    if (m_inDisconnect)
        return;
    m_inDisconnect = true;
    m_linkWasLost = cause == Cause::LinkLost;
    const bool wasOnline = m_phase == LinkPhase::Connected;
    // The sequence ends before the sockets close and the model is reset:
    // nothing more is sent, nothing is stored into the reset model.
    m_runner.abort();
    m_netIdWait.cancel();
    // The timers stop before the sockets close: a closing socket ends their
    // waits at once, and a tick that went on would still send on the other
    // socket.
    emit disconnecting();
    m_modbus.socket().close();
    m_command.socket().close();
    m_modbus.reset();
    if (!m_linkWasLost) {
        SetConfigRealToDefault(m_station, 0);
        SetConfigSettingToDefault(m_station, 0);
    }
    forgetController(m_station);
    m_tables.BuildMappingTables(m_station, 0);
    setPhase(LinkPhase::Offline);
    if (m_linkWasLost && wasOnline)
        emit linkLost();
    emit disconnected();
    if (!m_linkWasLost) {
        m_sink.showStatus(QStringLiteral("Disconnect with Ondrix-40"));
        emit eventLogCleared();
    }
    m_inDisconnect = false;
    if (m_failAfterDisconnect) {
        const auto [status, box] = *m_failAfterDisconnect;
        m_failAfterDisconnect.reset();
        failConnect(status, box);
    }
}

void ControllerConnection::onModbusError(const QString &description)
{
    if (m_connecting) {
        endConnectOnSocketError(description);
        return;
    }
    m_prompter.message(QStringLiteral("Error"), description, PromptIcon::Critical);
    Disconnect(Cause::LinkLost);
}

void ControllerConnection::endConnectOnSocketError(const QString &description)
{
    // No connection existed: there is nothing to disconnect and no model to
    // reset. The waits end before the box opens, so no time limit runs out
    // behind it and stacks a second box; the phase stays Connecting until the
    // box is answered, so a second Connect is refused meanwhile.
    m_connecting = false;
    m_runner.abort();
    m_modbus.socket().close();
    m_command.socket().close();
    m_modbus.reset();
    m_sink.showStatus(kFailConnect);
    m_prompter.message(QStringLiteral("Error"), description, PromptIcon::Critical);
    setPhase(LinkPhase::Offline);
    emit connectFinished(false);
}

bool ControllerConnection::SetNetID(const QString &txtNetID)
{
    if (!m_command.isConnected())
        return false;
    m_command.sendCommand(CommandTag::SetNetID, QStringLiteral("19!setnetid ") + setNetIdArgument(txtNetID));
    m_netIdWait.start(
        m_command.socket(), [](const QString &tag) { return tag == QLatin1String(CommandTag::Idle); },
        kNetIdWaitMs,
        [this](bool reached) {
            if (!reached)
                m_command.takeReplyNow(); // a reply that began in time counts
            const bool ok = m_command.tag() == QLatin1String(CommandTag::Idle);
            const QString text = timeStamped(ok ? QStringLiteral(" Set Modbus Net ID OK!!")
                                                : QStringLiteral(" Set Modbus Net ID error!!"));
            m_sink.showStatus(text);
            m_sink.appendLog(text);
            emit setNetIdFinished(ok, QString::number(m_station.ConfigReal.NetID));
        });
    return true;
}

void ControllerConnection::setPhase(LinkPhase phase)
{
    m_phase = phase;
}

} // namespace ondrix
