#pragma once

#include "link/modbus_request.h"
#include "link/request_kind.h"
#include "model/prompter.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace ondrix
{

// A sequence that talks to the controller (Connect, Upload, Download, a HART
// reply read) is a Plan: a list of steps computed from the model, run one
// after the other by the StepRunner on the event loop. A test can check the
// exact requests of a plan without a socket.
//
// How a sequence uses it:
//   Plan plan;
//   plan.name = "Upload";
//   PlanStep s = modbusStep(readRequest(4, 0x8000, 2), 0x8000, 500);
//   s.successStatus = "Read MCU name OK!";  s.logSuccess = true;
//   s.failureStatus = "Read MCU name : Response Timeout";
//   s.decide = [](const StepResult &r, PlanControl &c) {
//       if (r.ok) c.append(...steps that depend on what was read...);
//   };
//   plan.steps.push_back(s);
//   runner.start(std::move(plan));   // finished(PlanResult) when done

enum class StepAction {
    Modbus,      // send `request` with `kind`; wait as WaitForResponse does
    Command,     // command channel: Tag := commandTag, send commandText, wait
                 // until the Tag reads "-1"
    OpenModbus,  // connect the Modbus socket; wait until connected
    OpenCommand, // connect the command socket (same host); wait until connected
    Call,        // no traffic: only `decide` runs (a computed point of the plan)
};

// What a failed step does when `decide` does not say otherwise.
enum class OnFailure { Stop, Continue };

struct StepResult {
    int index = 0; // position in the plan
    StepAction action = StepAction::Modbus;
    WaitOutcome outcome = WaitOutcome::Stored; // Modbus steps; others: Stored or NoResponse
    bool ok = false;                           // Stored / reply stored / connected / Call
    QString tag;                               // the channel's Tag when the wait ended
    int elapsedMs = 0;
    // Modbus steps: the frame taken as the answer of this step's request;
    // empty when none came.
    QByteArray answer;
};

struct PlanStep;

// Given to `decide`: how a step shapes the rest of the plan.
class PlanControl
{
public:
    virtual ~PlanControl() = default;
    virtual void append(std::vector<PlanStep> steps) = 0;     // at the end
    virtual void insertNext(std::vector<PlanStep> steps) = 0; // right after this step
    // Ends the plan after this step: completed (ok) or failed with `text`.
    // A step that ends the plan failed reports its failure texts even when
    // its own wait succeeded.
    virtual void finish(bool ok, const QString &text = {}) = 0;
    // A failed step goes on although its OnFailure says Stop.
    virtual void proceed() = 0;
    // Reported texts of this step; `decide` may replace them before they show
    // (a replaced report shows no failure box).
    virtual void setReport(const QString &status, bool log) = 0;
    // The failure box text of this step for the outcome at hand; empty: no box.
    virtual void setFailureBox(const QString &text) = 0;
};

struct PlanStep {
    StepAction action = StepAction::Modbus;

    // Modbus: the request and its kind (no kind for writes that set none).
    ModbusRequest request;
    std::optional<int32_t> kind;

    // Command: the Tag to write and the text to send.
    QString commandTag;
    QString commandText;

    int timeLimitMs = 500;

    // Reporting through the ReportSink: the status text (and event-log row
    // when `log...`) on success and on failure; empty texts report nothing.
    // `timeStamp` puts the time of day before the text.
    QString successStatus;
    bool logSuccess = false;
    QString failureStatus;
    bool logFailure = false;
    bool timeStamp = false;
    // A message box on failure (title empty: none); its text is
    // failureStatus unless failureBoxText says otherwise.
    QString failureBoxTitle;
    QString failureBoxText;
    PromptIcon failureBoxIcon = PromptIcon::Exclamation;

    OnFailure onFailure = OnFailure::Stop;

    // Runs when the step's wait has ended, before its texts are reported;
    // may replace the texts, extend or end the plan.
    std::function<void(const StepResult &, PlanControl &)> decide;
};

struct Plan {
    QString name;
    std::vector<PlanStep> steps;
};

struct PlanResult {
    bool completed = false; // every step ran (or the plan was finished ok)
    bool aborted = false;   // ended by abort() / a closed link
    int failedStep = -1;    // index of the step that stopped the plan
    WaitOutcome outcome = WaitOutcome::Stored;
    QString text; // failure text (failureStatus or finish() text)
};

// Step builders.
PlanStep modbusStep(ModbusRequest request, std::optional<int32_t> kind, int timeLimitMs);
PlanStep commandStep(const QString &tag, const QString &text, int timeLimitMs);
PlanStep openStep(StepAction openAction, int timeLimitMs);
PlanStep callStep(std::function<void(const StepResult &, PlanControl &)> decide);

} // namespace ondrix
