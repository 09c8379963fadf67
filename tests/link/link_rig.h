#pragma once

#include "link/command_channel.h"
#include "link/controller_connection.h"
#include "link/link_supervisor.h"
#include "link/modbus_link.h"
#include "link/monitor_poller.h"
#include "link/step_runner.h"
#include "model/station.h"
#include "monitor/mapping_tables.h"
#include "support/recording_sink.h"
#include "support/recording_traffic_trace.h"
#include "support/scripted_prompter.h"

#include <QByteArray>
#include <QTest>

namespace ondrix::test
{

// Bytes from a hex text; blanks are skipped.
inline QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text));
}

// The objects of the controller link, wired as the programs wire them, over
// two sockets of the given kind.
template <typename Socket> struct LinkRig {
    Station station;
    MappingTables tables;
    ScriptedPrompter prompter;
    RecordingSink sink;
    Socket modbusSocket;
    Socket commandSocket;
    ModbusLink modbus{modbusSocket, station, tables.liveValues(), prompter};
    CommandChannel command{commandSocket, station, prompter};
    StepRunner runner{modbus, command, sink, prompter};
    ControllerConnection connection{modbus, command, runner, station, tables, sink, prompter};
    MonitorPoller poller{modbus, connection, station, tables, prompter};
    LinkSupervisor supervisor{modbus, command, connection, poller};

    LinkRig() { station.ConfigReal.NetID = 1; }

    // Runs a plan to its end; false when it did not end within the bound.
    bool run(Plan plan, PlanResult *result = nullptr, int boundMs = 5000)
    {
        bool done = false;
        auto c = QObject::connect(&runner, &StepRunner::finished, [&](const PlanResult &r) {
            done = true;
            if (result)
                *result = r;
        });
        const bool started = runner.start(std::move(plan));
        const bool ended = started && QTest::qWaitFor([&] { return done; }, boundMs);
        QObject::disconnect(c);
        return ended;
    }

    // Sends one request with a kind and waits for its outcome as Upload does.
    WaitOutcome request(const ModbusRequest &request, int32_t kind, int limitMs = 500)
    {
        Plan plan;
        plan.steps.push_back(modbusStep(request, kind, limitMs));
        plan.steps.back().onFailure = OnFailure::Continue;
        WaitOutcome outcome = WaitOutcome::Aborted;
        plan.steps.back().decide = [&](const StepResult &r, PlanControl &) { outcome = r.outcome; };
        if (!run(std::move(plan), nullptr, limitMs + 5000))
            return WaitOutcome::Aborted;
        return outcome;
    }
};

} // namespace ondrix::test
