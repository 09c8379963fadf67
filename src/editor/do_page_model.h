#pragma once

#include "editor/page_model.h"

namespace ondrix
{

// fmeDigitalOut, "Configuration  (DO)": the pattern the digital output module
// (Q-5121) applies at power-on and the one it applies in the fault state, each
// with its mode. A pattern is 32 check boxes packed into a low and a high
// 16-bit word; "Set" packs all 32 boxes, the hidden ones too.
class DoPageModel : public PageModel
{
    Q_OBJECT
public:
    enum Field { SafeValue, PowerOnValue, SafeMode, PowerOnMode };
    static constexpr int kRows = 32;
    // Items of the fault-mode options.
    enum SafeModeItem { SafeOff, SafePreset, SafeHold };

    explicit DoPageModel(Services services, QObject *parent = nullptr);

    int rowsStored() const override { return kRows; }

protected:
    void afterFill() override;
    PageMessages choicePicked(int field, int row) override;
    void applyDefaults() override;
    PageTexts texts() const override;
    NoChannelSet noChannelSet() const override { return NoChannelSet::StoreAll; }

private:
    void applyPowerOnRule();
    void applySafeRule();
    void enablePattern(int field, bool enabled);
};

} // namespace ondrix
