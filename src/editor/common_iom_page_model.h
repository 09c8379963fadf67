#pragma once

#include "editor/page_model.h"

namespace ondrix
{

// fmeIOMPoolConf, "Common IOM Configuration": for every slot (the page's
// rows) whether it works alone or as half of a duplex pair, and whether its
// break-line detection is on. Opened by the MCU picture, not by a slot.
//
// Pairs are 0/1, 2/3, 4/5, 6/7. A pair is Duplex only when both slots hold
// the same module; choosing Duplex for a row selects it for the partner too.
class CommonIomPageModel : public PageModel
{
    Q_OBJECT
public:
    enum Field { Redundancy, BreakLine };
    static constexpr int kRows = kUsedSlots;

    explicit CommonIomPageModel(Services services, QObject *parent = nullptr);

    bool set() override;
    bool restoreDefaults() override { return false; }

protected:
    void afterFill() override;
    PageMessages choicePicked(int field, int row) override;
    void applyDefaults() override {}
    PageTexts texts() const override;
    int channelCount() const override { return kRows; }
    bool slotReadOnly() const override { return false; }

private:
    // The change rule of a Duplex Mode row: what it selects in the partner's
    // row, or the warning when the pair's modules differ.
    PageMessages applyPairRule(int row);
};

// "Duplex IOM3 & IOM2 not match!!!"
PageMessage duplexMismatchWarning(int row, int partner);

} // namespace ondrix
