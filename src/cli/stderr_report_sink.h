#pragma once

#include "model/report_sink.h"

#include <QTextStream>

namespace ondrix
{

// Status and event-log texts on stderr, one per line. A text that goes to
// both the status line and the event log is printed once. Texts may carry
// what a controller sent: control characters other than line breaks and
// tabs are printed as \xHH, so a controller cannot drive the terminal.
class StderrReportSink : public ReportSink
{
public:
    explicit StderrReportSink(QTextStream &err) : m_err(err) {}
    void showStatus(const QString &text) override;
    void appendLog(const QString &text) override;

private:
    QTextStream &m_err;
    QString m_lastStatus;
    bool m_statusPrinted = false;
};

} // namespace ondrix
