#pragma once

#include "model/prompter.h"

namespace ondrix::fuzz
{

// Answers every question as a closed box would and keeps nothing, so that a
// run of millions of inputs does not grow.
class NullPrompter : public Prompter
{
public:
    PromptAnswer message(const QString &, const QString &, PromptIcon, PromptButtons) override
    {
        return PromptAnswer::Ok;
    }
    std::optional<QString> input(const QString &, const QString &, const QString &) override { return {}; }
    std::optional<QString> openFile(const QString &, const QString &, const QString &) override { return {}; }
    std::optional<QString> saveFile(const QString &, const QString &, const QString &) override { return {}; }
    std::optional<uint32_t> chooseColor(uint32_t) override { return {}; }
};

} // namespace ondrix::fuzz
