/*
 * Decides whether a command that overwrites the wanted configuration must ask first. For each slot
 * marked for Download, slotsWithChangesNotDownloaded compares the settings document the real
 * configuration would have with that slot's setting applied against the document as read, plus
 * three filter arrays. mayReplacePendingChanges shows its Yes/No box only when that list is not
 * empty.
 */
#include "shell/pending_changes_question.h"

#include "model/pending_slots.h"
#include "model/prompter.h"
#include "model/record_operations.h"
#include "model/station.h"
#include "settings/settings_file.h"

#include <memory>

namespace ondrix
{

std::vector<int> slotsWithChangesNotDownloaded(const Station &station)
{
    std::vector<int> changed;
    const NodeConfig &setting = station.ConfigSetting;
    const NodeConfig &real = station.ConfigReal;
    const QByteArray asRead = settingsDocumentOf(real).toBytes();
    for (int slot : slotsPendingDownload(setting)) {
        const auto s = size_t(slot);
        // The settings file holds every value a page edits, except the
        // filter settings a Download carries besides.
        auto wanted = std::make_unique<Station>(station);
        SetConfig_SettingToReal_OneSlot(*wanted, 0, int16_t(slot));
        if (settingsDocumentOf(wanted->ConfigReal).toBytes() != asRead ||
            setting.AIDigitalFilterMode[s] != real.AIDigitalFilterMode[s] ||
            setting.AIFilterAux[s] != real.AIFilterAux[s] ||
            setting.TransformerSetting[s] != real.TransformerSetting[s])
            changed.push_back(slot);
    }
    return changed;
}

bool mayReplacePendingChanges(Prompter &prompter, const Station &station, const QString &title,
                              const QString &consequence, const QString &question)
{
    const std::vector<int> pending = slotsWithChangesNotDownloaded(station);
    if (pending.empty())
        return true;
    // With two slots pending the text opens "2 slots hold changes not downloaded (…)." and puts
    // the consequence and the question on lines of their own.
    const QString text =
        QStringLiteral("%1 %2 changes not downloaded (%3).\r\n%4\r\n%5")
            .arg(pending.size())
            .arg(pending.size() == 1 ? QStringLiteral("slot holds") : QStringLiteral("slots hold"))
            .arg(slotListText(pending), consequence, question);
    // Only an explicit Yes lets the command go on; every other answer returns false.
    return prompter.message(title, text, PromptIcon::Exclamation, PromptButtons::YesNoDefaultNo) ==
           PromptAnswer::Yes;
}

} // namespace ondrix
