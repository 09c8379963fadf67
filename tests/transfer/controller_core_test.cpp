// The controller core's mapping tables follow the station: rebuilt whenever
// the run's events say the station was replaced, for as long as the core
// lives.
#include "model/station_events.h"
#include "monitor/monitor_table.h"
#include "support/recording_sink.h"
#include "support/scripted_prompter.h"
#include "transfer/controller_core.h"

#include <gtest/gtest.h>

using namespace ondrix;

TEST(ControllerCore, TablesFollowAReplacedStationWhileTheCoreLives)
{
    Station station;
    StationEvents events;
    test::RecordingSink sink;
    test::ScriptedPrompter prompter;
    {
        ControllerCore core(station, events, sink, prompter);
        station.ConfigReal.Module[5] = QStringLiteral("Q-5121");
        station.ConfigReal.ModuleExist[5] = kTrue;
        station.ConfigReal.DOChannel[5] = 32;
        EXPECT_TRUE(core.tables.table(MonitorTable::DOMapping).rows().isEmpty());
        emit events.stationReplaced();
        EXPECT_EQ(core.tables.table(MonitorTable::DOMapping).rows().size(), 32);
    }
    // The run's events outlive the core: a later replacement reaches nothing
    // of it.
    emit events.stationReplaced();
}
