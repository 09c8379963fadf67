// How the step runner hands over from one step to the next: the next request
// leaves from the handler of the answer, steps that end at once run one after
// another without deepening the stack, and a plan started when another ends
// still runs.
#include "link_rig.h"
#include "response_frames.h"
#include "support/fake_link_socket.h"

#include <gtest/gtest.h>

using namespace ondrix;
using namespace ondrix::test;

namespace
{

class StepRunnerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        rig.modbusSocket.setConnected(true);
        rig.commandSocket.setConnected(true);
    }

    // The answer to the MCU name read, for the request last sent.
    QByteArray answerToLast() const
    {
        QByteArray reply = answer("01 04 04 1001 0000");
        reply.replace(0, 2, rig.modbusSocket.sent.last().left(2));
        return reply;
    }

    LinkRig<FakeLinkSocket> rig;
};

TEST_F(StepRunnerTest, TheNextRequestLeavesFromTheHandlerOfTheAnswer)
{
    Plan plan;
    for (int i = 0; i < 3; ++i)
        plan.steps.push_back(modbusStep(readRequest(4, 0x8000, 2), 0x8000, 500));
    bool finished = false;
    PlanResult result;
    QObject::connect(&rig.runner, &StepRunner::finished, [&](const PlanResult &r) {
        finished = true;
        result = r;
    });
    ASSERT_TRUE(rig.runner.start(std::move(plan)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.modbusSocket.sent.size() == 1; }, 2000));

    // No event is processed between the answer and the checks.
    for (int answered = 1; answered <= 3; ++answered) {
        SCOPED_TRACE(answered);
        rig.modbusSocket.deliver(answerToLast());
        if (answered < 3) {
            EXPECT_EQ(rig.modbusSocket.sent.size(), answered + 1);
        }
    }
    EXPECT_TRUE(finished);
    EXPECT_TRUE(result.completed);
    EXPECT_EQ(rig.modbusSocket.sent.size(), 3);
}

TEST_F(StepRunnerTest, StepsThatEndAtOnceRunInOrderWithoutDeepeningTheStack)
{
    // Enough steps to overflow the stack if each started the next by recursion.
    constexpr int kSteps = 200000;
    Plan plan;
    std::vector<int> seen;
    seen.reserve(kSteps);
    for (int i = 0; i < kSteps; ++i)
        plan.steps.push_back(callStep([&seen, i](const StepResult &r, PlanControl &) {
            // The read inserted halfway moves the later steps on by one.
            if (r.index != (i < kSteps / 2 ? i : i + 1))
                ADD_FAILURE() << "step " << i << " ran as step " << r.index;
            seen.push_back(i);
        }));
    // A read while the link is closed ends at once too, as a failure that
    // the plan goes on from.
    rig.modbusSocket.setConnected(false);
    PlanStep read = modbusStep(readRequest(4, 0x8000, 2), 0x8000, 500);
    read.onFailure = OnFailure::Continue;
    plan.steps.insert(plan.steps.begin() + kSteps / 2, read);

    PlanResult result;
    ASSERT_TRUE(rig.run(std::move(plan), &result, 60000));
    EXPECT_TRUE(result.completed);
    ASSERT_EQ(int(seen.size()), kSteps);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
}

TEST_F(StepRunnerTest, APlanStartedWhenAnotherEndsRuns)
{
    int secondRan = 0;
    Plan second;
    second.steps.push_back(callStep([&](const StepResult &, PlanControl &) { ++secondRan; }));
    Plan first;
    first.steps.push_back(callStep([](const StepResult &, PlanControl &) {}));
    bool restarted = false;
    auto c = QObject::connect(&rig.runner, &StepRunner::finished, [&](const PlanResult &) {
        if (!restarted)
            restarted = rig.runner.start(second);
    });
    PlanResult result;
    ASSERT_TRUE(rig.run(std::move(first), &result));
    QObject::disconnect(c);
    ASSERT_TRUE(restarted);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rig.runner.isRunning(); }, 2000));
    EXPECT_EQ(secondRan, 1);
}

} // namespace
