#pragma once

#include "link/command_channel.h"
#include "link/modbus_link.h"
#include "link/step_runner.h"
#include "model/live_values.h"
#include "model/station.h"
#include "sim/modbus_request_handler.h"
#include "sim/station_builder.h"
#include "support/fake_link_socket.h"

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace ondrix::test
{

// A plan run by the real step runner over a socket without a network, with
// the test playing the controller. A read is answered by a controller that
// holds the node as the model held it when the plan started, so the answers
// store what the model already holds; a command-block write is acknowledged.
// `answer` chooses per request what comes instead: no answer (NoResponse), an
// exception answer (ErrorResponse) or a link that is gone when the step
// starts (NotConnected).
class PlanRig
{
public:
    struct Sent {
        ModbusRequest request;
        std::optional<int32_t> kind;
    };
    std::function<WaitOutcome(const ModbusRequest &)> answer;
    // The Modbus steps the runner started, in order.
    std::vector<Sent> sent;
    bool completed = false;

    PlanRig(Station &station, ReportSink &sink, Prompter &prompter)
        : m_station(station), m_link(m_modbusSocket, station, m_live, prompter),
          m_command(m_commandSocket, station, prompter), m_runner(m_link, m_command, sink, prompter)
    {
        reset();
        m_modbusSocket.onSend = [this](const QByteArray &frame) { onSend(frame); };
        QObject::connect(&m_runner, &StepRunner::stepStarted, [this](int index) { onStepStarted(index); });
        QObject::connect(&m_runner, &StepRunner::finished, [this](const PlanResult &result) {
            m_finished = true;
            completed = result.completed;
        });
    }

    void reset()
    {
        answer = [](const ModbusRequest &) { return WaitOutcome::Stored; };
        sent.clear();
        completed = false;
        m_modbusSocket.setConnected(true);
    }

    void run(Plan plan)
    {
        completed = false;
        m_finished = false;
        m_controller = buildSimulatedStation(m_station.ConfigReal);
        ASSERT_TRUE(m_runner.start(std::move(plan)));
        // Every step that waits in vain takes its 500 ms.
        ASSERT_TRUE(QTest::qWaitFor([this] { return m_finished; }, 120000)) << "the plan did not end";
    }

    // The start addresses of the requests, in order.
    std::vector<int> addresses() const
    {
        std::vector<int> out;
        for (const auto &s : sent)
            out.push_back(s.request.address);
        return out;
    }

private:
    void onStepStarted(int index)
    {
        const PlanStep &step = m_runner.plan().steps[size_t(index)];
        if (step.action != StepAction::Modbus)
            return;
        sent.push_back({step.request, step.kind});
        m_outcome = answer(step.request);
        m_modbusSocket.setConnected(m_outcome != WaitOutcome::NotConnected);
    }

    void onSend(const QByteArray &frame)
    {
        QByteArray reply;
        if (m_outcome == WaitOutcome::Stored && uint8_t(frame.at(7)) == 16) {
            reply = frame.left(12);
            reply[4] = 0;
            reply[5] = 6;
        } else if (m_outcome == WaitOutcome::Stored) {
            reply = answerModbusRequest(m_controller, {}, frame).response;
        } else if (m_outcome == WaitOutcome::ErrorResponse) {
            reply = frame.left(9);
            reply[4] = 0;
            reply[5] = 3;
            reply[7] = char(uint8_t(frame.at(7)) | 0x80);
            reply[8] = 4;
        } else {
            return;
        }
        // The answer arrives from the network, after the send has returned.
        QTimer::singleShot(0, &m_modbusSocket, [this, reply] { m_modbusSocket.deliver(reply); });
    }

    Station &m_station;
    SimulatedStation m_controller;
    LiveValues m_live;
    FakeLinkSocket m_modbusSocket;
    FakeLinkSocket m_commandSocket;
    ModbusLink m_link;
    CommandChannel m_command;
    StepRunner m_runner;
    WaitOutcome m_outcome = WaitOutcome::Stored;
    bool m_finished = false;
};

} // namespace ondrix::test
