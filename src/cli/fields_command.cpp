/*
 * Prints the `set` field listing from fieldsListing() between a heading and a note on the channel
 * suffix and VALUE, then flushes the stream.
 */
#include "cli/fields_command.h"

#include "editor/field_assignment.h"

namespace ondrix
{

void printFields(QTextStream &out)
{
    out << "Fields of `set SLOT.FIELD[CH]=VALUE`, by page (frame, caption, modules):\n\n"
        << fieldsListing()
        << "\n[CH] is the channel; fields without it are set once per slot. VALUE is what\n"
           "the page's box takes (engineering units) or the text of an item to pick.\n";
    out.flush();
}

} // namespace ondrix
