#pragma once

#include "model/prompter.h"

#include <QList>
#include <QString>

namespace ondrix
{

// A message box a page asks its view to show: an entry refused by a rule, a
// duplex conflict.
struct PageMessage {
    QString title;
    QString text;
    PromptIcon icon = PromptIcon::Critical;

    bool operator==(const PageMessage &) const = default;
};
using PageMessages = QList<PageMessage>;

// The box of a bad entry: "Detail Set Error", stop icon.
PageMessage entryError(const QString &text);

// Shows the messages one after the other, each with an OK button.
void showPageMessages(Prompter &prompter, const PageMessages &messages);

} // namespace ondrix
