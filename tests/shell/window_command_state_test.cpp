/*
 * Pins down how WindowCommandState turns the window's events into the enabled, checked, visible
 * and text flags read through states(). Each test works on a fresh object, so the expected flags
 * follow only from the calls made in it. Several tests skip connectStarted, which shows that the
 * later calls do not depend on it.
 */
#include "shell/window_command_state.h"

#include <gtest/gtest.h>

using ondrix::WindowCommandState;
using ondrix::WindowCommandStates;

TEST(WindowCommandState, StartStatesAreThoseOfTheDesignedWindow)
{
    // A default-constructed state is the window before any connection. Among the buttons, only
    // connect, load, save and exit start enabled.
    const WindowCommandStates s = WindowCommandState().states();
    EXPECT_TRUE(s.tbConnect);
    EXPECT_FALSE(s.tbDisconnect);
    EXPECT_FALSE(s.tbUpload);
    EXPECT_FALSE(s.tbDownload);
    EXPECT_FALSE(s.tbMonitor);
    EXPECT_FALSE(s.tbTread);
    EXPECT_TRUE(s.tbLoad);
    EXPECT_TRUE(s.tbSave);
    EXPECT_TRUE(s.tbExit);
    EXPECT_FALSE(s.ddMonitorEnable);
    EXPECT_TRUE(s.mnuConnect);
    EXPECT_TRUE(s.mnuDisconnect); // the menu item starts enabled, unlike the button
    EXPECT_FALSE(s.mnuMonitor);
    EXPECT_FALSE(s.mnuMonitorEnable);
    EXPECT_FALSE(s.mnuMonitorEnableChecked);
    EXPECT_FALSE(s.mnuTread);
    EXPECT_FALSE(s.mnuHART);
    EXPECT_FALSE(s.netIdVisible);
    EXPECT_FALSE(s.monitorPictureOn);
}

TEST(WindowCommandState, ConnectEnablesTransferAndMonitorButNotTheEnableEntry)
{
    WindowCommandState state;
    // Connect is disabled as soon as the attempt starts, before its outcome is known.
    state.connectStarted();
    EXPECT_FALSE(state.states().tbConnect);
    state.connectSucceeded();
    const WindowCommandStates s = state.states();
    EXPECT_FALSE(s.tbConnect);
    EXPECT_TRUE(s.tbDisconnect && s.tbUpload && s.tbDownload && s.tbMonitor && s.tbTread);
    EXPECT_FALSE(s.mnuConnect);
    EXPECT_TRUE(s.mnuDisconnect && s.mnuMonitor && s.mnuTread && s.mnuHART);
    EXPECT_TRUE(s.netIdVisible);
    // The monitoring enable entries stay off after connecting; they wait for an upload.
    EXPECT_FALSE(s.mnuMonitorEnable);
    EXPECT_FALSE(s.ddMonitorEnable);
}

TEST(WindowCommandState, FailedConnectOnlyGivesConnectBack)
{
    WindowCommandState state;
    state.connectStarted();
    state.connectFailed();
    // Comparing with a fresh object's states checks every flag at once, so a failed attempt leaves
    // no trace.
    EXPECT_EQ(state.states(), WindowCommandState().states());
}

TEST(WindowCommandState, UploadEnablesMonitoringEntries)
{
    WindowCommandState state;
    state.connectSucceeded();
    state.uploadFinished();
    EXPECT_TRUE(state.states().mnuMonitorEnable);
    EXPECT_TRUE(state.states().ddMonitorEnable);
    EXPECT_TRUE(state.states().tbDownload);
}

TEST(WindowCommandState, MonitoringToggleAndIntervalDifferInTheEntryText)
{
    WindowCommandState toggled;
    // Switching monitoring on also turns the monitor picture on and makes the drop-down entry read
    // as disable.
    toggled.monitoringSwitched(true);
    EXPECT_TRUE(toggled.monitoring());
    EXPECT_TRUE(toggled.states().monitorPictureOn);
    EXPECT_TRUE(toggled.states().ddMonitorEnableSaysDisable);
    toggled.monitoringSwitched(false);
    EXPECT_FALSE(toggled.monitoring());
    EXPECT_FALSE(toggled.states().monitorPictureOn);
    EXPECT_FALSE(toggled.states().ddMonitorEnableSaysDisable);

    WindowCommandState interval;
    // Accepting an interval also starts monitoring, but only the toggle changes the entry's text.
    interval.intervalAccepted();
    EXPECT_TRUE(interval.monitoring());
    EXPECT_TRUE(interval.states().monitorPictureOn);
    EXPECT_FALSE(interval.states().ddMonitorEnableSaysDisable); // the entry keeps its text
}

TEST(WindowCommandState, DisconnectReturnsToOfflineWithDisconnectMenuOff)
{
    WindowCommandState state;
    state.connectSucceeded();
    state.uploadFinished();
    state.monitoringSwitched(true);
    // Disconnecting while monitoring clears the monitoring flags too. Unlike the start state, the
    // disconnect menu entry ends up off.
    state.disconnected();
    const WindowCommandStates s = state.states();
    EXPECT_TRUE(s.tbConnect);
    EXPECT_FALSE(s.tbDisconnect || s.tbUpload || s.tbDownload || s.tbMonitor || s.tbTread);
    EXPECT_TRUE(s.mnuConnect);
    EXPECT_FALSE(s.mnuDisconnect || s.mnuMonitor || s.mnuTread || s.mnuHART || s.mnuMonitorEnable);
    EXPECT_FALSE(s.mnuMonitorEnableChecked);
    EXPECT_FALSE(s.monitorPictureOn);
    EXPECT_FALSE(s.ddMonitorEnableSaysDisable);
    EXPECT_FALSE(s.netIdVisible);
    EXPECT_TRUE(s.tbLoad && s.tbSave && s.tbExit);
}
