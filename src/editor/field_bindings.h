#pragma once

#include "editor/field_descriptor.h"

namespace ondrix
{

// Ready-made read/write pairs and choice mappings for field descriptors.

// A 16-bit value per channel (LowAlarmVal, RangeCode, ...).
void bindChannelValue(FieldDescriptor &field, PerChannel<int16_t> NodeConfig::*member);
// Bit `row` of a per-slot mask (AlarmMode, CHBreakLineMode): raw 0 or 1.
void bindChannelBit(FieldDescriptor &field, PerSlot<int32_t> NodeConfig::*member);
// A 16-bit value per slot (AIDigitalFilterMode, CJCSetting, ...); the row is
// ignored, so a Channel-scope field on the common page, whose rows are the
// slots, reads the row's slot.
void bindSlotValue(FieldDescriptor &field, PerSlot<int16_t> NodeConfig::*member);
// The same with the row as the slot (rows of the common page).
void bindRowSlotValue(FieldDescriptor &field, PerSlot<int16_t> NodeConfig::*member);

// Item index = raw value; a raw value outside the items shows no selection.
void bindIndexChoice(FieldDescriptor &field);
// Item 0 for raw 0, item 1 for any other raw value; item i stores i.
void bindFlagChoice(FieldDescriptor &field);

} // namespace ondrix
