#pragma once

#include "editor/page_model.h"

namespace ondrix
{

// fmeCAISConf: the temperature input modules, the RTD module Q-5310
// ("Configuration (RTD)") and the thermocouple modules Q-5340 and Q-5350
// ("Configuration (TC)"). Per channel the sensor type, the user scale, the
// alarm values with their enable and break-line detection; for thermocouple
// modules also cold-junction compensation and the mains filter bandwidth.
// Two sub-pages share one place: the values and the modes; the page opens
// on the values.
class TcRtdPageModel : public PageModel
{
    Q_OBJECT
public:
    // Field indices, in table order.
    enum Field {
        RangeCode,
        ScaleLow,
        ScaleHigh,
        LowAlarm,
        HighAlarm,
        AlarmMode,
        BreakLine,
        Cjc,
        Transformer
    };
    static constexpr int kRows = 16;

    explicit TcRtdPageModel(Services services, QObject *parent = nullptr);

    QString caption() const override;
    bool thermocouple() const;
    // "Mode Conf" and "Conf.": which sub-page is in front.
    bool modeSubPageShown() const { return m_modeShown; }
    void showModeSubPage();
    void showValueSubPage();

protected:
    void afterFill() override;
    PageMessages choicePicked(int field, int row) override;
    void applyDefaults() override;
    bool storeExtras() override;
    PageTexts texts() const override;

private:
    bool m_modeShown = false;
};

} // namespace ondrix
