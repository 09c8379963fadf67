#include "shell/settings_commands.h"

#include "model/record_operations.h"
#include "monitor/mapping_tables.h"
#include "settings/settings_file.h"
#include "settings/settings_file_check.h"
#include "shell/main_window.h"

#include <QComboBox>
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

SettingsCommands::SettingsCommands(MainWindow &window, MappingTables &tables, QObject *parent)
    : QObject(parent), m_window(window), m_tables(tables),
      m_settingsFilePath(QDir(window.programFolder()).filePath(QString::fromLatin1(kSettingsFileName)))
{
    connect(&window, &MainWindow::loadSettingRequested, this, &SettingsCommands::loadSetting);
    connect(&window, &MainWindow::loadSettingFromRequested, this, &SettingsCommands::loadSettingFrom);
    connect(&window, &MainWindow::saveSettingRequested, this, &SettingsCommands::saveSetting);
    connect(&window, &MainWindow::saveSettingAsRequested, this, &SettingsCommands::saveSettingAs);
    connect(&window, &MainWindow::loadButtonRequested, this, &SettingsCommands::loadButton);
    connect(&window, &MainWindow::saveButtonRequested, this, &SettingsCommands::saveButton);
}

bool SettingsCommands::loadFrom(const QString &path)
{
    // Loading starts from a cleared station: a file the writer could not
    // have written would leave it cleared. That is asked first, No being the
    // safe answer.
    if (const std::optional<QString> problem = settingsFileProblem(path)) {
        if (m_window.prompter().message(QStringLiteral("Tool Operation"), clearingLoadQuestion(*problem),
                                        PromptIcon::Exclamation,
                                        PromptButtons::YesNoDefaultNo) != PromptAnswer::Yes) {
            m_window.reportSink().showStatus(QStringLiteral("Nothing loaded: ") + *problem);
            return false;
        }
    }
    Station &station = m_window.station();
    if (auto *node = m_window.findChild<QComboBox *>(QStringLiteral("ComboNODE")))
        node->setCurrentIndex(0);
    SetConfigRealToDefault(station, 0);
    LoadSettingsFile(station, 0, path);
    SetConfig_RealToSetting(station, 0);
    m_tables.BuildMappingTables(station, 0);
    m_window.RefreshControllerPicture(0);
    for (int slot = 0; slot < kUsedSlots; ++slot) {
        if (station.ConfigReal.ModuleExist[size_t(slot)] != kFalse) {
            m_window.selectSlot(slot);
            break;
        }
    }
    m_window.setSlotClassLabels();
    m_window.setCaptionMode(CaptionMode::Offline);
    return true;
}

bool SettingsCommands::saveTo(const QString &path)
{
    const FileWriteResult result = SaveSettingsFile(m_window.station(), 0, path);
    if (!result) {
        const QString text = QStringLiteral("Save file error: ") + result.errorText;
        m_window.prompter().message(QStringLiteral("Error"), text, PromptIcon::Critical);
        m_window.reportSink().showStatus(text);
    }
    return result.ok;
}

bool SettingsCommands::loadSetting()
{
    return loadFrom(m_settingsFilePath);
}

bool SettingsCommands::loadSettingFrom()
{
    const std::optional<QString> path = m_window.prompter().openFile(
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
    const std::optional<QString> path = m_window.prompter().saveFile(
        QStringLiteral("Save setting as ..."), QString::fromLatin1(kIniFilter), m_settingsFilePath);
    if (!path || QFileInfo(*path).fileName().isEmpty())
        return false;
    m_settingsFilePath = *path;
    return saveTo(m_settingsFilePath);
}

void SettingsCommands::loadButton()
{
    if (m_window.prompter().message(QStringLiteral("Tool Operation"),
                                    QStringLiteral("Would you want to load IOM parameters from file?"),
                                    PromptIcon::Question, PromptButtons::YesNo) != PromptAnswer::Yes)
        return;
    if (loadSetting())
        m_window.reportSink().showStatus(QStringLiteral("Load data from ini file."));
}

void SettingsCommands::saveButton()
{
    if (m_window.prompter().message(QStringLiteral("Tool Operation"),
                                    QStringLiteral("Would you want to save IOM parameters into file?"),
                                    PromptIcon::Question, PromptButtons::YesNo) != PromptAnswer::Yes)
        return;
    // A failed save has put its error into the status line.
    if (saveSetting())
        m_window.reportSink().showStatus(QStringLiteral("Save data into ini file."));
}

} // namespace ondrix
