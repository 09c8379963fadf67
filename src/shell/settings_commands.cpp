/*
 * Carries out the settings-file commands: a load replaces the station with a file's contents after
 * up to two questions, and a save writes the station to a file after asking whether changes not
 * yet downloaded belong in it. pendingSave finds which pending slots would alter the file text and
 * prepares a station copy with all of them applied; saveTo writes that copy only on a Yes. The
 * menu and button methods all lead into loadFrom and saveTo, which share m_settingsFilePath.
 * saveSettingAs moves that path to the chosen file before writing; loadSettingFrom leaves it
 * unchanged.
 */
#include "shell/settings_commands.h"

#include "link/time_stamp.h"
#include "model/pending_slots.h"
#include "model/prompter.h"
#include "model/record_operations.h"
#include "model/report_sink.h"
#include "model/station.h"
#include "model/station_events.h"
#include "settings/settings_file.h"
#include "settings/settings_file_check.h"
#include "shell/pending_changes_question.h"

#include <QDir>
#include <QFileInfo>

namespace ondrix
{

namespace
{
const char *const kIniFilter = "*.ini|*.ini";
} // namespace

// With no pending slot it returns at once with an empty list and a null station. Otherwise each
// slot is tested alone. For pending {2, 5}, where only slot 2 alters the written text, changed
// becomes {2} while the copy still carries both slots. So changed can be empty while a copy
// exists; saveTo then asks nothing and writes the unchanged station.
PendingSave pendingSave(const Station &station)
{
    PendingSave out;
    const std::vector<int> pending = slotsPendingDownload(station.ConfigSetting);
    if (pending.empty())
        return out;
    out.station = std::make_unique<Station>(station);
    for (int slot : pending)
        SetConfig_SettingToReal_OneSlot(*out.station, 0, int16_t(slot));
    // A slot whose file text is the same either way (a file just loaded, a
    // module the controller expected otherwise) asks nothing.
    const QByteArray asRead = settingsDocumentOf(station.ConfigReal).toBytes();
    // Each slot gets its own fresh copy, so the text comparison reflects that slot alone and not
    // slots applied before it.
    for (int slot : pending) {
        auto one = std::make_unique<Station>(station);
        SetConfig_SettingToReal_OneSlot(*one, 0, int16_t(slot));
        if (settingsDocumentOf(one->ConfigReal).toBytes() != asRead)
            out.changed.push_back(slot);
    }
    return out;
}

// The count picks the verb form: one slot gives "1 slot holds changes", two give "2 slots hold
// changes".
QString pendingSaveQuestion(const std::vector<int> &changed)
{
    return QStringLiteral("%1 %2 changes not downloaded (%3).\r\nShall the file hold them?\r\n"
                          "Yes: the configuration a Download would write.\r\n"
                          "No: the station as last uploaded (or loaded).")
        .arg(changed.size())
        .arg(changed.size() == 1 ? QStringLiteral("slot holds") : QStringLiteral("slots hold"))
        .arg(slotListText(changed));
}

// saveTo passes only the changed slots, so pending slots that leave the file text alone count as
// none and give the plain wording.
QString savedText(const QString &path, const std::vector<int> &pending, bool withPending)
{
    if (pending.empty())
        return QStringLiteral(" Setting saved to %1.").arg(path);
    if (withPending)
        return QStringLiteral(" Setting saved to %1 with the changes not downloaded of %2.")
            .arg(path, slotListText(pending));
    return QStringLiteral(" Setting saved to %1 as uploaded, without the changes not downloaded of %2.")
        .arg(path, slotListText(pending));
}

QString clearingLoadQuestion(const QString &problem)
{
    return problem + QStringLiteral("\r\nLoading it clears the station: every module, name and value now in "
                                    "the tool is reset to its default.\r\nLoad it anyway?");
}

SettingsCommands::SettingsCommands(Station &station, StationEvents &events, Prompter &prompter,
                                   ReportSink &sink, const QString &folder, QObject *parent)
    : QObject(parent), m_station(station), m_events(events), m_prompter(prompter), m_sink(sink),
      m_settingsFilePath(QDir(folder).filePath(QString::fromLatin1(kSettingsFileName)))
{
}

// Either refusal returns false before the station is touched. After that the order matters:
// loadingNode goes out before the station changes, ConfigReal is reset to defaults and then read
// from the file, ConfigSetting is brought in line with it, and stationReplaced is emitted before
// stationLoaded.
bool SettingsCommands::loadFrom(const QString &path)
{
    if (!mayReplacePendingChanges(m_prompter, m_station, QStringLiteral("Tool Operation"),
                                  QStringLiteral("Loading a file replaces them."),
                                  QStringLiteral("Load anyway?")))
        return false;
    // Loading starts from a cleared station: a file the writer could not
    // have written would leave it cleared. That is asked first, No being the
    // safe answer.
    if (const std::optional<QString> problem = settingsFileProblem(path)) {
        // Only a Yes goes on; No, the default, leaves a status line naming the problem.
        if (m_prompter.message(QStringLiteral("Tool Operation"), clearingLoadQuestion(*problem),
                               PromptIcon::Exclamation, PromptButtons::YesNoDefaultNo) != PromptAnswer::Yes) {
            m_sink.showStatus(QStringLiteral("Nothing loaded: ") + *problem);
            return false;
        }
    }
    emit loadingNode(0);
    SetConfigRealToDefault(m_station, 0);
    LoadSettingsFile(m_station, 0, path);
    SetConfig_RealToSetting(m_station, 0);
    emit m_events.stationReplaced();
    emit stationLoaded();
    return true;
}

bool SettingsCommands::saveTo(const QString &path)
{
    // The file is written from ConfigReal. Changes set on the pages but not
    // downloaded go into it only when the engineer says so.
    const PendingSave pending = pendingSave(m_station);
    bool withPending = false;
    if (!pending.changed.empty()) {
        const PromptAnswer answer =
            m_prompter.message(QStringLiteral("Tool Operation"), pendingSaveQuestion(pending.changed),
                               PromptIcon::Question, PromptButtons::YesNoCancel);
        if (answer == PromptAnswer::Cancel)
            return false;
        withPending = answer == PromptAnswer::Yes;
    }
    // pending.station is dereferenced only on a Yes, which needs a non-empty changed list and so a
    // copy made by pendingSave.
    const FileWriteResult result = SaveSettingsFile(withPending ? *pending.station : m_station, 0, path);
    if (!result) {
        const QString text = QStringLiteral("Save file error: ") + result.errorText;
        m_prompter.message(QStringLiteral("Error"), text, PromptIcon::Critical);
        m_sink.showStatus(text);
        return false;
    }
    m_sink.report(timeStamped(savedText(QDir::toNativeSeparators(path), pending.changed, withPending)), true);
    return true;
}

bool SettingsCommands::loadSetting()
{
    return loadFrom(m_settingsFilePath);
}

bool SettingsCommands::loadSettingFrom()
{
    const std::optional<QString> path = m_prompter.openFile(
        QStringLiteral("Load setting from ..."), QString::fromLatin1(kIniFilter), m_settingsFilePath);
    // A cancelled dialog, or a path with no file name part such as a folder ending in a separator,
    // does nothing.
    if (!path || QFileInfo(*path).fileName().isEmpty())
        return false;
    return loadFrom(*path);
}

bool SettingsCommands::saveSetting()
{
    return saveTo(m_settingsFilePath);
}

bool SettingsCommands::saveSettingAs()
{
    const std::optional<QString> path = m_prompter.saveFile(
        QStringLiteral("Save setting as ..."), QString::fromLatin1(kIniFilter), m_settingsFilePath);
    if (!path || QFileInfo(*path).fileName().isEmpty())
        return false;
    // The new path is kept even if the save is then cancelled or fails, so later Save and Load
    // commands use it.
    m_settingsFilePath = *path;
    return saveTo(m_settingsFilePath);
}

void SettingsCommands::loadButton()
{
    if (m_prompter.message(QStringLiteral("Tool Operation"),
                           QStringLiteral("Would you want to load IOM parameters from file?"),
                           PromptIcon::Question, PromptButtons::YesNo) != PromptAnswer::Yes)
        return;
    if (loadSetting())
        m_sink.showStatus(QStringLiteral("Load data from ini file."));
}

void SettingsCommands::saveButton()
{
    if (m_prompter.message(QStringLiteral("Tool Operation"),
                           QStringLiteral("Would you want to save IOM parameters into file?"),
                           PromptIcon::Question, PromptButtons::YesNo) != PromptAnswer::Yes)
        return;
    // A failed save has put its error into the status line.
    if (saveSetting())
        m_sink.showStatus(QStringLiteral("Save data into ini file."));
}

} // namespace ondrix
