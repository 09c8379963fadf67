/*
 * Binds a range combo to the channel's RangeCode. The items are the module's range texts for the
 * stored code. A stored code selects the item with the same text, and a picked item stores the
 * code its text maps to for the module.
 */
#include "editor/range_choice.h"

#include "editor/field_bindings.h"
#include "editor/field_context.h"
#include "model/range_codes.h"

namespace ondrix
{

void bindRangeChoice(FieldDescriptor &field)
{
    bindChannelValue(field, &NodeConfig::RangeCode);
    field.items = [](const FieldContext &context, double raw) {
        return rangeComboContent(context.module(), int(raw)).texts;
    };
    field.toChoice = [](const FieldContext &context, double raw) {
        const QString wanted = RangeText(int(raw));
        // A code with an empty text selects no item (-1). A text that is not among the items also
        // gives -1 from indexOf.
        return wanted.isEmpty() ? -1 : int(context.items().indexOf(wanted));
    };
    field.toText = [](const FieldContext &, double raw) { return RangeText(int(raw)); };
    field.fromChoice = [](const FieldContext &context, int index) -> std::optional<double> {
        const QStringList items = context.items();
        // An index outside the current items stores nothing.
        if (index < 0 || index >= items.size())
            return std::nullopt;
        return double(RangeCodeFromText(context.module(), items.at(index)));
    };
}

} // namespace ondrix
