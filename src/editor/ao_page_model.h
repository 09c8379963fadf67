#pragma once

#include "editor/page_model.h"

namespace ondrix
{

// fmeCAOConf, "Configuration (AO)": the analog output modules (Q-5420U,
// Q-5420U2, Q-5420A, Q-5420AU, Q-5420AH). Per channel the output range (only
// the Q-5420AU has a choice), the power-on and fault values with the modes
// that decide whether they are used, the alarm limits with their enable and
// break-line detection. Two sub-pages share one place: the modes and the
// values; the page opens on the modes.
class AoPageModel : public PageModel
{
    Q_OBJECT
public:
    // Field indices, in table order.
    enum Field {
        RangeCode,
        PowerOn,
        Safe,
        LowAlarm,
        HighAlarm,
        AlarmMode,
        PowerOnMode,
        FaultMode,
        BreakLine
    };
    static constexpr int kRows = 16;

    explicit AoPageModel(Services services, QObject *parent = nullptr);

    // "Mode Conf" and "Conf.": which sub-page is in front. Both apply the
    // mode rule to the value boxes again.
    bool valueSubPageShown() const { return m_valueShown; }
    void showModeSubPage();
    void showValueSubPage();

protected:
    void afterFill() override;
    PageMessages choicePicked(int field, int row) override;
    void applyDefaults() override;
    PageTexts texts() const override;

private:
    // The power-on box only with power-on mode "Preset", the fault box only
    // with fault mode "Preset"; both disabled on the odd slot of a duplex pair.
    void applyModeRule();

    bool m_valueShown = false;
};

} // namespace ondrix
