// The traffic of the main program: "Traffic..." at the end of the Online
// menu, the window it opens, and the cause of the last failure as the
// status line's tooltip and a row of the traffic.
#include "app/tool_assembly.h"
#include "app/traffic_wiring.h"
#include "link_ui/traffic_window.h"
#include "model/station.h"
#include "shell/main_window.h"
#include "shell/shell_session.h"
#include "sim/station_simulator.h"
#include "support/scripted_prompter.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTableView>

#include <gtest/gtest.h>

using namespace ondrix;

namespace
{

// One pass from the menu item through a failing upload to the cause shown in the status tooltip
// and in the traffic window.
TEST(TrafficWiring, MenuItemWindowAndTheCauseOfTheLastFailure)
{
    StationSimulator simulator{QStringLiteral(ONDRIX_SOURCE_DIR "/examples/demo_station.ini")};
    simulator.setStatic(true);
    SimulatorFaults faults;
    // As the expected texts below show, reads at this address fail with exception 4 during the
    // upload.
    faults.errorAddress = 0x8433;
    simulator.setFaults(faults);
    ASSERT_TRUE(simulator.start()) << simulator.errorString().toStdString();

    Station station;
    StationEvents events;
    test::ScriptedPrompter prompter;
    MainWindow window{station, events, prompter};
    ToolAssembly tool{window, station, events, prompter, window.reportSink()};
    ShellSession &session = tool.session;
    TrafficWiring traffic{window, prompter, tool.core.link, tool.core.command, tool.core.runner};
    window.setControllerHost(QStringLiteral("127.0.0.1"));
    session.setPorts(simulator.modbusPort(), simulator.commandPort());
    window.show();

    auto *online = window.findChild<QMenu *>(QStringLiteral("mnuOnline"));
    ASSERT_NE(online, nullptr);
    ASSERT_FALSE(online->actions().isEmpty());
    // The last action is taken, since the item must end the Online menu.
    QAction *item = online->actions().last();
    EXPECT_EQ(item->text(), "Traffic...");
    EXPECT_EQ(item->objectName(), "mnuTraffic");

    QSignalSpy connected(&session, &ShellSession::connectFinished);
    session.connectController();
    ASSERT_TRUE(connected.size() == 1 || connected.wait(10000));
    ASSERT_TRUE(connected[0][0].toBool());
    QSignalSpy uploaded(&session, &ShellSession::uploadFinished);
    session.upload();
    ASSERT_TRUE(uploaded.size() == 1 || uploaded.wait(30000));

    auto *status = window.findChild<QLineEdit *>(QStringLiteral("txtStatus"));
    ASSERT_NE(status, nullptr);
    // The tooltip keeps the cause of the last failure after the upload has finished.
    EXPECT_EQ(status->toolTip(),
              "Last failure: exception 4 (server device failure) for function 4 at 0x8433");

    item->trigger();
    TrafficWindow *shown = traffic.window();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_FALSE(shown->isModal());
    // The filter leaves exactly the one cause row, whose text is in column 3.
    shown->filterBox()->setText(QStringLiteral("cause:"));
    ASSERT_EQ(shown->shownRows(), 1);
    const QAbstractItemModel *rows = shown->table()->model();
    EXPECT_EQ(rows->data(rows->index(0, 3)).toString(),
              "cause: exception 4 (server device failure) for function 4 at 0x8433");
    // A second "Traffic..." brings the same window back.
    item->trigger();
    EXPECT_EQ(traffic.window(), shown);
    // Links are closed while the simulator is still alive; the locals are destroyed afterwards.
    session.closeLinks();
}

} // namespace
