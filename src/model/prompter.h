#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace ondrix
{

enum class PromptIcon { None, Information, Exclamation, Critical, Question };
// YesNoDefaultNo: a question whose safe answer is No, which Enter and the
// box's close button give.
enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel, YesNoDefaultNo };
enum class PromptAnswer { Ok, Cancel, Yes, No };

// Every message box, question, input box, file and colour dialog of the tool
// goes through this interface. The window supplies one built on Qt dialogs;
// the command-line tool and the tests supply their own.
class Prompter
{
public:
    virtual ~Prompter() = default;

    virtual PromptAnswer message(const QString &title, const QString &text, PromptIcon icon,
                                 PromptButtons buttons = PromptButtons::Ok) = 0;
    // Empty optional: the engineer cancelled.
    virtual std::optional<QString> input(const QString &title, const QString &prompt,
                                         const QString &defaultText) = 0;
    virtual std::optional<QString> openFile(const QString &title, const QString &filter,
                                            const QString &initialPath) = 0;
    virtual std::optional<QString> saveFile(const QString &title, const QString &filter,
                                            const QString &initialPath) = 0;
    // Colours as 0xRRGGBB.
    virtual std::optional<uint32_t> chooseColor(uint32_t initial) = 0;
};

} // namespace ondrix
