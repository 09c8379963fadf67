#pragma once

#include "editor/field_descriptor.h"

namespace ondrix
{

// The focus-out check of the analog alarm boxes (AI and AO pages).
enum class AlarmBound { Low, High };

struct AnalogAlarmControls {
    QString range; // the row's range combo
    QString low;   // the row's low and high alarm boxes
    QString high;
    // The message when the order of low and high is wrong; the pages word
    // the low box's message differently.
    QString orderMessage;
};

// 1. An entry that is empty, not a number, or outside the range code's alarm
//    limits becomes the limit of its bound (one decimal), with the message
//    "IOM <slot> Alarm Val. Range: <low><unit> ~ <high><unit>".
// 2. A low value not below the high value (or a high value not above the
//    low) becomes the limit of its bound, with the order message.
// 3. The text is rewritten with one decimal.
// A code without a scale refuses every change with the range message and
// shows the stored value again.
std::function<void(EntryContext &)> analogAlarmRule(AlarmBound bound, AnalogAlarmControls controls);

} // namespace ondrix
