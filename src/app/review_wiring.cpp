/*
 * Adds the Review changes dialog and puts a snapshot in front of Download and the firmware
 * upgrade. The constructor takes over the window's Download request and the upgrade menu item, so
 * both go to download() and startFirmwareUpgrade(). Each of these saves through snapshotBefore()
 * and stops when saving fails and the engineer answers No. showDialog() opens the dialog at once.
 * When the controller's copy is missing and the link is up, it instead starts a ControllerRead,
 * whose finished() leads through controllerRead() to openDialog(). The dialog is made once and
 * refreshed on every open.
 */
#include "app/review_wiring.h"

#include "app/unattended_run.h"
#include "editor/change_list.h"
#include "editor/field_assignment.h"
#include "editor/page_catalog.h"
#include "editor/silent_services.h"
#include "editor/slot_revert.h"
#include "editor_ui/review_changes_dialog.h"
#include "link/controller_connection.h"
#include "link/time_stamp.h"
#include "settings/snapshot_store.h"
#include "shell/main_window.h"
#include "shell/shell_session.h"
#include "shell/upgrade_program.h"
#include "transfer/controller_core.h"
#include "transfer/controller_read.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMenuBar>

namespace ondrix
{

namespace
{

// Whether the station holds modules read by an Upload (or a file load):
// before that there is no configuration to keep.
bool hasConfiguration(const NodeConfig &real)
{
    // Only the first kUsedSlots modules are looked at, and one non-empty module is enough.
    for (int slot = 0; slot < kUsedSlots; ++slot)
        if (!real.Module[size_t(slot)].isEmpty())
            return true;
    return false;
}

} // namespace

ReviewWiring::ReviewWiring(MainWindow &window, Station &station, Prompter &prompter, ShellSession &session,
                           ControllerCore &core, PageModels &pages, QObject *parent)
    : QObject(parent), m_window(window), m_station(station), m_prompter(prompter), m_session(session),
      m_pages(pages), m_core(core),
      m_read(new ControllerRead(station, core.link, core.runner, core.timers, window.reportSink(), prompter,
                                this))
{
    ControllerConnection &connection = core.connection;
    connect(m_read, &ControllerRead::finished, this, &ReviewWiring::controllerRead);
    QAction *review = new QAction(QStringLiteral("Review changes..."), &window);
    review->setObjectName(QStringLiteral("mnuReviewChanges"));
    // Disabled until a Connect finishes; connectFinished passes its result straight to setEnabled.
    review->setEnabled(false);
    // Without an Online menu, the action is made but never shown.
    if (auto *online = window.menuBar()->findChild<QMenu *>(QStringLiteral("mnuOnline")))
        online->addAction(review);
    connect(review, &QAction::triggered, this, &ReviewWiring::showDialog);
    connect(&session, &ShellSession::connectFinished, review, &QAction::setEnabled);
    // A Disconnect resets the station: the list would show what is gone.
    connect(&connection, &ControllerConnection::disconnected, this, [this, review] {
        review->setEnabled(false);
        if (m_dialog)
            m_dialog->reject();
    });

    // The window's Download and the upgrade program's start come here first.
    disconnect(&window, &MainWindow::downloadRequested, &session, &ShellSession::download);
    // The session's direct connection is removed first, so a Download request reaches
    // session.download() only through download().
    connect(&window, &MainWindow::downloadRequested, this, &ReviewWiring::download);
    if (QAction *upgrade = window.action(QStringLiteral("mnuIOFWUpgrade"))) {
        // Every connection from the upgrade item to the window is removed, so the window's own
        // handler no longer starts the upgrade.
        disconnect(upgrade, &QAction::triggered, &window, nullptr);
        connect(upgrade, &QAction::triggered, this, &ReviewWiring::startFirmwareUpgrade);
    }
}

ReviewWiring::~ReviewWiring()
{
    delete m_dialog;
}

void ReviewWiring::showDialog()
{
    // A request that arrives during the read is ignored; the dialog opens when the read ends.
    if (m_read->isRunning())
        return;
    // Without the controller's copy the list would compare the engineer's
    // values with a file, not with the modules.
    if (!m_station.ConfigController && m_core.link.isConnected()) {
        if (!m_read->start())
            m_prompter.message(QStringLiteral("Review changes"),
                               QStringLiteral("The controller is busy; try again when it is done."),
                               PromptIcon::Exclamation);
        return;
    }
    // Reached when the controller's copy is known, or when there is no link and so no read is
    // possible.
    openDialog();
}

void ReviewWiring::controllerRead(bool ok)
{
    if (!ok) {
        // A read that fails after a disconnect shows no box, because the disconnect handler has
        // already disabled the action and closed the dialog.
        if (m_core.link.isConnected())
            m_prompter.message(QStringLiteral("Review changes"),
                               QStringLiteral("What the controller holds could not be read, so the changes "
                                              "cannot be listed."),
                               PromptIcon::Critical);
        return;
    }
    openDialog();
}

void ReviewWiring::openDialog()
{
    if (!m_dialog) {
        m_dialog = new ReviewChangesDialog(m_station, &m_window);
        // Queued, so the download starts only after the dialog's own signal handling has returned.
        connect(m_dialog, &ReviewChangesDialog::downloadRequested, this, &ReviewWiring::download,
                Qt::QueuedConnection);
        connect(m_dialog, &ReviewChangesDialog::slotsReverted, this, [this](const QList<int> &reverted) {
            refillPages();
            // The reverted slots are written to the event log with a time stamp.
            m_window.reportSink().report(
                timeStamped(QLatin1Char(' ') + revertedSlotsText({reverted.begin(), reverted.end()})), true);
        });
    }
    m_dialog->refresh();
    // Window-modal without a nested event loop: the link keeps running.
    m_dialog->open();
}

void ReviewWiring::download()
{
    // A snapshot is taken only when some slot of ConfigSetting is pending; otherwise Download goes
    // ahead without one.
    if (anySlotPending(m_station.ConfigSetting) && !snapshotBefore(QStringLiteral("Download")))
        return;
    m_session.download();
}

void ReviewWiring::startFirmwareUpgrade()
{
    // With no module read yet there is nothing to keep, so the upgrade starts without a snapshot.
    if (hasConfiguration(controllerOrReal(m_station)) &&
        !snapshotBefore(QStringLiteral("start the upgrade")))
        return;
    // The upgrade program talks to the controller of this window, on its port.
    startUpgradeProgram(m_window.programFolder(), m_prompter,
                        UpgradeProgramTarget{m_window.controllerHost(), m_session.modbusPort()});
}

bool ReviewWiring::snapshotBefore(const QString &what)
{
    SnapshotStore store;
    // Saves controllerOrReal(m_station) under the window's controller host.
    const SnapshotResult saved = store.save(controllerOrReal(m_station), m_window.controllerHost());
    if (saved) {
        m_window.reportSink().report(
            timeStamped(QStringLiteral(" Snapshot saved: ") + QDir::toNativeSeparators(saved.path)), true);
        return true;
    }
    // With what = "Download", the question ends "Download without a snapshot?". No is the default,
    // and any answer but Yes stops the caller.
    const PromptAnswer answer = m_prompter.message(
        QStringLiteral("Snapshot"),
        QStringLiteral(
            "The configuration could not be saved as a snapshot:\r\n%1\r\n\r\n%2 without a snapshot?")
            .arg(saved.errorText, what),
        PromptIcon::Exclamation, PromptButtons::YesNoDefaultNo);
    return answer == PromptAnswer::Yes;
}

void ReviewWiring::refillPages()
{
    // A page showing a reverted slot shows the module's values again.
    for (const auto &model : m_pages.all())
        if (model->isFilled())
            model->fill(model->slot());
}

bool ReviewWiring::applyAssignments(const QStringList &assignments)
{
    QList<FieldAssignment> parsed;
    // One unreadable assignment returns false before anything is stored.
    for (const QString &text : assignments) {
        const AssignmentParse p = parseFieldAssignment(text);
        if (!p.assignment)
            return false;
        parsed << *p.assignment;
    }
    YesPrompter yes;
    StationEvents events;
    PageModels pages({m_station, yes, m_window.reportSink(), events});
    const bool ok = applyFieldAssignments(pages, m_station, parsed).ok;
    // The window's pages are refilled even when the assignments failed.
    refillPages();
    return ok;
}

void ReviewWiring::serve(UnattendedRun &run, const QStringList &assignments)
{
    run.setReviewStep(
        [this, assignments] {
            const bool ok = applyAssignments(assignments);
            // showDialog() may only start a controller read, so the dialog can appear after this
            // step has returned.
            showDialog();
            return ok;
        },
        [this]() -> QWidget * { return m_dialog; });
}

} // namespace ondrix
