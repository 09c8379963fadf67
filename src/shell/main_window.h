#pragma once

#include "model/prompter.h"
#include "model/report_sink.h"
#include "model/station.h"
#include "shell/controller_frame.h"
#include "shell/window_caption.h"
#include "shell/window_command_state.h"

#include <QHash>
#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>

class QAction;
class QLineEdit;
class QMenu;
class QProgressBar;
class QStackedWidget;
class QToolBar;
class QTreeWidget;

namespace ondrix
{

class MappingTableView;
class StationEvents;
class WindowReportSink;

// frmMain: the tool bar, the status line, the controller frame and the
// content panel with the mapping tables, the event log, the empty page and
// the pages others add. It shows what the core decides and turns clicks into
// signals; the commands themselves run elsewhere.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    // Tool bar positions as the enabling and disabling of commands count them.
    enum ToolbarPosition {
        TbConnect = 1,
        TbDisconnect = 2,
        TbUpload = 3,
        TbDownload = 4,
        TbMonitor = 6,
        TbTread = 8,
        TbLoad = 10,
        TbSave = 12,
        TbExit = 14,
    };
    static constexpr int kToolbarPositions = 14;

    MainWindow(Station &station, StationEvents &events, Prompter &prompter, QWidget *parent = nullptr);
    ~MainWindow() override;

    // The status line and the event log as the one sink of a run.
    ReportSink &reportSink();
    MappingTableView &mappingTables() { return *m_mappingView; }

    // Folder of the picture files and of the upgrade program; the program's
    // own folder unless set otherwise.
    void setProgramFolder(const QString &folder);
    QString programFolder() const { return m_programFolder; }

    // Controller address of the next connect, as typed in TxtCtlIP.
    QString controllerHost() const;
    void setControllerHost(const QString &host);
    // The node selector.
    void selectNode(int node);

    // Command states.
    WindowCommandState &commandState() { return m_commandState; }
    void applyCommandStates();
    void setCaptionMode(CaptionMode mode);

    // Controller picture (see ControllerFrame).
    void RefreshControllerPicture(int16_t node);
    void clearControllerPicture();
    void setSlotClassLabels();
    void selectSlot(int slot);
    int selectedSlot() const;

    // Pages of the content panel. addPage puts a page into the stack under its
    // objectName, replacing the frame of the same name that stood there.
    void addPage(QWidget *page);
    QWidget *page(const QString &objectName) const;
    void showPage(QWidget *page);
    void showPage(const QString &objectName);
    QWidget *currentPage() const;
    // Brings the mapping tables or the event log to the top with the check
    // marks of "MappingTable" and "EventLog" naming it.
    void showMappingOrEventLog(bool mappingTables);

    // The bar beside the status line: requests done of requests planned of a
    // running Upload or Download; hidden when none runs.
    void showTransferProgress(int done, int planned);
    void hideTransferProgress();

    // Net ID box.
    QString netIdText() const;
    void setNetIdText(const QString &text);

    // Event log.
    QStringList eventLogRows() const;
    void clearEventLog();

    // Tool bar and menu items by key or name, for the wiring and for tests.
    QAction *toolbarAction(int position) const;
    QAction *action(const QString &objectName) const;

    // The windows that come with later parts of the tool; without them the
    // commands say so.
    void setTreadHandler(std::function<void()> handler) { m_treadHandler = std::move(handler); }
    void setHartHandler(std::function<void()> handler) { m_hartHandler = std::move(handler); }
    // Asked before the Download button says downloadRequested(): false keeps
    // the Download from starting (the editor asks about entries not Set).
    void setDownloadGate(std::function<bool()> gate) { m_downloadGate = std::move(gate); }

    // The about box, modal.
    void showAbout();

signals:
    void connectRequested();
    void disconnectRequested();
    void uploadRequested();
    void downloadRequested();
    void monitorToggleRequested();
    void monitorIntervalRequested();
    void setNetIdRequested();
    void loadSettingRequested();
    void loadSettingFromRequested();
    void saveSettingRequested();
    void saveSettingAsRequested();
    // The Load and Save buttons, which ask before they act.
    void loadButtonRequested();
    void saveButtonRequested();
    // The engineer confirmed Exit; the window closes after this returns.
    void exitConfirmed();
    // A present MCU was clicked: the common IOM page is wanted.
    void commonPageRequested(int mcu);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenus();
    void buildToolbar();
    QWidget *buildPageStack();
    QWidget *buildEventLogPage();
    void runToolbarCommand(const std::function<void()> &command);
    void switchPage(bool mappingClicked);
    void treadRequested();
    void hartRequested();
    void saveEventLog();
    // Starts the upgrade program from the program folder.
    void startFirmwareUpgradeTool();

    Station &m_station;
    StationEvents &m_events;
    Prompter &m_prompter;
    std::unique_ptr<WindowReportSink> m_sink;
    WindowCommandState m_commandState;
    QString m_programFolder;
    std::function<void()> m_treadHandler;
    std::function<void()> m_hartHandler;
    std::function<bool()> m_downloadGate;

    QToolBar *m_toolbar = nullptr;
    std::array<QAction *, kToolbarPositions + 1> m_toolbarActions{};
    QHash<QString, QAction *> m_actions;
    QMenu *m_monitorMenu = nullptr;
    QLineEdit *m_status = nullptr;
    QProgressBar *m_progress = nullptr;
    ControllerFrame *m_controller = nullptr;
    QStackedWidget *m_pages = nullptr;
    MappingTableView *m_mappingView = nullptr;
    QTreeWidget *m_eventLog = nullptr;
};

} // namespace ondrix
