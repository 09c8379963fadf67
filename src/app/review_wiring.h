#pragma once

#include "editor_ui/review_changes_dialog.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

namespace ondrix
{

class MainWindow;
class PageModels;
class ShellSession;
class UnattendedRun;

// "Review changes..." at the end of the Online menu, and the snapshots that
// keep the station as uploaded before it is overwritten: the window's
// Download and the start of the firmware upgrade program save ConfigReal into
// the user's snapshot folder first. A snapshot that cannot be saved stops
// them unless the engineer says to go on without one.
class ReviewWiring : public QObject
{
    Q_OBJECT
public:
    ReviewWiring(MainWindow &window, ShellSession &session, PageModels &pages, QObject *parent = nullptr);
    ~ReviewWiring() override;

    // Opens the review dialog, modal to the window.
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
    bool applyAssignments(const QStringList &assignments);
    void refillPages();

    MainWindow &m_window;
    ShellSession &m_session;
    PageModels &m_pages;
    QPointer<ReviewChangesDialog> m_dialog;
};

} // namespace ondrix
