#pragma once

#include "model/prompter.h"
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

// Message boxes as "TITLE: text" lines on stderr; questions are answered
// Yes (or Ok), dialogs are cancelled: nothing waits for a person.
class StderrPrompter : public Prompter
{
public:
    explicit StderrPrompter(QTextStream &err) : m_err(err) {}
    PromptAnswer message(const QString &title, const QString &text, PromptIcon icon,
                         PromptButtons buttons = PromptButtons::Ok) override;
    std::optional<QString> input(const QString &title, const QString &prompt,
                                 const QString &defaultText) override;
    std::optional<QString> openFile(const QString &title, const QString &filter,
                                    const QString &initialPath) override;
    std::optional<QString> saveFile(const QString &title, const QString &filter,
                                    const QString &initialPath) override;
    std::optional<uint32_t> chooseColor(uint32_t initial) override;

    int messageCount() const { return m_messages; }

private:
    QTextStream &m_err;
    int m_messages = 0;
};

} // namespace ondrix
