#pragma once

#include "editor/page_model.h"

namespace ondrix
{

// fmePIIOMConf, "Configuration (PI)": the pulse/counter input module
// (Q-5610). Per channel the input mode, the counting edge, the input
// impedance and the low-pass filter; one filter interval for the module. The
// edge, impedance and filter choices of the channels pack into one word each,
// two bits (one for the filter) per channel; the words are 16-bit registers
// of the module and are read as unsigned, whatever the top bit.
class PiPageModel : public PageModel
{
    Q_OBJECT
public:
    // Field indices, in table order.
    enum Field { InputMode, EdgeTrigger, Impedance, LpfMode, LpfInterval };
    enum InputModeItem { Frequency, UpCounter };
    static constexpr int kRows = 8;

    explicit PiPageModel(Services services, QObject *parent = nullptr);

    // Every row is shown, whatever the module's channel count; rows beyond
    // it are neither filled nor stored, and stay disabled.
    bool rowShown(int row) const override { return row >= 0 && row < kRows; }

protected:
    void afterFill() override;
    PageMessages choicePicked(int field, int row) override;
    void applyDefaults() override;
    bool storeExtras() override;
    PageTexts texts() const override;
    NoChannelSet noChannelSet() const override { return NoChannelSet::StopWithoutCopy; }

private:
    // "Frequency" disables the row's edge and filter choices, "Up Counter"
    // enables them and the impedance; no selection changes nothing.
    void applyInputModeRule(int row);
};

} // namespace ondrix
