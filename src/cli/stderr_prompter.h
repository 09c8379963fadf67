#pragma once

#include "model/prompter.h"

#include <QTextStream>

namespace ondrix
{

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
