// What the station knows the controller holds: the review's read of the
// controller fills only that copy, a Download takes each slot it writes into
// it, and a Disconnect forgets it.
#include "model/record_operations.h"
#include "transfer/controller_read.h"
#include "transfer/transfer_rig.h"

#include <gtest/gtest.h>

namespace ondrix
{
namespace
{

using test::exampleStation;
using test::TransferRig;

// A ControllerRead must write only ConfigController, leave ConfigReal and ConfigSetting as loaded,
// and restart the monitor exactly once. A later Upload still fills ConfigReal, and Disconnect
// clears the controller copy.
TEST(ControllerCopy, TheReviewsReadFillsOnlyTheControllersCopy)
{
    TransferRig rig(exampleStation("demo_station.ini"));
    ASSERT_TRUE(rig.connect());
    // As after a file Load: both copies hold the file's values.
    rig.station.ConfigReal.Module[0] = QStringLiteral("Q-5330A2");
    rig.station.ConfigReal.HighAlarmVal[0][2] = 10938;
    SetConfig_RealToSetting(rig.station, 0);
    const NodeConfig real = rig.station.ConfigReal;
    const NodeConfig setting = rig.station.ConfigSetting;

    ControllerRead read(rig.station, rig.link, rig.runner, rig.timers, rig.sink, rig.prompter);
    QSignalSpy finished(&read, &ControllerRead::finished);
    ASSERT_TRUE(read.start());
    // The spy may already hold the signal if the read finished before this line; otherwise wait up
    // to 20 s.
    ASSERT_TRUE(!finished.isEmpty() || finished.wait(20000));
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    ASSERT_TRUE(rig.station.ConfigController.has_value());
    const NodeConfig &controller = *rig.station.ConfigController;
    EXPECT_EQ(controller.Module[0], QStringLiteral("Q-5330A2"));
    EXPECT_EQ(controller.HighAlarmVal[0][2], 11250);
    // Slot 3 is empty in ConfigReal but filled on the controller, which checks a second way that
    // nothing leaked into ConfigReal.
    EXPECT_EQ(controller.Module[3], QStringLiteral("Q-5420AU"));
    EXPECT_EQ(controller.AOChannel[3], 8);
    EXPECT_EQ(rig.station.ConfigReal.HighAlarmVal[0][2], 10938) << "ConfigReal was read into";
    EXPECT_TRUE(rig.station.ConfigReal.Module[3].isEmpty()) << "ConfigReal was read into";
    EXPECT_EQ(rig.station.ConfigSetting.HighAlarmVal[0][2], setting.HighAlarmVal[0][2]);
    EXPECT_EQ(rig.station.ConfigReal.NetID, real.NetID);
    // The failure message joins the recorded timer calls so the actual order can be seen.
    EXPECT_EQ(rig.timers.calls.count(QStringLiteral("startMonitor")), 1) << rig.timers.calls.join(u' ').toStdString();

    // Answers after the read go to the station again.
    QSignalSpy uploaded(&rig.upload, &UploadSequence::finished);
    // Proves the read did not leave uploads redirected: this Upload must land in ConfigReal.
    ASSERT_TRUE(rig.upload.ReadStationConfiguration(0));
    ASSERT_TRUE(!uploaded.isEmpty() || uploaded.wait(20000));
    EXPECT_EQ(rig.station.ConfigReal.Module[3], QStringLiteral("Q-5420AU"));
    EXPECT_EQ(rig.station.ConfigReal.HighAlarmVal[0][2], 11250);

    rig.connection.Disconnect();
    EXPECT_FALSE(rig.station.ConfigController.has_value());
}

// After a Download, only the slots actually written are copied into ConfigController, together
// with their cleared pending flag.
TEST(ControllerCopy, EachSlotADownloadWritesIsTakenIntoTheControllersCopy)
{
    TransferRig rig(exampleStation("demo_station.ini"));
    ASSERT_TRUE(rig.connect());
    QSignalSpy uploaded(&rig.upload, &UploadSequence::finished);
    ASSERT_TRUE(rig.upload.ReadStationConfiguration(0));
    ASSERT_TRUE(!uploaded.isEmpty() || uploaded.wait(20000));
    SetConfig_RealToSetting(rig.station, 0);
    // Seeds the controller copy equal to ConfigReal so that any change in it can only come from
    // the Download.
    rig.station.ConfigController = rig.station.ConfigReal;
    rig.station.ConfigSetting.HighAlarmVal[0][2] = 10938;
    // Only slot 0 is pending. The edit in slot 2 is not pending, so it must not reach the
    // controller copy.
    rig.station.ConfigSetting.DownloadPending[0] = kTrue;
    rig.station.ConfigSetting.LowAlarmVal[2][0] = 5;
    QSignalSpy finished(&rig.download, &DownloadSequence::finished);
    ASSERT_TRUE(rig.download.WriteStationConfiguration(0));
    ASSERT_TRUE(!finished.isEmpty() || finished.wait(20000));
    ASSERT_TRUE(rig.download.result().ok());
    EXPECT_EQ(rig.station.ConfigController->HighAlarmVal[0][2], 10938);
    // The copied slot carries the pending flag as cleared after confirmation.
    EXPECT_EQ(rig.station.ConfigController->DownloadPending[0], kFalse);
    EXPECT_NE(rig.station.ConfigController->LowAlarmVal[2][0], 5) << "slot 2 was not written";
}

} // namespace
} // namespace ondrix
