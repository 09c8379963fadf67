#pragma once

#include "editor/field_descriptor.h"

namespace ondrix
{

// A range combo that can change the code (TC/RTD and AO pages): the items
// the module offers, the stored code selected where it is one of them (code
// 0 included where the module offers it) and shown as its text otherwise,
// never replaced by the module's default; an item stores the code of its text.
void bindRangeChoice(FieldDescriptor &field);

} // namespace ondrix
