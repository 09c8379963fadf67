#pragma once

#include "editor/page_catalog.h"
#include "model/nmt_state.h"
#include "model/record_operations.h"
#include "support/recording_sink.h"
#include "support/scripted_prompter.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace ondrix::test
{

// A station with modules placed by the test, the page models over it, a
// scripted prompter (Yes to every question) and a recording sink.
class EditorTest : public ::testing::Test
{
protected:
    // Puts an analog input module into ConfigReal: running, `channels`
    // channels of range `code`, alarms 2.0 and 22.0 mA on code 7.
    void placeAi(int slot, const char *model, int16_t channels, int16_t code = 7)
    {
        NodeConfig &real = station.ConfigReal;
        const auto s = size_t(slot);
        real.Module[s] = QString::fromLatin1(model);
        real.ModuleExist[s] = kTrue;
        real.NMTState[s] = NmtState::Operational;
        real.AIChannel[s] = channels;
        for (size_t ch = 0; ch < kUsedChannels; ++ch) {
            real.RangeCode[s][ch] = code;
            real.LowAlarmVal[s][ch] = -1250;
            real.HighAlarmVal[s][ch] = 11250;
        }
    }
    void placeModule(int slot, const char *model)
    {
        const auto s = size_t(slot);
        station.ConfigReal.Module[s] = QString::fromLatin1(model);
        station.ConfigReal.ModuleExist[s] = kTrue;
        station.ConfigReal.NMTState[s] = NmtState::Operational;
    }
    // As after an Upload: the Setting copy is the Real copy.
    void uploaded() { SetConfig_RealToSetting(station, 0); }

    PageModel &page(ConfigPage which) { return *pages.model(which); }

    Station station;
    ScriptedPrompter prompter;
    RecordingSink sink;
    StationEvents events;
    PageModels pages{{station, prompter, sink, events}};
};

} // namespace ondrix::test
