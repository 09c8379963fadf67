#pragma once

#include "model/station.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

namespace ondrix
{

class Prompter;
class ReportSink;
class StationEvents;

// What a save could hold beyond the station as last uploaded or loaded: the
// slots whose changes set on the pages but not downloaded would change the
// file, and the station whose ConfigReal carries ConfigSetting for every
// pending slot (what a Download would write). No slots: nothing to ask.
struct PendingSave {
    std::vector<int> changed;
    std::unique_ptr<Station> station;
};
PendingSave pendingSave(const Station &station);
// The question of a save with such slots, and the status text after it.
QString pendingSaveQuestion(const std::vector<int> &changed);
QString savedText(const QString &path, const std::vector<int> &pending, bool withPending);

// The question before a load that would leave the station cleared: the
// file's problem, then what loading it does.
QString clearingLoadQuestion(const QString &problem);

// The four settings-file commands of the File menu and the Load and Save
// buttons, which ask before they act. A load replaces the station and says so
// through the station's events; the settings file starts in `folder`.
class SettingsCommands : public QObject
{
    Q_OBJECT
public:
    SettingsCommands(Station &station, StationEvents &events, Prompter &prompter, ReportSink &sink,
                     const QString &folder, QObject *parent = nullptr);

    QString settingsFilePath() const { return m_settingsFilePath; }
    void setSettingsFilePath(const QString &path) { m_settingsFilePath = path; }

    // Both return true when the file was loaded.
    bool loadSetting();
    bool loadSettingFrom();
    // Both return true when the file was written. With changes not
    // downloaded the engineer chooses whether the file holds them.
    bool saveSetting();
    bool saveSettingAs();
    void loadButton();
    void saveButton();

signals:
    // A file is about to be loaded into `node`, which whoever selects nodes
    // shows.
    void loadingNode(int node);
    // The station now shown is the file's, not the controller's; emitted
    // after the events said the station was replaced.
    void stationLoaded();

private:
    bool loadFrom(const QString &path);
    bool saveTo(const QString &path);

    Station &m_station;
    StationEvents &m_events;
    Prompter &m_prompter;
    ReportSink &m_sink;
    QString m_settingsFilePath;
};

} // namespace ondrix
