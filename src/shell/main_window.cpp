/*
 * Builds the main window: menus, a tool bar, the controller frame and status box on the left, and
 * a stack of pages on the right with the mapping table, the event log and an empty page. Most
 * commands only emit signals for other code to handle, and every action is also kept in a map by
 * object name so states, check marks and drop-down entries can be reached later.
 * applyCommandStates copies the flags of m_commandState onto tool bar buttons, menu items and the
 * net ID controls. Tool bar commands run under a wait cursor, and closing asks first and emits
 * exitConfirmed only on Yes.
 */
#include "shell/main_window.h"

#include "monitor/mapping_table_view.h"
#include "shell/about_box.h"
#include "shell/event_log_file.h"
#include "shell/program_pictures.h"
#include "shell/upgrade_program.h"
#include "shell/window_report_sink.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace ondrix
{

namespace
{

// Geometry of the content panel. The configuration pages sit at a fixed
// place right of the controller picture.
constexpr int kPanelWidth = 1160;
constexpr int kPanelHeight = 620;
// The page stack starts at this point and fills the rest of the panel less a 6-pixel margin: 1160
// − 400 − 6 = 754 wide and 620 − 8 − 6 = 606 tall.
constexpr int kPageLeft = 400;
constexpr int kPageTop = 8;

} // namespace

MainWindow::MainWindow(Station &station, StationEvents &events, Prompter &prompter, QWidget *parent)
    : QMainWindow(parent), m_station(station), m_events(events), m_prompter(prompter),
      m_programFolder(QCoreApplication::applicationDirPath())
{
    setObjectName(QStringLiteral("frmMain"));
    // Menus and tool bar come first, because the constructor's last steps look up their actions by
    // name in m_actions and m_toolbarActions.
    buildMenus();
    buildToolbar();

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("fme8000E"));
    panel->setFixedSize(kPanelWidth, kPanelHeight);
    m_controller = new ControllerFrame(m_station, m_events, panel);
    m_controller->setGeometry(4, 4, 388, 340);
    connect(m_controller, &ControllerFrame::setNetIdRequested, this, &MainWindow::setNetIdRequested);
    connect(m_controller, &ControllerFrame::commonPageRequested, this, &MainWindow::commonPageRequested);
    // Every request for the empty page from the controller frame brings fmeNoModule to the top.
    connect(m_controller, &ControllerFrame::emptyPageWanted, this,
            [this] { showPage(QStringLiteral("fmeNoModule")); });

    auto *statusFrame = new QGroupBox(QStringLiteral("Status"), panel);
    statusFrame->setObjectName(QStringLiteral("fmeStatus"));
    statusFrame->setGeometry(4, 352, 388, 60);
    m_status = new QLineEdit(QStringLiteral("Status"), statusFrame);
    m_status->setObjectName(QStringLiteral("txtStatus"));
    m_status->setReadOnly(true);
    // Steps done of steps planned while an Upload or Download runs.
    m_progress = new QProgressBar(statusFrame);
    m_progress->setObjectName(QStringLiteral("prgTransfer"));
    m_progress->setFormat(QStringLiteral("%v/%m"));
    m_progress->setFixedWidth(96);
    m_progress->hide();
    auto *statusLayout = new QHBoxLayout(statusFrame);
    statusLayout->addWidget(m_status, 1);
    statusLayout->addWidget(m_progress);

    // The stack is built without a parent and placed on the panel here; building it also creates
    // m_eventLog.
    QWidget *pages = buildPageStack();
    pages->setParent(panel);
    pages->setGeometry(kPageLeft, kPageTop, kPanelWidth - kPageLeft - 6, kPanelHeight - kPageTop - 6);
    setCentralWidget(panel);

    // The sink writes to the status box and the event log tree, so it can only be made once
    // buildPageStack has created m_eventLog.
    m_sink = std::make_unique<WindowReportSink>(m_status, m_eventLog);

    // Loading the window: the node selector on "0", the plain caption, the
    // empty page on top, all commands in their start states.
    m_controller->selectNode(0);
    setCaptionMode(CaptionMode::Plain);
    showPage(QStringLiteral("fmeNoModule"));
    // As the window is designed, "MappingTable" starts checked over the empty
    // page; from the first page change on the marks name the page on top.
    m_actions.value(QStringLiteral("mnuMappingTable"))->setChecked(true);
    applyCommandStates();
    // The window keeps the size of its fixed panel and cannot be resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // Centres the window on the available area of its screen; with no screen it stays where Qt put
    // it.
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - QPoint(sizeHint().width() / 2, sizeHint().height() / 2));
}

MainWindow::~MainWindow() = default;

ReportSink &MainWindow::reportSink()
{
    return *m_sink;
}

void MainWindow::buildMenus()
{
    // Each action is registered under its object name; a second insert under the same name would
    // replace the first in m_actions.
    auto add = [this](QMenu *menu, const QString &name, const QString &text, auto slot) {
        QAction *action = menu->addAction(text);
        action->setObjectName(name);
        m_actions.insert(name, action);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };

    QMenu *file = menuBar()->addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    add(file, QStringLiteral("mnuLoadSetting"), QStringLiteral("Load setting"),
        [this] { emit loadSettingRequested(); });
    add(file, QStringLiteral("mnuLoadSettingFrom"), QStringLiteral("Load setting from ..."),
        [this] { emit loadSettingFromRequested(); });
    add(file, QStringLiteral("mnuSaveSetting"), QStringLiteral("Save setting"),
        [this] { emit saveSettingRequested(); });
    add(file, QStringLiteral("mnuSaveSettingAs"), QStringLiteral("Save setting as ..."),
        [this] { emit saveSettingAsRequested(); });
    file->addSeparator();
    add(file, QStringLiteral("mnuIOFWUpgrade"), QStringLiteral("I/O FW upgrade..."),
        [this] { startFirmwareUpgradeTool(); });
    file->addSeparator();
    add(file, QStringLiteral("mnuExit"), QStringLiteral("Exit"), [this] { close(); });

    QMenu *online = menuBar()->addMenu(QStringLiteral("Online"));
    online->setObjectName(QStringLiteral("mnuOnline"));
    add(online, QStringLiteral("mnuConnect"), QStringLiteral("Connect"), [this] { emit connectRequested(); });
    add(online, QStringLiteral("mnuDisconnect"), QStringLiteral("Disconnect"),
        [this] { emit disconnectRequested(); });

    QMenu *setting = menuBar()->addMenu(QStringLiteral("Setting"));
    setting->setObjectName(QStringLiteral("mnuSetting"));
    m_monitorMenu = setting->addMenu(QStringLiteral("Monitor"));
    m_monitorMenu->setObjectName(QStringLiteral("mnuMonitorMenu"));
    m_monitorMenu->menuAction()->setObjectName(QStringLiteral("mnuMonitor"));
    // The submenu's own action is registered as "mnuMonitor", so applyCommandStates can enable or
    // disable the whole Monitor submenu.
    m_actions.insert(QStringLiteral("mnuMonitor"), m_monitorMenu->menuAction());
    QAction *enable = add(m_monitorMenu, QStringLiteral("mnuMonitorEnable"), QStringLiteral("Enable"),
                          [this] { emit monitorToggleRequested(); });
    // Its check mark is driven by mnuMonitorEnableChecked in applyCommandStates.
    enable->setCheckable(true);
    add(m_monitorMenu, QStringLiteral("mnuMonitorTimeInterval"), QStringLiteral("Time Interval"),
        [this] { emit monitorIntervalRequested(); });
    add(setting, QStringLiteral("mnuTread"), QStringLiteral("Tread"), [this] { treadRequested(); });
    add(setting, QStringLiteral("mnuHART"), QStringLiteral("HART"), [this] { hartRequested(); });
    setting->addSeparator();
    QAction *mapping = add(setting, QStringLiteral("mnuMappingTable"), QStringLiteral("MappingTable"),
                           [this] { switchPage(true); });
    QAction *eventLog = add(setting, QStringLiteral("mnuEventLog"), QStringLiteral("EventLog"),
                            [this] { switchPage(false); });
    mapping->setCheckable(true);
    eventLog->setCheckable(true);
    // MappingTable starts checked; showPage keeps the two marks in step with the page on top from
    // then on.
    mapping->setChecked(true);

    QMenu *help = menuBar()->addMenu(QStringLiteral("Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    add(help, QStringLiteral("mnuAbout"), QStringLiteral("About"), [this] { showAbout(); });
}

void MainWindow::buildToolbar()
{
    m_toolbar = addToolBar(QStringLiteral("Toolbar"));
    m_toolbar->setObjectName(QStringLiteral("Toolbar"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolbar->setIconSize(QSize(24, 24));
    // With its view toggle disabled and no context menu, the tool bar cannot be hidden.
    m_toolbar->toggleViewAction()->setEnabled(false);
    setContextMenuPolicy(Qt::NoContextMenu);

    struct Entry {
        const char *key;
        const char *text;
    };
    // Entries and handlers are paired by position, so handlers must hold at least as many items as
    // entries; the handler iterator is advanced once per entry without a check.
    auto dropDown = [this](QAction *button, std::initializer_list<Entry> entries,
                           std::initializer_list<std::function<void()>> handlers) {
        auto *menu = new QMenu(this);
        menu->setObjectName(button->objectName() + QStringLiteral("_DropDown"));
        auto handler = handlers.begin();
        for (const Entry &entry : entries) {
            QAction *item = menu->addAction(QString::fromLatin1(entry.text));
            item->setObjectName(QString::fromLatin1(entry.key));
            m_actions.insert(item->objectName(), item);
            const std::function<void()> run = *handler++;
            // Drop-down items run under the wait cursor just like the buttons.
            connect(item, &QAction::triggered, this, [this, run] { runToolbarCommand(run); });
        }
        button->setMenu(menu);
        // With MenuButtonPopup the main part of the button runs its own command and the arrow
        // opens the menu.
        if (auto *tool = qobject_cast<QToolButton *>(m_toolbar->widgetForAction(button)))
            tool->setPopupMode(QToolButton::MenuButtonPopup);
    };

    auto button = [this](int position, const QString &key, const QString &tooltip,
                         std::function<void()> run) {
        QAction *action = m_toolbar->addAction(key);
        action->setObjectName(key);
        if (!tooltip.isEmpty())
            action->setToolTip(tooltip);
        // position indexes m_toolbarActions, the array toolbarAction reads from.
        m_toolbarActions[size_t(position)] = action;
        m_actions.insert(key, action);
        if (QWidget *widget = m_toolbar->widgetForAction(action)) {
            widget->setObjectName(QStringLiteral("Toolbar_%1").arg(position));
            // Qt would repeat the caption as a tooltip; only the buttons
            // that have one of their own show one.
            if (tooltip.isEmpty())
                widget->installEventFilter(this);
        }
        connect(action, &QAction::triggered, this, [this, run] { runToolbarCommand(run); });
        return action;
    };
    auto separator = [this](int position) {
        QAction *action = m_toolbar->addSeparator();
        action->setObjectName(QStringLiteral("Toolbar_separator_%1").arg(position));
        // Separators take positions of their own in m_toolbarActions, counted alongside the
        // buttons.
        m_toolbarActions[size_t(position)] = action;
    };

    button(TbConnect, QStringLiteral("Connect"), {}, [this] { emit connectRequested(); });
    button(TbDisconnect, QStringLiteral("Disconnect"), {}, [this] { emit disconnectRequested(); });
    button(TbUpload, QStringLiteral("Upload"), {}, [this] { emit uploadRequested(); });
    button(TbDownload, QStringLiteral("Download"), {}, [this] {
        // Without a gate the download is asked for at once; with one, only when the gate returns
        // true.
        if (!m_downloadGate || m_downloadGate())
            emit downloadRequested();
    });
    separator(5);
    QAction *monitor =
        button(TbMonitor, QStringLiteral("Monitor"), {}, [this] { emit monitorToggleRequested(); });
    // The Enable entry sends the same request as the Monitor button itself.
    dropDown(monitor, {{"MonitorEnable", "Enable"}, {"MonitorTimeInterval", "Time Interval"}},
             {[this] { emit monitorToggleRequested(); }, [this] { emit monitorIntervalRequested(); }});
    separator(7);
    button(TbTread, QStringLiteral("Tread"), {}, [this] { treadRequested(); });
    separator(9);
    QAction *load = button(TbLoad, QStringLiteral("Load"), QStringLiteral("Load configuration file (*.ini)"),
                           [this] { emit loadButtonRequested(); });
    dropDown(load, {{"LoadDefault", "Default"}, {"LoadFile", "File"}},
             {[this] { emit loadSettingRequested(); }, [this] { emit loadSettingFromRequested(); }});
    separator(11);
    QAction *save = button(TbSave, QStringLiteral("Save"), QStringLiteral("Save configuration file (*.ini)"),
                           [this] { emit saveButtonRequested(); });
    dropDown(save, {{"SaveDefault", "Default"}, {"SaveFile", "File"}},
             {[this] { emit saveSettingRequested(); }, [this] { emit saveSettingAsRequested(); }});
    separator(13);
    button(TbExit, QStringLiteral("Exit"), {}, [this] { close(); });
}

QWidget *MainWindow::buildPageStack()
{
    m_pages = new QStackedWidget;
    m_pages->setObjectName(QStringLiteral("fmePages"));

    auto *mapping = new QFrame(m_pages);
    mapping->setObjectName(QStringLiteral("fmeIOMMapping"));
    m_mappingView = new MappingTableView(mapping);
    auto *mappingLayout = new QVBoxLayout(mapping);
    mappingLayout->setContentsMargins(0, 0, 0, 0);
    mappingLayout->addWidget(m_mappingView);
    m_pages->addWidget(mapping);

    // Pages are found by object name, never by index in the stack.
    m_pages->addWidget(buildEventLogPage());

    auto *empty = new QFrame(m_pages);
    empty->setObjectName(QStringLiteral("fmeNoModule"));
    m_pages->addWidget(empty);
    return m_pages;
}

QWidget *MainWindow::buildEventLogPage()
{
    // Parented on m_pages before addWidget, so the frame never exists as a window of its own.
    auto *frame = new QFrame(m_pages);
    frame->setObjectName(QStringLiteral("fmeEventLog"));
    m_eventLog = new QTreeWidget(frame);
    m_eventLog->setObjectName(QStringLiteral("lvwEventLog"));
    m_eventLog->setRootIsDecorated(false);
    m_eventLog->setUniformRowHeights(true);
    m_eventLog->setHeaderLabels({QStringLiteral("Event Log")});
    auto *save = new QPushButton(QStringLiteral("SaveLog"), frame);
    save->setObjectName(QStringLiteral("cmdEventLogSave"));
    auto *clear = new QPushButton(QStringLiteral("ClearLog"), frame);
    clear->setObjectName(QStringLiteral("cmdEventLogClear"));
    connect(save, &QPushButton::clicked, this, &MainWindow::saveEventLog);
    connect(clear, &QPushButton::clicked, this, &MainWindow::clearEventLog);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(save);
    buttons->addWidget(clear);
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_eventLog, 1);
    layout->addLayout(buttons);
    return frame;
}

void MainWindow::runToolbarCommand(const std::function<void()> &command)
{
    // The wait cursor covers the whole command; a dialog opened through DialogPrompter inside it
    // switches to the arrow and back.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    command();
    QApplication::restoreOverrideCursor();
}

void MainWindow::setProgramFolder(const QString &folder)
{
    m_programFolder = folder;
    // The controller frame gets the same folder so its rack pictures load from there.
    m_controller->setPictureFolder(folder);
}

void MainWindow::applyCommandStates()
{
    const WindowCommandStates &s = m_commandState.states();
    m_toolbarActions[TbConnect]->setEnabled(s.tbConnect);
    m_toolbarActions[TbDisconnect]->setEnabled(s.tbDisconnect);
    m_toolbarActions[TbUpload]->setEnabled(s.tbUpload);
    m_toolbarActions[TbDownload]->setEnabled(s.tbDownload);
    m_toolbarActions[TbMonitor]->setEnabled(s.tbMonitor);
    m_toolbarActions[TbTread]->setEnabled(s.tbTread);
    m_toolbarActions[TbLoad]->setEnabled(s.tbLoad);
    m_toolbarActions[TbSave]->setEnabled(s.tbSave);
    m_toolbarActions[TbExit]->setEnabled(s.tbExit);
    // The drop-down Monitor entry is found by name; its text switches between Enable and Disable
    // with the state.
    QAction *monitorEntry = m_actions.value(QStringLiteral("MonitorEnable"));
    monitorEntry->setEnabled(s.ddMonitorEnable);
    monitorEntry->setText(s.ddMonitorEnableSaysDisable ? QStringLiteral("Disable")
                                                       : QStringLiteral("Enable"));
    QAction *monitor = m_toolbarActions[TbMonitor];
    // The icon comes from monitorPicture, and the monitorOn property records which picture the
    // button shows.
    monitor->setIcon(QIcon(monitorPicture(s.monitorPictureOn)));
    monitor->setProperty("monitorOn", s.monitorPictureOn);
    m_actions.value(QStringLiteral("mnuConnect"))->setEnabled(s.mnuConnect);
    m_actions.value(QStringLiteral("mnuDisconnect"))->setEnabled(s.mnuDisconnect);
    m_actions.value(QStringLiteral("mnuMonitor"))->setEnabled(s.mnuMonitor);
    QAction *enable = m_actions.value(QStringLiteral("mnuMonitorEnable"));
    enable->setEnabled(s.mnuMonitorEnable);
    enable->setChecked(s.mnuMonitorEnableChecked);
    m_actions.value(QStringLiteral("mnuTread"))->setEnabled(s.mnuTread);
    m_actions.value(QStringLiteral("mnuHART"))->setEnabled(s.mnuHART);
    // The net ID label, box and Set button are shown or hidden together.
    m_controller->setNetIdVisible(s.netIdVisible);
}

void MainWindow::setCaptionMode(CaptionMode mode)
{
    setWindowTitle(mainWindowCaption(mode));
}

QAction *MainWindow::toolbarAction(int position) const
{
    // Position 0 and anything above kToolbarPositions give nullptr.
    if (position < 1 || position > kToolbarPositions)
        return nullptr;
    return m_toolbarActions[size_t(position)];
}

QAction *MainWindow::action(const QString &objectName) const
{
    return m_actions.value(objectName);
}

void MainWindow::showTransferProgress(int done, int planned)
{
    m_progress->show();
    // A planned count of 0 or less counts as 1, so the range is never empty, and done is clamped
    // into it: 5 of 3 shows 3/3, and 0 of 0 shows 0/1.
    m_progress->setRange(0, std::max(planned, 1));
    m_progress->setValue(std::clamp(done, 0, std::max(planned, 1)));
}

void MainWindow::hideTransferProgress()
{
    m_progress->hide();
    // reset clears the value, so the next transfer starts from an empty bar.
    m_progress->reset();
}

// --- Pages -----------------------------------------------------------------

QWidget *MainWindow::page(const QString &objectName) const
{
    // Linear search by object name; the first page with the name wins, and none gives nullptr.
    for (int i = 0; i < m_pages->count(); ++i)
        if (m_pages->widget(i)->objectName() == objectName)
            return m_pages->widget(i);
    return nullptr;
}

void MainWindow::addPage(QWidget *newPage)
{
    // Tested before the old page is removed, since removing the current page changes
    // currentWidget.
    const bool wasCurrent = currentPage() && currentPage()->objectName() == newPage->objectName();
    if (QWidget *old = page(newPage->objectName())) {
        m_pages->removeWidget(old);
        // deleteLater hands the deletion to the event loop instead of deleting the page at once.
        old->deleteLater();
    }
    m_pages->addWidget(newPage);
    // A replaced page that was on top is replaced on top; otherwise the current page stays.
    if (wasCurrent)
        m_pages->setCurrentWidget(newPage);
}

void MainWindow::showPage(QWidget *page)
{
    // A null page or one not in the stack is ignored, and the check marks are not touched.
    if (!page || m_pages->indexOf(page) < 0)
        return;
    m_pages->setCurrentWidget(page);
    // With a configuration page or the empty page on top neither item is
    // checked, so each brings its own page; a checked item always means its
    // page is the one showing.
    const QString name = page->objectName();
    m_actions.value(QStringLiteral("mnuMappingTable"))->setChecked(name == QLatin1String("fmeIOMMapping"));
    m_actions.value(QStringLiteral("mnuEventLog"))->setChecked(name == QLatin1String("fmeEventLog"));
}

void MainWindow::showPage(const QString &objectName)
{
    showPage(page(objectName));
}

QWidget *MainWindow::currentPage() const
{
    return m_pages->currentWidget();
}

void MainWindow::switchPage(bool mappingClicked)
{
    // QAction toggles its check mark before triggered() arrives; the item's
    // check state before the click decides.
    QAction *mapping = m_actions.value(QStringLiteral("mnuMappingTable"));
    QAction *eventLog = m_actions.value(QStringLiteral("mnuEventLog"));
    QAction *clicked = mappingClicked ? mapping : eventLog;
    // The mark has already flipped, so its negation is the state before the click. MappingTable
    // unchecked shows the mapping table and checked shows the event log; EventLog unchecked shows
    // the event log and checked shows the mapping table.
    const bool wasChecked = !clicked->isChecked();
    showMappingOrEventLog(mappingClicked ? !wasChecked : wasChecked);
}

void MainWindow::showMappingOrEventLog(bool mappingTables)
{
    showPage(mappingTables ? QStringLiteral("fmeIOMMapping") : QStringLiteral("fmeEventLog"));
}

// --- Event log -------------------------------------------------------------

QStringList MainWindow::eventLogRows() const
{
    QStringList rows;
    // One row per top-level item, taken from column 0 in tree order.
    rows.reserve(m_eventLog->topLevelItemCount());
    for (int i = 0; i < m_eventLog->topLevelItemCount(); ++i)
        rows << m_eventLog->topLevelItem(i)->text(0);
    return rows;
}

void MainWindow::clearEventLog()
{
    m_eventLog->clear();
}

void MainWindow::saveEventLog()
{
    // Saves the rows as they stand at the moment of the click.
    saveEventLogAs(m_prompter, eventLogRows());
}

// --- Controller frame ------------------------------------------------------

QString MainWindow::controllerHost() const
{
    return m_controller->controllerHost();
}

void MainWindow::setControllerHost(const QString &host)
{
    m_controller->setControllerHost(host);
}

void MainWindow::selectNode(int node)
{
    m_controller->selectNode(node);
}

QString MainWindow::netIdText() const
{
    return m_controller->netIdText();
}

void MainWindow::setNetIdText(const QString &text)
{
    m_controller->setNetIdText(text);
}

void MainWindow::RefreshControllerPicture(int16_t node)
{
    m_controller->RefreshControllerPicture(node);
}

void MainWindow::clearControllerPicture()
{
    m_controller->clearControllerPicture();
}

void MainWindow::setSlotClassLabels()
{
    m_controller->setSlotClassLabels();
}

void MainWindow::selectSlot(int slot)
{
    m_controller->selectSlot(slot);
}

int MainWindow::selectedSlot() const
{
    return m_controller->selectedSlot();
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Tooltip events are eaten only for widgets whose parent is the tool bar; these are the
    // buttons given this filter in buildToolbar because they have no tooltip of their own.
    if (event->type() == QEvent::ToolTip && watched->parent() == m_toolbar)
        return true;
    return QMainWindow::eventFilter(watched, event);
}

// --- Commands of the window itself ------------------------------------------

void MainWindow::treadRequested()
{
    // An installed handler takes over; without one an information box says the window is not
    // available.
    if (m_treadHandler) {
        m_treadHandler();
        return;
    }
    m_prompter.message(QStringLiteral("Message"),
                       QStringLiteral("The trend window is not available in this version yet."),
                       PromptIcon::Information);
}

void MainWindow::hartRequested()
{
    if (m_hartHandler) {
        m_hartHandler();
        return;
    }
    m_prompter.message(QStringLiteral("Message"),
                       QStringLiteral("The HART window is not available in this version yet."),
                       PromptIcon::Information);
}

void MainWindow::showAbout()
{
    // A modal box built from ConfigReal, shown until the engineer closes it.
    AboutBox about(m_station.ConfigReal, this);
    about.exec();
}

void MainWindow::startFirmwareUpgradeTool()
{
    startUpgradeProgram(m_programFolder, m_prompter);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    const PromptAnswer answer =
        m_prompter.message(QStringLiteral("Message"), QStringLiteral("Exit Utility Tool?"),
                           PromptIcon::Question, PromptButtons::YesNo);
    // No, and any other answer, keeps the window open.
    if (answer != PromptAnswer::Yes) {
        event->ignore();
        return;
    }
    // exitConfirmed goes out before the close is accepted, while the window still exists.
    emit exitConfirmed();
    event->accept();
}

} // namespace ondrix
