/*
 * Executes a Plan's steps synchronously in one loop. The step list can grow during the run,
 * because each step's decide gets a Control that appends steps at the end or inserts them right
 * after the current step, and the loop rereads the size on every pass. The run ends early when
 * decide calls finish, or when a step failed with OnFailure::Stop and decide did not call proceed;
 * completed becomes true only when the loop passes the last step.
 */
#pragma once

#include "link/plan.h"

#include <functional>
#include <vector>

namespace ondrix::test
{

// Runs a plan without a socket, as the step runner decides: each Modbus
// request is recorded and answered by `answer`, each step's decide runs
// with that outcome, and the plan grows or ends as decide says.
class PlanDriver
{
public:
    struct Sent {
        ModbusRequest request;
        std::optional<int32_t> kind;
    };
    std::function<WaitOutcome(const ModbusRequest &)> answer = [](const ModbusRequest &) {
        return WaitOutcome::Stored;
    };
    std::vector<Sent> sent;
    bool completed = false;

    void run(Plan plan)
    {
        m_steps = std::move(plan.steps);
        completed = false;
        for (m_index = 0; m_index < static_cast<int>(m_steps.size()); ++m_index) {
            // Copied rather than referenced, because an append or insertNext during decide can
            // reallocate m_steps.
            PlanStep step = m_steps[m_index];
            StepResult result;
            result.index = m_index;
            result.action = step.action;
            if (step.action == StepAction::Modbus) {
                sent.push_back({step.request, step.kind});
                result.outcome = answer(step.request);
            }
            // Only a Stored outcome counts as success.
            result.ok = result.outcome == WaitOutcome::Stored;
            Control control(*this);
            if (step.decide)
                step.decide(result, control);
            if (control.finished)
                return;
            // proceed lets a failed Stop step carry on; a step whose onFailure is not Stop
            // continues after failure anyway.
            if (!result.ok && step.onFailure == OnFailure::Stop && !control.proceeded)
                return;
        }
        completed = true;
    }

    // The start addresses sent, in order.
    std::vector<int> addresses() const
    {
        std::vector<int> out;
        for (const auto &s : sent)
            out.push_back(s.request.address);
        return out;
    }

private:
    class Control : public PlanControl
    {
    public:
        explicit Control(PlanDriver &driver) : m_driver(driver) {}
        void append(std::vector<PlanStep> steps) override
        {
            for (auto &s : steps)
                m_driver.m_steps.push_back(std::move(s));
        }
        void insertNext(std::vector<PlanStep> steps) override
        {
            // m_inserted keeps several insertNext calls from one decide in call order: at index 2,
            // a first batch of two lands at 3 and 4, and the next batch starts at 5.
            m_driver.m_steps.insert(m_driver.m_steps.begin() + m_driver.m_index + 1 + m_inserted,
                                    steps.begin(), steps.end());
            m_inserted += static_cast<int>(steps.size());
        }
        void finish(bool, const QString &) override { finished = true; }
        void proceed() override { proceeded = true; }
        void setReport(const QString &, bool) override {}
        bool finished = false;
        bool proceeded = false;

    private:
        PlanDriver &m_driver;
        int m_inserted = 0;
    };

    std::vector<PlanStep> m_steps;
    int m_index = 0;
};

} // namespace ondrix::test
