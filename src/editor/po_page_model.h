#pragma once

#include "editor/page_model.h"

namespace ondrix
{

// fmePOIOMConf, "Configuration (PO)": the pulse output module (Q-5121T). Per
// channel the output mode, the time base, the cycle and duty lengths in time
// base steps, a start offset, a pulse counter and the fault mode. The offset
// and the counter travel to the module as 16-bit registers it reads
// unsigned: the page shows and stores them from 0 to 65535.
class PoPageModel : public PageModel
{
    Q_OBJECT
public:
    // Field indices, in table order.
    enum Field { OutputMode, TimeBase, CycleSteps, DutySteps, Offset, Counter, FaultMode };
    enum OutputModeItem { OneShot, Continuous, Pwm };
    static constexpr int kRows = 16;

    explicit PoPageModel(Services services, QObject *parent = nullptr);

    // Every row is shown, whatever the module's channel count; rows beyond
    // it are neither filled nor stored, and stay disabled.
    bool rowShown(int row) const override { return row >= 0 && row < kRows; }

protected:
    void afterFill() override;
    PageMessages choicePicked(int field, int row) override;
    void applyDefaults() override;
    PageTexts texts() const override;
    NoChannelSet noChannelSet() const override { return NoChannelSet::StopWithoutCopy; }

private:
    // "One Shot" disables the row's time base, cycle, duty, offset and
    // counter; another mode enables the first four, and the counter only for
    // "PWM". No selection changes nothing.
    void enableByOutputMode(int row);
};

} // namespace ondrix
