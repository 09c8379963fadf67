#pragma once

#include "model/report_sink.h"

class QLineEdit;
class QTreeWidget;

namespace ondrix
{

// Status texts into txtStatus, log rows appended at the end of lvwEventLog.
class WindowReportSink : public ReportSink
{
public:
    WindowReportSink(QLineEdit *status, QTreeWidget *eventLog) : m_status(status), m_eventLog(eventLog) {}
    void showStatus(const QString &text) override;
    void appendLog(const QString &text) override;

private:
    QLineEdit *m_status;
    QTreeWidget *m_eventLog;
};

} // namespace ondrix
