#pragma once

#include "model/prompter.h"

namespace ondrix
{

// The prompter of the controller core: it passes every prompt on to the
// window's until the session closes. A sequence that the closing ends (a
// connect still waiting when the engineer leaves) must not open a box over a
// window that is going away, nor hold up an unattended run on its way out;
// once closed, every prompt is answered as dismissed without being shown.
class ClosablePrompter : public Prompter
{
public:
    explicit ClosablePrompter(Prompter &inner) : m_inner(inner) {}

    void close() { m_closed = true; }
    bool isClosed() const { return m_closed; }

    PromptAnswer message(const QString &title, const QString &text, PromptIcon icon,
                         PromptButtons buttons = PromptButtons::Ok) override;
    std::optional<QString> input(const QString &title, const QString &prompt,
                                 const QString &defaultText) override;
    std::optional<QString> openFile(const QString &title, const QString &filter,
                                    const QString &initialPath) override;
    std::optional<QString> saveFile(const QString &title, const QString &filter,
                                    const QString &initialPath) override;
    std::optional<uint32_t> chooseColor(uint32_t initial) override;

private:
    Prompter &m_inner;
    bool m_closed = false;
};

} // namespace ondrix
