/*
 * Implements the prompter for unattended runs. Messages are escaped, written to stderr and
 * counted. Every dialog that would ask for text, a file or a color returns nullopt, as if it had
 * been cancelled.
 */
#include "cli/stderr_prompter.h"

#include "link/controller_text.h"

namespace ondrix
{

PromptAnswer StderrPrompter::message(const QString &title, const QString &text, PromptIcon,
                                     PromptButtons buttons)
{
    ++m_messages;
    m_err << escapeControlCharacters(title, true) << ": " << escapeControlCharacters(text, true) << '\n';
    m_err.flush();
    // Button sets that offer Yes get Yes, so the asking operation goes on; every other set gets
    // Ok.
    return buttons == PromptButtons::YesNo || buttons == PromptButtons::YesNoCancel ? PromptAnswer::Yes
                                                                                    : PromptAnswer::Ok;
}

std::optional<QString> StderrPrompter::input(const QString &, const QString &, const QString &)
{
    return std::nullopt;
}

std::optional<QString> StderrPrompter::openFile(const QString &, const QString &, const QString &)
{
    return std::nullopt;
}

std::optional<QString> StderrPrompter::saveFile(const QString &, const QString &, const QString &)
{
    return std::nullopt;
}

std::optional<uint32_t> StderrPrompter::chooseColor(uint32_t)
{
    return std::nullopt;
}

} // namespace ondrix
