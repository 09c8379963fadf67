/*
 * Status text replaces the line edit's contents, and each log text becomes a new top-level row of
 * the tree.
 */
#include "shell/window_report_sink.h"

#include <QLineEdit>
#include <QTreeWidget>

namespace ondrix
{

void WindowReportSink::showStatus(const QString &text)
{
    m_status->setText(text);
    // Puts the cursor at the start so that a long status shows its beginning.
    m_status->setCursorPosition(0);
}

void WindowReportSink::appendLog(const QString &text)
{
    auto *item = new QTreeWidgetItem(m_eventLog, QStringList{text});
    m_eventLog->scrollToItem(item);
}

} // namespace ondrix
