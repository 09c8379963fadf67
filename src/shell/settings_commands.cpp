#include "shell/settings_commands.h"

#include "model/prompter.h"
#include "model/record_operations.h"
#include "model/report_sink.h"
#include "model/station.h"
#include "model/station_events.h"
#include "settings/settings_file.h"
#include "settings/settings_file_check.h"

#include <QDir>
#include <QFileInfo>

namespace ondrix
{

namespace
{
const char *const kIniFilter = "*.ini|*.ini";
} // namespace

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

bool SettingsCommands::loadFrom(const QString &path)
{
    // Loading starts from a cleared station: a file the writer could not
    // have written would leave it cleared. That is asked first, No being the
    // safe answer.
    if (const std::optional<QString> problem = settingsFileProblem(path)) {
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
    const FileWriteResult result = SaveSettingsFile(m_station, 0, path);
    if (!result) {
        const QString text = QStringLiteral("Save file error: ") + result.errorText;
        m_prompter.message(QStringLiteral("Error"), text, PromptIcon::Critical);
        m_sink.showStatus(text);
    }
    return result.ok;
}

bool SettingsCommands::loadSetting()
{
    return loadFrom(m_settingsFilePath);
}

bool SettingsCommands::loadSettingFrom()
{
    const std::optional<QString> path = m_prompter.openFile(
        QStringLiteral("Load setting from ..."), QString::fromLatin1(kIniFilter), m_settingsFilePath);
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
