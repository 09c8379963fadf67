/*
 * Connects field descriptors to NodeConfig storage and to combo item indexes. Each read/write
 * lambda captures a pointer to a NodeConfig member and indexes it by slot and row (or by the row
 * alone). A slot or row outside the used range reads as 0 and writes nothing. 16-bit writes round
 * the raw value and saturate at the type's limits. The choice mappings turn raw values into item
 * indexes and back.
 */
#include "editor/field_bindings.h"

#include "editor/field_context.h"

#include <algorithm>
#include <cmath>

namespace ondrix
{

namespace
{

// Rounds first (halves away from zero), then clamps to T's limits before the cast, so the cast
// never sees a value out of range: fitted<int16_t>(40000.4) gives 32767, and fitted<int16_t>(-2.5)
// gives -3.
template <typename T> T fitted(double raw)
{
    const double clamped = std::clamp(std::round(raw), double(std::numeric_limits<T>::min()),
                                      double(std::numeric_limits<T>::max()));
    return static_cast<T>(clamped);
}

// Bindings that have only a slot pass row 0, so for them only the slot is really checked.
bool validCell(int slot, int row)
{
    return slot >= 0 && slot < kUsedSlots && row >= 0 && row < kUsedChannels;
}

} // namespace

void bindChannelValue(FieldDescriptor &field, PerChannel<int16_t> NodeConfig::*member)
{
    field.read = [member](const NodeConfig &c, int slot, int row) {
        return validCell(slot, row) ? double((c.*member)[size_t(slot)][size_t(row)]) : 0.0;
    };
    field.write = [member](NodeConfig &c, int slot, int row, double raw) {
        if (validCell(slot, row))
            (c.*member)[size_t(slot)][size_t(row)] = fitted<int16_t>(raw);
    };
}

void bindChannelBit(FieldDescriptor &field, PerSlot<int32_t> NodeConfig::*member)
{
    field.read = [member](const NodeConfig &c, int slot, int row) {
        if (!validCell(slot, row))
            return 0.0;
        // The cast to unsigned makes the shift logical. For mask 0b0101, row 2 reads 1 and row 1
        // reads 0.
        return double((uint32_t((c.*member)[size_t(slot)]) >> row) & 1u);
    };
    field.write = [member](NodeConfig &c, int slot, int row, double raw) {
        if (!validCell(slot, row))
            return;
        auto bits = uint32_t((c.*member)[size_t(slot)]);
        // Any nonzero raw sets the bit and 0 clears it; the other bits are kept. For bits 0b0101,
        // row 1 and raw 1, the result is 0b0111.
        const uint32_t bit = 1u << row;
        bits = raw != 0 ? (bits | bit) : (bits & ~bit);
        (c.*member)[size_t(slot)] = int32_t(bits);
    };
}

void bindSlotValue(FieldDescriptor &field, PerSlot<int16_t> NodeConfig::*member)
{
    // The row is ignored, so every row of a slot shows the same value.
    field.read = [member](const NodeConfig &c, int slot, int) {
        return validCell(slot, 0) ? double((c.*member)[size_t(slot)]) : 0.0;
    };
    field.write = [member](NodeConfig &c, int slot, int, double raw) {
        if (validCell(slot, 0))
            (c.*member)[size_t(slot)] = fitted<int16_t>(raw);
    };
}

void bindRowSlotValue(FieldDescriptor &field, PerSlot<int16_t> NodeConfig::*member)
{
    // The slot argument is ignored and the row picks the element: row 3 reads member[3].
    field.read = [member](const NodeConfig &c, int, int row) {
        return validCell(row, 0) ? double((c.*member)[size_t(row)]) : 0.0;
    };
    field.write = [member](NodeConfig &c, int, int row, double raw) {
        if (validCell(row, 0))
            (c.*member)[size_t(row)] = fitted<int16_t>(raw);
    };
}

void bindIndexChoice(FieldDescriptor &field)
{
    field.toChoice = [](const FieldContext &context, double raw) {
        const int index = int(raw);
        // Only a whole number inside the item list selects an item. With 3 items, 2.0 gives 2,
        // while 2.5 and 3.0 give -1.
        return double(index) == raw && index >= 0 && index < context.items().size() ? index : -1;
    };
    field.fromChoice = [](const FieldContext &, int index) -> std::optional<double> {
        if (index < 0)
            return std::nullopt;
        return double(index);
    };
}

void bindFlagChoice(FieldDescriptor &field)
{
    // The mapping ignores the items, so a raw value of 7 shows item 1.
    field.toChoice = [](const FieldContext &, double raw) { return raw != 0 ? 1 : 0; };
    // An index of -1 (nothing selected) has no raw value, so "Set" fails for that cell.
    field.fromChoice = [](const FieldContext &, int index) -> std::optional<double> {
        if (index < 0)
            return std::nullopt;
        return double(index);
    };
}

} // namespace ondrix
