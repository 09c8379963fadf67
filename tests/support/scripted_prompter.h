#pragma once

#include "model/prompter.h"

#include <QList>

#include <deque>

namespace ondrix::test
{

// A Prompter that records every prompt and answers from a script. Message
// boxes without a scripted answer get Ok (or Yes for Yes/No questions);
// dialogs without a scripted answer are cancelled.
class ScriptedPrompter : public Prompter
{
public:
    struct Record {
        QString kind; // "message", "input", "open", "save", "color"
        QString title;
        QString text;
        PromptIcon icon = PromptIcon::None;
        PromptButtons buttons = PromptButtons::Ok;
    };

    std::deque<PromptAnswer> answers;
    // Answers of input and file dialogs; a null QString cancels.
    std::deque<QString> texts;
    std::deque<std::optional<uint32_t>> colors;
    QList<Record> records;

    PromptAnswer message(const QString &title, const QString &text, PromptIcon icon,
                         PromptButtons buttons) override
    {
        records.append({"message", title, text, icon, buttons});
        if (!answers.empty()) {
            PromptAnswer a = answers.front();
            answers.pop_front();
            return a;
        }
        return buttons == PromptButtons::YesNo || buttons == PromptButtons::YesNoCancel ? PromptAnswer::Yes
                                                                                        : PromptAnswer::Ok;
    }
    std::optional<QString> input(const QString &title, const QString &prompt, const QString &) override
    {
        records.append({"input", title, prompt});
        return nextText();
    }
    std::optional<QString> openFile(const QString &title, const QString &, const QString &) override
    {
        records.append({"open", title, {}});
        return nextText();
    }
    std::optional<QString> saveFile(const QString &title, const QString &, const QString &) override
    {
        records.append({"save", title, {}});
        return nextText();
    }
    std::optional<uint32_t> chooseColor(uint32_t) override
    {
        records.append({"color", {}, {}});
        if (colors.empty())
            return std::nullopt;
        auto c = colors.front();
        colors.pop_front();
        return c;
    }

    QStringList messageTexts() const
    {
        QStringList out;
        for (const auto &r : records)
            if (r.kind == "message")
                out << r.text;
        return out;
    }

private:
    std::optional<QString> nextText()
    {
        if (texts.empty())
            return std::nullopt;
        const QString t = texts.front();
        texts.pop_front();
        if (t.isNull())
            return std::nullopt;
        return t;
    }
};

} // namespace ondrix::test
