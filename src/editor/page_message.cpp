/*
 * Builds the entry-error box and shows a list of page messages one by one through the prompter.
 */
#include "editor/page_message.h"

namespace ondrix
{

PageMessage entryError(const QString &text)
{
    return {QStringLiteral("Detail Set Error"), text, PromptIcon::Critical};
}

void showPageMessages(Prompter &prompter, const PageMessages &messages)
{
    for (const PageMessage &message : messages)
        prompter.message(message.title, message.text, message.icon, PromptButtons::Ok);
}

} // namespace ondrix
