#pragma once

#include "link/command_channel.h"
#include "link/controller_connection.h"
#include "link/modbus_link.h"
#include "link/step_runner.h"
#include "link/tcp_link_socket.h"
#include "link/traffic_trace.h"
#include "model/station.h"
#include "monitor/mapping_tables.h"
#include "sim/station_simulator.h"
#include "support/recording_sink.h"
#include "support/recording_traffic_trace.h"
#include "support/scripted_prompter.h"
#include "transfer/download_command.h"
#include "transfer/download_sequence.h"
#include "transfer/transfer_timers.h"
#include "transfer/upload_command.h"
#include "transfer/upload_sequence.h"

#include <QElapsedTimer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <vector>

namespace ondrix::test
{

inline QString exampleStation(const char *name)
{
    return QStringLiteral(ONDRIX_SOURCE_DIR "/examples/") + QLatin1String(name);
}

// Records when each message box came, on a clock the test starts itself.
class TimedPrompter : public ScriptedPrompter
{
public:
    QElapsedTimer clock;
    std::vector<qint64> shownAtMs;
    PromptAnswer message(const QString &title, const QString &text, PromptIcon icon,
                         PromptButtons buttons) override
    {
        shownAtMs.push_back(clock.isValid() ? clock.elapsed() : -1);
        return ScriptedPrompter::message(title, text, icon, buttons);
    }
};

// The two timers that send on their own, as calls in order.
class RecordingTimers : public TransferTimers
{
public:
    QStringList calls;
    void stopMonitor() override { calls << "stopMonitor"; }
    void startMonitor() override { calls << "startMonitor"; }
    void stopSupervision() override { calls << "stopSupervision"; }
    void startSupervision() override { calls << "startSupervision"; }
};

// The tool's core connected over loopback to an in-process simulator on
// free ports: the real sockets, link, dispatcher, step runner and
// connection, with the window's parts replaced by recorders.
class TransferRig
{
public:
    explicit TransferRig(const QString &stationFile) : sim(stationFile)
    {
        sim.setStatic(true);
        QObject::connect(&sim, &StationSimulator::modbusRequestHandled,
                         [this](quint8 function, quint16 address) {
                             served.push_back({function, address});
                         });
        link.setTrace(&trace);
    }

    // Listens and connects; false (with a reason in the test output) when
    // either side fails.
    bool connect()
    {
        if (!sim.start())
            return false;
        QSignalSpy done(&connection, &ControllerConnection::connectFinished);
        if (!connection.Connect(QStringLiteral("127.0.0.1"), sim.modbusPort(), sim.commandPort()))
            return false;
        if (!done.wait(10000))
            return false;
        return done.first().first().toBool();
    }

    // The start addresses the simulator served for a function, in order.
    std::vector<int> servedAddresses(int function) const
    {
        std::vector<int> out;
        for (const auto &[f, a] : served)
            if (f == function)
                out.push_back(a);
        return out;
    }

    // Registers of every command-block write sent, in order.
    std::vector<std::vector<uint16_t>> commandsSent() const
    {
        std::vector<std::vector<uint16_t>> out;
        for (const QByteArray &frame : sentFrames(16)) {
            std::vector<uint16_t> registers;
            for (int i = 13; i + 1 < frame.size(); i += 2)
                registers.push_back(static_cast<uint16_t>(uint8_t(frame[i]) << 8 | uint8_t(frame[i + 1])));
            out.push_back(registers);
        }
        return out;
    }

    std::vector<QByteArray> sentFrames(int function) const
    {
        std::vector<QByteArray> out;
        for (const TraceRecord &r : trace.records)
            if (r.direction == TraceDirection::Sent && r.channel == TraceChannel::Modbus &&
                r.bytes.size() > 7 && uint8_t(r.bytes[7]) == function)
                out.push_back(r.bytes);
        return out;
    }

    StationSimulator sim;
    std::vector<std::pair<int, int>> served;
    Station station;
    MappingTables tables;
    RecordingSink sink;
    TimedPrompter prompter;
    RecordingTrafficTrace trace;
    RecordingTimers timers;
    TcpLinkSocket modbusSocket;
    TcpLinkSocket commandSocket;
    ModbusLink link{modbusSocket, station, tables.liveValues(), prompter};
    CommandChannel command{commandSocket, station, prompter};
    StepRunner runner{link, command, sink, prompter};
    ControllerConnection connection{link, command, runner, station, tables, sink, prompter};
    UploadSequence upload{station, link, runner, sink, prompter};
    DownloadSequence download{station, link, runner, timers, sink, prompter};
};

// The progress a sequence reports, in order.
class ProgressTrail
{
public:
    template <class Sequence> explicit ProgressTrail(Sequence &sequence)
    {
        QObject::connect(&sequence, &Sequence::progressChanged, [this](int done, int planned) {
            steps.push_back({done, planned});
        });
    }
    std::vector<std::pair<int, int>> steps;
};

// Progress that starts at 0 of at least `requests`, counts every request once,
// never goes back and ends at `requests` of `requests`.
inline void expectSteadyProgress(const std::vector<std::pair<int, int>> &steps, int requests)
{
    ASSERT_GE(steps.size(), 2u);
    EXPECT_EQ(steps.front().first, 0);
    EXPECT_GE(steps.front().second, requests);
    for (size_t i = 1; i < steps.size(); ++i) {
        const auto [done, planned] = steps[i];
        const auto [doneBefore, plannedBefore] = steps[i - 1];
        SCOPED_TRACE(::testing::Message() << "step " << i << ": " << done << " of " << planned);
        EXPECT_EQ(done, doneBefore + 1);
        EXPECT_LE(done, planned);
        EXPECT_GE(qint64(done) * plannedBefore, qint64(doneBefore) * planned) << "goes back";
    }
    EXPECT_EQ(steps.back(), std::make_pair(requests, requests));
}

} // namespace ondrix::test
