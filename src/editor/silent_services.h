#pragma once

#include "model/prompter.h"
#include "model/report_sink.h"

namespace ondrix
{

// A prompter and a report sink for page models that are filled only to
// describe or read their fields: nothing is asked (every question is No) and
// nothing is reported.
class SilentPrompter : public Prompter
{
public:
    PromptAnswer message(const QString &, const QString &, PromptIcon, PromptButtons) override
    {
        return PromptAnswer::No;
    }
    std::optional<QString> input(const QString &, const QString &, const QString &) override { return {}; }
    std::optional<QString> openFile(const QString &, const QString &, const QString &) override { return {}; }
    std::optional<QString> saveFile(const QString &, const QString &, const QString &) override { return {}; }
    std::optional<uint32_t> chooseColor(uint32_t) override { return {}; }
};

// A prompter that answers every question Yes (a box with only OK, OK) and
// asks for nothing else: a page's "Set" stored without a question, as
// `ondrix40-cli set` and the window's unattended run store it.
class YesPrompter : public Prompter
{
public:
    PromptAnswer message(const QString &, const QString &, PromptIcon, PromptButtons buttons) override
    {
        return buttons == PromptButtons::Ok ? PromptAnswer::Ok : PromptAnswer::Yes;
    }
    std::optional<QString> input(const QString &, const QString &, const QString &) override { return {}; }
    std::optional<QString> openFile(const QString &, const QString &, const QString &) override { return {}; }
    std::optional<QString> saveFile(const QString &, const QString &, const QString &) override { return {}; }
    std::optional<uint32_t> chooseColor(uint32_t) override { return {}; }
};

class SilentSink : public ReportSink
{
public:
    void showStatus(const QString &) override {}
    void appendLog(const QString &) override {}
};

} // namespace ondrix
