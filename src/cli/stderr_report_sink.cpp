/*
 * Writes status and log texts to stderr. The last status is remembered, so a log entry with the
 * same text right after it is skipped once instead of printed twice.
 */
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

} // namespace ondrix
