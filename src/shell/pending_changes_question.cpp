#include "shell/pending_changes_question.h"

#include "model/pending_slots.h"
#include "model/prompter.h"
#include "model/station.h"

namespace ondrix
{

bool mayReplacePendingChanges(Prompter &prompter, const Station &station, const QString &title,
                              const QString &consequence, const QString &question)
{
    const std::vector<int> pending = slotsPendingDownload(station.ConfigSetting);
    if (pending.empty())
        return true;
    const QString text =
        QStringLiteral("%1 %2 changes not downloaded (%3).\r\n%4\r\n%5")
            .arg(pending.size())
            .arg(pending.size() == 1 ? QStringLiteral("slot holds") : QStringLiteral("slots hold"))
            .arg(slotListText(pending), consequence, question);
    return prompter.message(title, text, PromptIcon::Exclamation, PromptButtons::YesNoDefaultNo) ==
           PromptAnswer::Yes;
}

} // namespace ondrix
