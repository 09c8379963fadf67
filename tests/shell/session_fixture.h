#pragma once

#include "app/tool_assembly.h"
#include "link/traffic_trace.h"
#include "model/station.h"
#include "model/station_events.h"
#include "monitor/mapping_table_view.h"
#include "monitor/monitor_table.h"
#include "shell/main_window.h"
#include "sim/station_simulator.h"
#include "support/recording_traffic_trace.h"
#include "support/scripted_prompter.h"

#include <QAction>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace ondrix::test
{

inline QString exampleStation(const char *file)
{
    return QStringLiteral(ONDRIX_SOURCE_DIR "/examples/") + QString::fromLatin1(file);
}

// A scripted prompter that runs the test's action while a box is open, as an
// engineer could click in the window while a box waits for an answer.
class BoxWatchingPrompter : public ScriptedPrompter
{
public:
    std::function<void(const Record &)> whileOpen;

    PromptAnswer message(const QString &title, const QString &text, PromptIcon icon,
                         PromptButtons buttons) override
    {
        const PromptAnswer answer = ScriptedPrompter::message(title, text, icon, buttons);
        if (whileOpen)
            whileOpen(records.last());
        return answer;
    }
};

// The main window with its session against a simulated controller on free
// loopback ports, driven through its tool bar, menus and tables.
class SessionTest : public ::testing::Test
{
protected:
    void SetUp() override { startWith(exampleStation("demo_station.ini")); }

    void startWith(const QString &stationFile)
    {
        tool.reset();
        session = nullptr;
        window.reset();
        station = Station();
        simulator = std::make_unique<StationSimulator>(stationFile);
        ASSERT_TRUE(simulator->loadError().isEmpty()) << simulator->loadError().toStdString();
        ASSERT_TRUE(simulator->start()) << simulator->errorString().toStdString();
        window = std::make_unique<MainWindow>(station, events, prompter);
        window->setProgramFolder(QStringLiteral(ONDRIX_SOURCE_DIR "/src/app/pictures"));
        tool = std::make_unique<ToolAssembly>(*window, station, events, prompter, window->reportSink());
        session = &tool->session;
        window->setControllerHost(QStringLiteral("127.0.0.1"));
        session->setPorts(simulator->modbusPort(), simulator->commandPort());
        core().link.setTrace(&trace);
        window->show();
    }

    void TearDown() override
    {
        tool.reset();
        session = nullptr;
        window.reset();
        simulator.reset();
    }

    ControllerCore &core() const { return tool->core; }
    QAction *toolbar(int position) const { return window->toolbarAction(position); }
    QAction *action(const char *name) const { return window->action(QString::fromLatin1(name)); }
    template <typename T = QWidget> T *child(const char *name) const
    {
        T *widget = window->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QString status() const { return child<QLineEdit>("txtStatus")->text(); }
    QString caption() const { return window->windowTitle(); }

    // Presses Connect and waits for the outcome.
    bool connectWindow()
    {
        QSignalSpy done(session, &ShellSession::connectFinished);
        toolbar(MainWindow::TbConnect)->trigger();
        if (done.isEmpty() && !done.wait(10000))
            return false;
        return done.at(0).at(0).toBool();
    }
    // Presses Upload and waits until it and its follow-up are done.
    bool uploadWindow()
    {
        QSignalSpy done(session, &ShellSession::uploadFinished);
        toolbar(MainWindow::TbUpload)->trigger();
        return !done.isEmpty() || done.wait(20000);
    }
    bool connectAndUpload() { return connectWindow() && uploadWindow(); }

    QTreeWidget *listView(MonitorTable table) const { return window->mappingTables().listView(table); }
    QString cell(MonitorTable table, int row, int column) const
    {
        QTreeWidgetItem *item = listView(table)->topLevelItem(row);
        return item ? item->text(column) : QString();
    }
    // Shows the table's tab and double-clicks the row as a person would.
    void doubleClickRow(MonitorTable table, int row)
    {
        window->showMappingOrEventLog(true);
        window->mappingTables().tabs()->setCurrentIndex(tableTab(table));
        QTreeWidget *view = listView(table);
        QTreeWidgetItem *item = view->topLevelItem(row);
        ASSERT_NE(item, nullptr) << "row " << row;
        view->scrollToItem(item);
        const QPoint at = view->visualItemRect(item).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    }
    // Modbus frames sent since the mark, from the unit identifier on, as hex.
    QStringList sentFramesSince(qsizetype mark) const
    {
        QStringList frames;
        for (qsizetype i = mark; i < trace.records.size(); ++i) {
            const TraceRecord &r = trace.records.at(i);
            if (r.direction == TraceDirection::Sent && r.channel == TraceChannel::Modbus)
                frames << QString::fromLatin1(r.bytes.mid(4).toHex(' ').toUpper());
        }
        return frames;
    }

    Station station;
    StationEvents events;
    BoxWatchingPrompter prompter;
    RecordingTrafficTrace trace;
    std::unique_ptr<StationSimulator> simulator;
    std::unique_ptr<MainWindow> window;
    // The program's parts around the window, assembled as the program does.
    std::unique_ptr<ToolAssembly> tool;
    ShellSession *session = nullptr;
};

} // namespace ondrix::test
