#pragma once

#include "editor_ui/editor_pages.h"

#include <QObject>

namespace ondrix
{

class MainWindow;
class UnattendedRun;

// Puts the editor's page views into the window's page host and opens them
// when a slot is selected or an MCU picture clicked, and asks before the
// window's Download about entries not Set. The window knows the pages only by
// their frames' names.
class EditorWiring : public QObject
{
    Q_OBJECT
public:
    EditorWiring(MainWindow &window, Station &station, StationEvents &events, Prompter &prompter,
                 ReportSink &sink, QObject *parent = nullptr);
    ~EditorWiring() override;

    EditorPages &pages() { return m_pages; }

    // The store step of --disconnect-after-set: the assignments (as
    // `ondrix40-cli set` takes them) stored through the pages, every "Set"
    // answered Yes, the window's pages filled again.
    void serve(UnattendedRun &run, const QStringList &assignments);
    bool storeAssignments(const QStringList &assignments);

private:
    MainWindow &m_window;
    Station &m_station;
    ReportSink &m_sink;
    EditorPages m_pages;
};

} // namespace ondrix
