/*
 * Passes each prompt on to the wrapped prompter until close() is called. From then on it answers
 * every prompt itself without showing anything.
 */
#include "shell/closable_prompter.h"

namespace ondrix
{

PromptAnswer ClosablePrompter::message(const QString &title, const QString &text, PromptIcon icon,
                                       PromptButtons buttons)
{
    if (!m_closed)
        return m_inner.message(title, text, icon, buttons);
    // Once closed, a message gets the answer that dismisses it: Ok for an OK box, No for the
    // yes/no boxes, and Cancel for the boxes that offer a cancel.
    switch (buttons) {
    case PromptButtons::Ok:
        return PromptAnswer::Ok;
    case PromptButtons::YesNo:
    case PromptButtons::YesNoDefaultNo:
        return PromptAnswer::No;
    case PromptButtons::OkCancel:
    case PromptButtons::YesNoCancel:
        break;
    }
    return PromptAnswer::Cancel;
}

std::optional<QString> ClosablePrompter::input(const QString &title, const QString &prompt,
                                               const QString &defaultText)
{
    // When closed, dialog-style prompts return nothing, which callers see as a cancelled dialog.
    if (m_closed)
        return std::nullopt;
    return m_inner.input(title, prompt, defaultText);
}

std::optional<QString> ClosablePrompter::openFile(const QString &title, const QString &filter,
                                                  const QString &initialPath)
{
    if (m_closed)
        return std::nullopt;
    return m_inner.openFile(title, filter, initialPath);
}

std::optional<QString> ClosablePrompter::saveFile(const QString &title, const QString &filter,
                                                  const QString &initialPath)
{
    if (m_closed)
        return std::nullopt;
    return m_inner.saveFile(title, filter, initialPath);
}

std::optional<uint32_t> ClosablePrompter::chooseColor(uint32_t initial)
{
    if (m_closed)
        return std::nullopt;
    return m_inner.chooseColor(initial);
}

} // namespace ondrix
