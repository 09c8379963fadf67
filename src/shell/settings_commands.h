#pragma once

#include <QObject>
#include <QString>

namespace ondrix
{

class MainWindow;
class MappingTables;

// The question before a load that would leave the station cleared: the
// file's problem, then what loading it does.
QString clearingLoadQuestion(const QString &problem);

// The four settings-file commands of the File menu and the Load and Save
// buttons, which ask before they act.
class SettingsCommands : public QObject
{
    Q_OBJECT
public:
    SettingsCommands(MainWindow &window, MappingTables &tables, QObject *parent = nullptr);

    QString settingsFilePath() const { return m_settingsFilePath; }
    void setSettingsFilePath(const QString &path) { m_settingsFilePath = path; }

    // Both return true when the file was loaded.
    bool loadSetting();
    bool loadSettingFrom();
    // Both return true when the file was written.
    bool saveSetting();
    bool saveSettingAs();
    void loadButton();
    void saveButton();

private:
    bool loadFrom(const QString &path);
    bool saveTo(const QString &path);

    MainWindow &m_window;
    MappingTables &m_tables;
    QString m_settingsFilePath;
};

} // namespace ondrix
