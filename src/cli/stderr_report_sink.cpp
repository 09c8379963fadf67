#include "cli/stderr_report_sink.h"

#include "link/controller_text.h"

namespace ondrix
{

void StderrReportSink::showStatus(const QString &text)
{
    m_err << escapeControlCharacters(text, true) << '\n';
    m_err.flush();
    m_lastStatus = text;
    m_statusPrinted = true;
}

void StderrReportSink::appendLog(const QString &text)
{
    if (m_statusPrinted && text == m_lastStatus) {
        m_statusPrinted = false;
        return;
    }
    m_err << escapeControlCharacters(text, true) << '\n';
    m_err.flush();
    m_statusPrinted = false;
}

PromptAnswer StderrPrompter::message(const QString &title, const QString &text, PromptIcon,
                                     PromptButtons buttons)
{
    ++m_messages;
    m_err << escapeControlCharacters(title, true) << ": " << escapeControlCharacters(text, true) << '\n';
    m_err.flush();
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
