/*
 * Keeps every status and log text it is given, each list in the order received, for tests to check
 * afterwards.
 */
#pragma once

#include "model/report_sink.h"

#include <QStringList>

namespace ondrix::test
{

class RecordingSink : public ReportSink
{
public:
    QStringList statuses;
    QStringList logs;
    void showStatus(const QString &text) override { statuses << text; }
    void appendLog(const QString &text) override { logs << text; }
};

} // namespace ondrix::test
