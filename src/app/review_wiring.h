#pragma once

#include "editor_ui/review_changes_dialog.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

namespace ondrix
{

class ControllerRead;
struct ControllerCore;
class MainWindow;
class PageModels;
class Prompter;
class ShellSession;
class UnattendedRun;
struct Station;

// "Review changes..." at the end of the Online menu, and the snapshots that
// keep the station as uploaded before it is overwritten: the window's
// Download and the start of the firmware upgrade program save ConfigReal into
// the user's snapshot folder first. A snapshot that cannot be saved stops
// them unless the engineer says to go on without one.
//
// The review compares with what the controller holds. When that is unknown
// (a file loaded, no Upload since connecting) the controller is read first,
// into the station's controller copy only, and the dialog opens after it.
class ReviewWiring : public QObject
{
    Q_OBJECT
public:
    ReviewWiring(MainWindow &window, Station &station, Prompter &prompter, ShellSession &session,
                 ControllerCore &core, PageModels &pages, QObject *parent = nullptr);
    ~ReviewWiring() override;

    // Opens the review dialog, modal to the window; reads the controller
    // first when its copy is unknown.
    void showDialog();
    ReviewChangesDialog *dialog() const { return m_dialog; }

    // The window's Download, after its snapshot.
    void download();
    // The upgrade program, after its snapshot.
    void startFirmwareUpgrade();

    // The unattended run's review step: the assignments (as `ondrix40-cli
    // set` takes them) stored through the pages, then the dialog shown for
    // the picture.
    void serve(UnattendedRun &run, const QStringList &assignments);

private:
    // false: no snapshot and the engineer did not want to go on without one.
    bool snapshotBefore(const QString &what);
    void openDialog();
    void controllerRead(bool ok);
    bool applyAssignments(const QStringList &assignments);
    void refillPages();

    MainWindow &m_window;
    Station &m_station;
    Prompter &m_prompter;
    ShellSession &m_session;
    PageModels &m_pages;
    ControllerCore &m_core;
    ControllerRead *m_read = nullptr;
    QPointer<ReviewChangesDialog> m_dialog;
};

} // namespace ondrix
