// Each cause of a failed request against the simulated controller's faults,
// and the causes as rows of the traffic.
#include "link/tcp_link_socket.h"
#include "link/traffic_capture.h"
#include "link_rig.h"
#include "sim/station_simulator.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace ondrix;
using namespace ondrix::test;

namespace
{

// Runs the simulated controller from the demo station file and connects a TCP rig to its Modbus
// and command ports. The capture records each cause the diagnosis reports, both as a signal and as
// a traffic row.
class FailureDiagnosisSimTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        simulator.setStatic(true);
        ASSERT_TRUE(simulator.start()) << simulator.errorString().toStdString();
        QSignalSpy finished(&rig.connection, &ControllerConnection::connectFinished);
        ASSERT_TRUE(rig.connection.Connect("127.0.0.1", simulator.modbusPort(), simulator.commandPort()));
        // connectFinished may already have fired inside Connect, so the count is checked before
        // waiting up to 10 s.
        ASSERT_TRUE(finished.size() == 1 || finished.wait(10000));
        ASSERT_TRUE(finished[0][0].toBool());
    }

    // The causes told while one configuration read runs.
    std::vector<FailureCause> readOnce(uint16_t address, uint16_t count = 8)
    {
        // The signal connection lasts for one read only, so causes from other reads are not
        // collected.
        std::vector<FailureCause> causes;
        auto c = QObject::connect(&capture.diagnosis(), &FailureDiagnosis::causeFound,
                                  [&](const FailureCause &cause) { causes.push_back(cause); });
        // 8 registers expect 16 data bytes, the "16" in the short-answer text.
        rig.request(readRequest(4, address, count), address, kLimitMs);
        // A lost connection is told once its error has reached every listener.
        QTest::qWait(20);
        QObject::disconnect(c);
        return causes;
    }

    // The wait limit of every read here, which appears as "within 300 ms".
    static constexpr int kLimitMs = 300;
    StationSimulator simulator{QStringLiteral(ONDRIX_SOURCE_DIR "/examples/demo_station.ini")};
    LinkRig<TcpLinkSocket> rig;
    // Members are built in declaration order, so rig must stay above capture, which takes
    // rig.modbus and rig.command.
    TrafficCapture capture{rig.modbus, rig.command};
};

TEST_F(FailureDiagnosisSimTest, EachFaultOfTheControllerGetsItsCause)
{
    struct Case {
        const char *name;
        SimulatorFaults faults;
        FailureKind kind;
        const char *text;
    };
    // Starts from default faults and applies one change, so each case turns on exactly one fault.
    auto faults = [](auto change) {
        SimulatorFaults f;
        change(f);
        return f;
    };
    // The wrong-transaction case has no fixed text, because the test does not fix the number the
    // simulator answers with. Only the prefix of its text is checked.
    const Case cases[] = {
        {"silent address", faults([](SimulatorFaults &f) { f.silentAddress = 0x8100; }),
         FailureKind::NoAnswer, "no answer within 300 ms for function 4 at 0x8100"},
        {"error address", faults([](SimulatorFaults &f) { f.errorAddress = 0x8100; }), FailureKind::Exception,
         "exception 4 (server device failure) for function 4 at 0x8100"},
        {"wrong unit", faults([](SimulatorFaults &f) { f.wrongUnit = true; }), FailureKind::OtherUnit,
         "answer from unit 2 instead of unit 1 for function 4 at 0x8100"},
        {"wrong transaction", faults([](SimulatorFaults &f) { f.wrongTransaction = true; }),
         FailureKind::OtherTransaction, nullptr},
        {"short answer", faults([](SimulatorFaults &f) { f.shortAddress = 0x8100; }),
         FailureKind::WrongAnswer, "answer of 4 data bytes instead of 16 for function 4 at 0x8100"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        simulator.setFaults(c.faults);
        const std::vector<FailureCause> causes = readOnce(0x8100);
        ASSERT_EQ(causes.size(), 1u);
        EXPECT_EQ(causes[0].kind, c.kind);
        if (c.text)
            EXPECT_EQ(causes[0].text, c.text);
        else
            EXPECT_TRUE(causes[0].text.startsWith("answer for transaction ")) << causes[0].text.toStdString();
        // The cause is a row of the traffic, right after the frames it explains.
        const TrafficEntry &last = capture.recorder().entries().back();
        EXPECT_EQ(last.kind, TrafficEntry::Kind::Cause);
        EXPECT_EQ(last.summary, "cause: " + causes[0].text);
    }

    // With the faults cleared, the read reports no cause. lastCause still holds the short-answer
    // case's WrongAnswer, so a good read does not clear it.
    simulator.setFaults({});
    EXPECT_TRUE(readOnce(0x8100).empty());
    ASSERT_TRUE(capture.diagnosis().lastCause());
    EXPECT_EQ(capture.diagnosis().lastCause()->kind, FailureKind::WrongAnswer);
}

TEST_F(FailureDiagnosisSimTest, AConnectionTheControllerClosesIsACauseAndADisconnectIsNot)
{
    SimulatorFaults drop;
    drop.dropAfter = 1;
    simulator.setFaults(drop);
    std::vector<FailureCause> causes = readOnce(0x8100);
    // If the first read reports no cause, one more read is made before a cause is required.
    if (causes.empty())
        causes = readOnce(0x8100);
    ASSERT_FALSE(causes.empty());
    EXPECT_EQ(causes.back().kind, FailureKind::ConnectionClosed);
    EXPECT_TRUE(causes.back().text.startsWith("connection closed (")) << causes.back().text.toStdString();
    // The test waits for the Modbus side to see the close before reconnecting.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rig.modbus.isConnected(); }, 2000));

    simulator.setFaults({});
    QSignalSpy finished(&rig.connection, &ControllerConnection::connectFinished);
    ASSERT_TRUE(rig.connection.Connect("127.0.0.1", simulator.modbusPort(), simulator.commandPort()));
    ASSERT_TRUE(finished.size() == 1 || finished.wait(10000));
    QSignalSpy told(&capture.diagnosis(), &FailureDiagnosis::causeFound);
    // A Disconnect asked for by the test must report no cause within the next 50 ms.
    rig.connection.Disconnect();
    QTest::qWait(50);
    EXPECT_EQ(told.size(), 0);
}

// A Disconnect while a read waits for an answer that will never come ends the
// read early: that is the engineer's doing, not the controller's.
TEST_F(FailureDiagnosisSimTest, ARequestGivenUpByADisconnectHasNoCause)
{
    SimulatorFaults silent;
    silent.silentAddress = 0x8100;
    simulator.setFaults(silent);
    QSignalSpy told(&capture.diagnosis(), &FailureDiagnosis::causeFound);
    Plan plan;
    // The 2000 ms limit outlasts the test's waits, so the Disconnect, not the limit, ends the
    // read.
    plan.steps.push_back(modbusStep(readRequest(4, 0x8100, 8), 0x8100, 2000));
    QSignalSpy finished(&rig.runner, &StepRunner::finished);
    ASSERT_TRUE(rig.runner.start(std::move(plan)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.modbus.isBusy(); }, 2000));
    // After the channel turns busy, 100 ms more pass so that the request is surely waiting.
    QTest::qWait(100);
    rig.connection.Disconnect();
    ASSERT_TRUE(finished.size() == 1 || finished.wait(3000));
    QTest::qWait(20);
    // If a cause was reported, the failure message shows its text.
    EXPECT_EQ(told.size(), 0) << told.value(0).value(0).value<FailureCause>().text.toStdString();
}

} // namespace
