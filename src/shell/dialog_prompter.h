#pragma once

#include "model/prompter.h"

#include <QPointer>
#include <QWidget>

namespace ondrix
{

// The Prompter of the window: message boxes, the input box, the file and
// colour dialogs of Qt, each modal over the parent.
class DialogPrompter : public Prompter
{
public:
    explicit DialogPrompter(QWidget *parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget *parent) { m_parent = parent; }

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
    QPointer<QWidget> m_parent;
};

// A filter in the "text|pattern|text|pattern" form as a Qt file-dialog
// filter ("text (pattern);;text (pattern)").
QString qtFileFilter(const QString &filter);

} // namespace ondrix
