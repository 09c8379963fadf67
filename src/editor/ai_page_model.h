#pragma once

#include "editor/page_model.h"

namespace ondrix
{

// fmeCAIConf, "Configuration (AI)": the alarm settings of the voltage/current
// input modules (Q-5330U, Q-5330A, Q-5330A2, Q-5330AH). Per channel the
// input range (shown, never changed here), the low and high alarm values and
// the alarm enable; the module's digital filter combo stays hidden.
class AiPageModel : public PageModel
{
    Q_OBJECT
public:
    // Field indices, in table order.
    enum Field { RangeCode, LowAlarm, HighAlarm, AlarmMode, FilterMode };
    static constexpr int kRows = 16;

    explicit AiPageModel(Services services, QObject *parent = nullptr);

protected:
    void applyDefaults() override;
    PageTexts texts() const override;
};

} // namespace ondrix
