/*
 * Drives Scope, which samples chosen channels from the monitor's mapping tables into a TrendChart
 * on its own timer, using ScopeRig's station and a clock the test moves. A ChannelPicker offers
 * only classes whose tables have rows and steps address, track and colour on each Add. Add
 * switches polling on through ScopePolling when it is off. Each tick reads the value cells the
 * last poll left, so tests poll before they tick. Grid clicks, the range dialog, ChannelInfo,
 * TrendBuffer, read-outs and trend CSV export follow.
 */
#include "scope_rig.h"

#include "monitor/channel_address.h"
#include "scope/trend_export.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ondrix
{
namespace
{

using test::ScopeRig;

TEST(ScopeOpen, OffersTheClassesWithRowsAndTheirTracks)
{
    ScopeRig rig;
    ChannelPicker &picker = rig.scope->picker();
    EXPECT_EQ(picker.classTexts(),
              QStringList({"Digital Input", "Digital Output", "Analog Input", "Analog Output"}));
    // The first class is selected at open; an address shows in decimal, then in hex in brackets.
    EXPECT_EQ(picker.classIndex(), 0);
    EXPECT_EQ(picker.addressTexts().size(), 32);
    EXPECT_EQ(picker.addressText(), "000 [000]");
    // Digital classes offer tracks 2 to 4, analog classes only track 1.
    EXPECT_EQ(picker.trackTexts(), QStringList({"2", "3", "4"}));
    EXPECT_EQ(picker.trackText(), "2");

    picker.chooseClass(2);
    EXPECT_EQ(picker.addressText(), "032 [020]");
    EXPECT_EQ(picker.trackTexts(), QStringList({"1"}));

    // Without digital modules the digital classes vanish. Opening alone adds no channel and leaves
    // the timer stopped.
    ScopeRig analogOnly(false);
    EXPECT_EQ(analogOnly.scope->picker().classTexts(), QStringList({"Analog Input", "Analog Output"}));
    EXPECT_EQ(analogOnly.scope->channelCount(), 0);
    EXPECT_FALSE(analogOnly.scope->timer().isActive());
}

TEST(ScopeAdd, TheFiftyFirstAddSaysFullAndChangesNothing)
{
    ScopeRig rig;
    // kMaxScopeChannels is 50, as channelCount confirms, and none of these adds shows a message.
    for (int i = 0; i < kMaxScopeChannels; ++i)
        ASSERT_EQ(rig.scope->add(), Scope::AddResult::Added) << i;
    ASSERT_EQ(rig.scope->channelCount(), 50);
    EXPECT_TRUE(rig.prompter.records.isEmpty());
    const QString address = rig.scope->picker().addressText();
    const uint32_t color = rig.scope->picker().lineColor();
    const QList<ScopeChannel> before = rig.scope->channels();

    // The refused add shows one message, "full", with only an OK button. The selection, colour and
    // channel list stay as they were.
    EXPECT_EQ(rig.scope->add(), Scope::AddResult::Full);
    ASSERT_EQ(rig.prompter.records.size(), 1);
    EXPECT_EQ(rig.prompter.records.at(0).text, "full");
    EXPECT_EQ(rig.prompter.records.at(0).buttons, PromptButtons::Ok);
    EXPECT_EQ(rig.scope->channelCount(), 50);
    EXPECT_EQ(rig.scope->picker().addressText(), address);
    EXPECT_EQ(rig.scope->picker().lineColor(), color);
    EXPECT_EQ(rig.scope->channels().size(), before.size());
    EXPECT_EQ(rig.scope->channels().last().address, before.last().address);
}

TEST(ScopeAdd, TheSelectionStepsOnAndDigitalTracksGoRound)
{
    ScopeRig rig;
    ChannelPicker &picker = rig.scope->picker();
    std::vector<int> tracks;
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(rig.scope->add(), Scope::AddResult::Added);
        tracks.push_back(rig.scope->channels().last().track);
    }
    // Each add moves the track one step round 2, 3, 4 and back to 2, and moves the address one
    // step on, so four adds from address 0 leave address 4 selected.
    EXPECT_EQ(tracks, (std::vector<int>{2, 3, 4, 2}));
    EXPECT_EQ(picker.addressText(), "004 [004]");

    // From the last DI address to the first DO address, tracks from 2 again.
    picker.chooseAddress(31);
    ASSERT_EQ(rig.scope->add(), Scope::AddResult::Added);
    EXPECT_EQ(rig.scope->channels().last().address, 31);
    EXPECT_EQ(picker.classTexts().at(picker.classIndex()), "Digital Output");
    EXPECT_EQ(picker.addressText(), "032 [020]");
    EXPECT_EQ(picker.trackText(), "2");

    // Every new address draws a new colour.
    const uint32_t before = picker.lineColor();
    picker.chooseAddress(1);
    EXPECT_NE(picker.lineColor(), before);

    // Digital series are steps on tracks 2..4, analog lines on track 1.
    const TrendChart &chart = rig.scope->chart();
    // Channel tracks count from 1 and chart tracks from 0. The second channel, on track 3, sits on
    // chart track 2, and an AI channel on track 1 sits on chart track 0.
    EXPECT_EQ(chart.series(1).track, 2);
    EXPECT_EQ(chart.series(1).variableType, 1);
    EXPECT_EQ(chart.series(1).displayMode, 2);
    // addChannel adds a given kind and address directly; it refuses an address the class has no
    // row for.
    ASSERT_TRUE(rig.scope->addChannel(ScopeKind::AI, 40));
    const int ai = rig.scope->channelCount() - 1;
    EXPECT_EQ(rig.scope->channels().at(ai).track, 1);
    EXPECT_EQ(chart.series(ai).track, 0);
    EXPECT_EQ(chart.series(ai).variableType, 0);
    // The series name is the kind followed by the address text.
    EXPECT_EQ(chart.series(ai).name, "AI 040 [028]");
    EXPECT_FALSE(rig.scope->addChannel(ScopeKind::AO, 47)); // AO starts at 48
}

// The next channel's colour: a chosen colour is taken, a cancelled dialog
// keeps the one it had (it does not turn the line black).
TEST(ScopeAdd, TheColourDialogSetsTheLineColourAndCancelKeepsIt)
{
    ScopeRig rig;
    ChannelPicker &picker = rig.scope->picker();
    // The scripted prompter hands out these colours in order; nullopt is what a cancelled colour
    // dialog returns.
    rig.prompter.colors = {0x00FF7Fu, std::nullopt};
    rig.scope->chooseLineColor();
    EXPECT_EQ(picker.lineColor(), 0x00FF7Fu);
    rig.scope->chooseLineColor();
    EXPECT_EQ(picker.lineColor(), 0x00FF7Fu);
    ASSERT_EQ(rig.scope->add(), Scope::AddResult::Added);
    EXPECT_EQ(rig.scope->channels().at(0).color, 0x00FF7Fu);
    EXPECT_EQ(rig.scope->chart().series(0).color, 0x00FF7Fu);
}

// A channel already in the Scope is refused with a message; nothing is added,
// the selection stays, and the same address of another class is no duplicate.
TEST(ScopeAdd, AChannelAlreadyInTheScopeIsRefusedAndSaysSo)
{
    ScopeRig rig;
    ChannelPicker &picker = rig.scope->picker();
    ASSERT_TRUE(rig.scope->addChannel(ScopeKind::DO, 40));
    ASSERT_TRUE(rig.scope->addChannel(ScopeKind::AI, 40));
    ASSERT_EQ(rig.scope->channelCount(), 2);
    ASSERT_TRUE(rig.prompter.records.isEmpty());

    // A duplicate means the same kind and address, so DO 40 and AI 40 coexist.
    EXPECT_FALSE(rig.scope->addChannel(ScopeKind::DO, 40));
    ASSERT_EQ(rig.prompter.records.size(), 1);
    EXPECT_EQ(rig.prompter.records.at(0).text, "DO 040 [028] is already in the Scope.");
    EXPECT_EQ(rig.scope->channelCount(), 2);
    EXPECT_EQ(picker.addressText(), "040 [028]");
    // add() on a selection already in the Scope returns AlreadyThere instead of stepping on, so it
    // keeps refusing until the selection moves.
    EXPECT_EQ(rig.scope->add(), Scope::AddResult::AlreadyThere);
    EXPECT_EQ(rig.scope->channelCount(), 2);

    // Stepping on makes the next Add a new channel again.
    picker.chooseAddress(picker.addressIndex() + 1);
    EXPECT_EQ(rig.scope->add(), Scope::AddResult::Added);
    EXPECT_EQ(rig.scope->channelCount(), 3);
    // After a Clear every channel can come back.
    rig.scope->clear();
    EXPECT_TRUE(rig.scope->addChannel(ScopeKind::DO, 40));
}

// A Scope opened before the Upload has nothing to offer; every rebuild of the
// tables fills its selectors again, and keeps what was picked when the new
// tables still have it.
TEST(ScopeOpen, TheSelectorsFollowTheTablesWhenTheyAreRebuilt)
{
    // Built from an empty station, so every table is empty when the scope opens.
    Station station;
    MappingTables tables;
    tables.BuildMappingTables(station, 0);
    test::FakePolling polling;
    test::ScriptedPrompter prompter;
    Scope scope(tables, polling, prompter);
    scope.open();
    ChannelPicker &picker = scope.picker();
    EXPECT_TRUE(picker.classTexts().isEmpty());
    // With nothing to offer, add returns Nothing and adds no channel.
    EXPECT_EQ(scope.add(), Scope::AddResult::Nothing);

    // The spy catches the picker's changed signal, which the rebuild below emits without any call
    // on the scope.
    QSignalSpy changed(&picker, &ChannelPicker::changed);
    test::insertModule(station, 2, "Q-5330A2", test::ChannelClass::AI, 16);
    test::insertModule(station, 3, "Q-5420A", test::ChannelClass::AO, 8);
    tables.BuildMappingTables(station, 0);
    EXPECT_FALSE(changed.isEmpty());
    EXPECT_EQ(picker.classTexts(), QStringList({"Analog Input", "Analog Output"}));
    EXPECT_EQ(picker.addressText(), "032 [020]");
    EXPECT_EQ(picker.trackText(), "1");

    // The AO address picked with its colour survives a rebuild that adds a DI module.
    picker.chooseClass(1);
    // AO address index 3 is 48 + 3 = 51, shown as "051 [033]". After the DI module is added the
    // class list shifts, but the picker finds Analog Output and 51 again, colour included.
    picker.chooseAddress(3);
    picker.setLineColor(0x123456);
    test::insertModule(station, 0, "Q-5120", test::ChannelClass::DI, 32);
    tables.BuildMappingTables(station, 0);
    EXPECT_EQ(picker.classTexts(), QStringList({"Digital Input", "Analog Input", "Analog Output"}));
    EXPECT_EQ(picker.classTexts().at(picker.classIndex()), "Analog Output");
    EXPECT_EQ(picker.addressText(), "051 [033]");
    EXPECT_EQ(picker.lineColor(), 0x123456u);

    // Without the AO module the first class is offered.
    station.ConfigReal.ModuleExist[3] = kFalse;
    tables.BuildMappingTables(station, 0);
    EXPECT_EQ(picker.classTexts(), QStringList({"Digital Input", "Analog Input"}));
    EXPECT_EQ(picker.addressText(), "000 [000]");
    // Add works on the fallback selection.
    EXPECT_EQ(scope.add(), Scope::AddResult::Added);
}

TEST(ScopeAdd, SwitchesPollingOnOnlyWhenItIsOffAndStartsItsTimer)
{
    ScopeRig rig;
    // The timer starts only with the first add, at 1000 ms. Monitoring is switched on only when
    // isMonitoring was false, so a second add does not switch it again.
    EXPECT_FALSE(rig.scope->timer().isActive());
    rig.scope->add();
    EXPECT_EQ(rig.polling.switchedOn, 1);
    EXPECT_TRUE(rig.scope->timer().isActive());
    EXPECT_EQ(rig.scope->timerInterval(), 1000);
    rig.scope->add();
    EXPECT_EQ(rig.polling.switchedOn, 1);

    ScopeRig on;
    on.polling.monitoring = true;
    on.scope->add();
    EXPECT_EQ(on.polling.switchedOn, 0);
}

TEST(ScopeSampling, TakesTheValueCellsOfTheTables)
{
    ScopeRig rig;
    ASSERT_TRUE(rig.scope->addChannel(ScopeKind::DO, 33));
    ASSERT_TRUE(rig.scope->addChannel(ScopeKind::AI, 34));
    ASSERT_TRUE(rig.scope->addChannel(ScopeKind::AO, 49));

    // Not polled yet: empty cells are 0.
    rig.tick();
    // Samples carry the rig's clock time.
    EXPECT_EQ(rig.samples(0).newest(), (TrendPoint{rig.now, 0}));
    EXPECT_EQ(rig.samples(1).newest().value, 0);

    LiveValues &live = rig.tables.liveValues();
    live.DoLiveState[33] = kTrue;
    live.AiLiveRaw[34] = 10000;
    live.AoLiveRaw[49] = 5000;
    // Values reach the scope only through the tables: LiveValues change, pollAll refreshes the
    // cells, then a tick samples. With the rig's 4-20 mA code, raw 10000 reads 20 and raw 0 reads
    // 4. With its +-10 V code, raw 5000 reads -10 + 20 * 5000 / 10000 = 0.
    rig.pollAll();
    rig.tick();
    EXPECT_EQ(rig.samples(0).newest().value, 1);
    EXPECT_EQ(rig.samples(1).newest().value, 20);
    EXPECT_EQ(rig.samples(2).newest().value, 0);
    EXPECT_EQ(rig.scope->chart().currentTime(), rig.now);

    live.DoLiveState[33] = kFalse;
    live.AiLiveRaw[34] = 0;
    rig.pollAll();
    rig.tick();
    EXPECT_EQ(rig.samples(0).newest().value, 0);
    EXPECT_EQ(rig.samples(1).newest().value, 4);
    // Each tick adds one sample to each series: three ticks, three samples.
    EXPECT_EQ(rig.samples(0).size(), 3);
}

TEST(ScopeSampling, PauseKeepsTheSamplesComing)
{
    ScopeRig rig;
    rig.scope->add();
    rig.tick();
    // Pausing only flags the chart; the paused ticks still add samples, three in all.
    rig.scope->togglePause();
    EXPECT_TRUE(rig.scope->chart().isPaused());
    rig.tick();
    rig.tick();
    EXPECT_EQ(rig.samples(0).size(), 3);
    rig.scope->togglePause();
    EXPECT_FALSE(rig.scope->chart().isPaused());
}

TEST(ScopeSampling, AChannelWhoseRowVanishedLosesOnlyItsOwnSample)
{
    ScopeRig rig;
    ASSERT_TRUE(rig.scope->addChannel(ScopeKind::DI, 5));
    ASSERT_TRUE(rig.scope->addChannel(ScopeKind::AI, 35));
    ASSERT_TRUE(rig.scope->addChannel(ScopeKind::DO, 40));
    rig.tick();

    // The tables are rebuilt without the DI module: the first channel's row
    // is gone, the later ones still sample.
    rig.station.ConfigReal.ModuleExist[0] = kFalse;
    rig.tables.BuildMappingTables(rig.station, 0);
    rig.tables.liveValues().DoLiveState[40] = kTrue;
    rig.pollAll();
    rig.tick();
    // The DI series keeps its one old sample and gets no new one, and the missing row shows no
    // message.
    EXPECT_EQ(rig.samples(0).size(), 1);
    EXPECT_EQ(rig.samples(1).size(), 2);
    EXPECT_EQ(rig.samples(2).size(), 2);
    EXPECT_EQ(rig.samples(2).newest().value, 1);
    EXPECT_TRUE(rig.prompter.records.isEmpty());
}

TEST(ScopeClear, StopsTheTimerAndEmptiesEverything)
{
    ScopeRig rig;
    rig.scope->add();
    rig.scope->add();
    rig.tick();
    // Clear resets every one of the kSeriesCount series, not only those in use, to colour 0xFF0000
    // with an empty buffer.
    rig.scope->clear();
    EXPECT_FALSE(rig.scope->timer().isActive());
    EXPECT_EQ(rig.scope->channelCount(), 0);
    for (int k = 0; k < TrendChart::kSeriesCount; ++k) {
        EXPECT_EQ(rig.scope->chart().series(k).color, 0xFF0000u) << k;
        EXPECT_TRUE(rig.samples(k).isEmpty()) << k;
    }
    // The next Add starts the timer again.
    rig.scope->add();
    EXPECT_TRUE(rig.scope->timer().isActive());
}

TEST(ScopeGrid, ClicksOnTheHeaderOrPastTheChannelsAreIgnored)
{
    ScopeRig rig;
    rig.scope->add();
    // Row 0 is the header; with one channel, rows 2 and -1 hold none.
    for (const auto &[row, column] : {std::pair{0, 0}, {0, 2}, {0, 4}, {2, 0}, {2, 2}, {-1, 1}}) {
        rig.scope->gridClicked(row, column);
        EXPECT_FALSE(rig.scope->channelInfo().isOpen()) << row << "," << column;
    }
    EXPECT_TRUE(rig.prompter.records.isEmpty());
    EXPECT_TRUE(rig.scope->channels().at(0).visible);
}

TEST(ScopeGrid, RowClicksSelectRecolourAndHide)
{
    ScopeRig rig;
    ASSERT_TRUE(rig.scope->addChannel(ScopeKind::DO, 36));
    ASSERT_TRUE(rig.scope->addChannel(ScopeKind::AO, 50));
    // A grid row holds the kind and address text, then an empty cell, the track and another empty
    // cell.
    EXPECT_EQ(rig.scope->gridRow(2), QStringList({"AO", "050 [032]", "", "1", ""}));

    // Grid rows start at 1, so row 2 is the second channel. The click selects it as kind 3,
    // address 50 and range code 51 (kAiCode + 2, the rig's AO code), and opens ChannelInfo.
    rig.scope->gridClicked(2, Scope::GridAddressColumn);
    EXPECT_EQ(rig.scope->selectedChannel(), (ScopeSelectedChannel{3, 50, ScopeRig::kAiCode + 2}));
    EXPECT_TRUE(rig.scope->channelInfo().isOpen());
    rig.scope->gridClicked(1, Scope::GridIoColumn);
    EXPECT_EQ(rig.scope->selectedChannel(), (ScopeSelectedChannel{1, 36, 0x40}));

    rig.prompter.colors = {0x123456u, std::nullopt};
    const uint32_t second = rig.scope->channels().at(1).color;
    // The colour column opens the colour dialog, and the chosen colour goes to both the channel
    // and its series.
    rig.scope->gridClicked(1, Scope::GridColorColumn);
    EXPECT_EQ(rig.scope->channels().at(0).color, 0x123456u);
    EXPECT_EQ(rig.scope->chart().series(0).color, 0x123456u);
    // Cancel keeps the line's colour.
    QSignalSpy changed(rig.scope.get(), &Scope::channelsChanged);
    rig.scope->gridClicked(2, Scope::GridColorColumn);
    EXPECT_EQ(rig.scope->channels().at(1).color, second);
    EXPECT_EQ(rig.scope->chart().series(1).color, second);
    EXPECT_TRUE(changed.isEmpty());

    // The visible column toggles the channel and its series together.
    rig.scope->gridClicked(1, Scope::GridVisibleColumn);
    EXPECT_FALSE(rig.scope->channels().at(0).visible);
    EXPECT_FALSE(rig.scope->chart().series(0).visible);
    rig.scope->gridClicked(1, Scope::GridVisibleColumn);
    EXPECT_TRUE(rig.scope->chart().series(0).visible);

    const QList<ScopeChannel> before = rig.scope->channels();
    // A click on the track column leaves the track as it was.
    rig.scope->gridClicked(1, Scope::GridTrackColumn);
    EXPECT_EQ(rig.scope->channels().at(0).track, before.at(0).track);
}

TEST(ScopeRange, OpensWithTheCurrentSettings)
{
    ScopeRig rig;
    // Defaults: Y from 0 to 100, a 2-minute span, 10000 samples and a 1000 ms timer.
    const ScopeRangeTexts t = rig.scope->rangeTexts();
    EXPECT_EQ(t.yMax, "100");
    EXPECT_EQ(t.yMin, "0");
    EXPECT_EQ(t.xRangeMinutes, "2");
    EXPECT_EQ(t.bufferSize, "10000");
    EXPECT_EQ(t.timerIntervalMs, "1000");
}

TEST(ScopeRange, SetAppliesTheBoxesInOrder)
{
    ScopeRig rig;
    TrendChart &chart = rig.scope->chart();

    // 400 ms is below the limit and ignored without a word.
    EXPECT_EQ(rig.scope->applyRange({"", "", "", "500", "400"}), "");
    EXPECT_EQ(rig.scope->timerInterval(), 1000);
    EXPECT_FALSE(rig.polling.pollingInterval);
    EXPECT_EQ(chart.bufferSize(), 500);

    EXPECT_EQ(rig.scope->applyRange({"", "", "", "500", "1000"}), "");
    EXPECT_EQ(rig.scope->timerInterval(), 1000);
    // An accepted timer interval also sets the polling interval, to 200 for both 1000 and 1003 ms.
    EXPECT_EQ(rig.polling.pollingInterval, 200);
    EXPECT_EQ(rig.scope->applyRange({"", "", "", "500", "1003"}), "");
    EXPECT_EQ(rig.scope->timerInterval(), 1003);
    EXPECT_EQ(rig.polling.pollingInterval, 200);

    EXPECT_EQ(rig.scope->applyRange({"", "", "30", "500", ""}), "");
    // Minutes are stored as days: 30 / 1440.
    EXPECT_DOUBLE_EQ(chart.xSpanDays(), 30.0 / 1440);
    EXPECT_EQ(rig.scope->rangeTexts().xRangeMinutes, "30");

    // An empty Y-Min leaves the lower scale alone while Y-Max applies.
    EXPECT_EQ(rig.scope->applyRange({"20mA", "", "", "500", ""}), "");
    EXPECT_EQ(chart.yMax(), 20);
    EXPECT_EQ(chart.track(0).yMax, 20);
    EXPECT_EQ(chart.yMin(), 0);
    EXPECT_EQ(rig.scope->applyRange({"", "4", "", "500", ""}), "");
    EXPECT_EQ(chart.track(0).yMin, 4);
    EXPECT_EQ(chart.track(1).yMax, TrendChart::kDigitalMax);
}

TEST(ScopeRange, RefusalsLeaveEverySettingAsItWas)
{
    struct Case {
        ScopeRangeTexts texts;
        const char *why;
    };
    // Each case breaks one rule. Buffer size empty, not positive, not a number or above 100000 is
    // refused, and so is Y-Max not above Y-Min, where an empty box compares with the current 0 or
    // 100. X-Range not positive or not a number is refused, as is a 70000 ms timer. The returned
    // text names the box at fault.
    const Case cases[] = {
        {{"50", "10", "5", "", "1000"}, "Buffer Size"},
        {{"50", "10", "5", "0", "1000"}, "Buffer Size"},
        {{"50", "10", "5", "-20", "1000"}, "Buffer Size"},
        {{"50", "10", "5", "abc", "1000"}, "Buffer Size"},
        {{"50", "10", "5", "100001", "1000"}, "Buffer Size"},
        {{"10", "10", "5", "200", "1000"}, "Y-Max"},
        {{"5", "10", "5", "200", "1000"}, "Y-Max"},
        {{"-1", "", "5", "200", "1000"}, "Y-Max"},
        {{"", "150", "5", "200", "1000"}, "Y-Max"},
        {{"50", "10", "0", "200", "1000"}, "X-Range"},
        {{"50", "10", "-3", "200", "1000"}, "X-Range"},
        {{"50", "10", "x", "200", "1000"}, "X-Range"},
        {{"50", "10", "5", "200", "70000"}, "Timer Interval"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.texts.yMax + "|" + c.texts.yMin + "|" + c.texts.xRangeMinutes + "|" +
                      c.texts.bufferSize + "|" + c.texts.timerIntervalMs)
                         .toStdString());
        // Each case gets a fresh rig, so each refusal is checked against the defaults; no setting
        // may change, not even one whose box was valid.
        ScopeRig rig;
        const TrendChart &chart = rig.scope->chart();
        const QString why = rig.scope->applyRange(c.texts);
        EXPECT_TRUE(why.contains(QString::fromLatin1(c.why))) << why.toStdString();
        EXPECT_EQ(chart.bufferSize(), TrendChart::kDefaultBufferSize);
        EXPECT_EQ(chart.yMax(), 100);
        EXPECT_EQ(chart.yMin(), 0);
        EXPECT_EQ(chart.track(0).yMax, 100);
        EXPECT_EQ(chart.xSpanDays(), TrendChart::kDefaultSpanDays);
        EXPECT_EQ(rig.scope->timerInterval(), 1000);
        EXPECT_FALSE(rig.polling.pollingInterval);
    }
}

TEST(ScopeRange, ASmallerBufferKeepsTheNewestSamples)
{
    ScopeRig rig;
    rig.scope->add();
    for (int i = 0; i < 5; ++i)
        rig.tick();
    // Shrinking the buffer keeps the newest three samples. After one more tick the oldest is 2000
    // ms before the newest.
    EXPECT_EQ(rig.scope->applyRange({"", "", "", "3", ""}), "");
    ASSERT_EQ(rig.samples(0).size(), 3);
    EXPECT_EQ(rig.samples(0).newest().ms, rig.now);
    rig.tick();
    EXPECT_EQ(rig.samples(0).size(), 3);
    EXPECT_EQ(rig.samples(0).at(0).ms, rig.now - 2000);
}

TEST(ScopeInterval, TheMainWindowsIntervalCommandSetsTheScopeTimer)
{
    ScopeRig rig;
    // setTimerInterval accepts 100 ms, below the 400 that applyRange ignored, and only sets the
    // interval; the timer stays stopped.
    rig.scope->setTimerInterval(100);
    EXPECT_EQ(rig.scope->timerInterval(), 100);
    EXPECT_FALSE(rig.scope->timer().isActive());
}

TEST(ChannelInfo, LabelAndButtonsFollowTheKind)
{
    struct Case {
        int16_t kind;
        uint16_t address;
        const char *label;
        bool valueVisible, valueEnabled, setVisible, setEnabled;
    };
    // The labels show kinds 0 to 3 are DI, DO, AI and AO. Only DO's value buttons and AO's Set
    // button are enabled.
    const Case cases[] = {
        {0, 7, "DI Address:7", true, false, false, false},
        {1, 34, "DO Address:34", true, true, false, false},
        {2, 40, "AI Address:40", false, false, true, false},
        {3, 48, "AO Address:48", false, false, true, true},
    };
    for (const Case &c : cases) {
        ondrix::ChannelInfo info;
        // open takes kind, address and range code, plus the text for the value box.
        info.open({c.kind, c.address, 49}, QStringLiteral("ON"));
        SCOPED_TRACE(c.label);
        EXPECT_EQ(info.labelText(), c.label);
        EXPECT_EQ(info.valueButtonsVisible(), c.valueVisible);
        EXPECT_EQ(info.valueButtonsEnabled(), c.valueEnabled);
        EXPECT_EQ(info.setButtonVisible(), c.setVisible);
        EXPECT_EQ(info.setButtonEnabled(), c.setEnabled);
        EXPECT_EQ(info.valueText(), "ON");
    }
}

TEST(ChannelInfo, ButtonsAskForTheWritesOfTheirValue)
{
    using Kind = ScopeOutputWrite::Kind;
    ondrix::ChannelInfo info;
    struct Case {
        const char *box;
        int button;
        uint8_t value;
    };
    // The inverse button writes 255 only for a box reading exactly "OFF"; "ON", an empty box and
    // lowercase "off" all give 0.
    const Case cases[] = {
        {"OFF", ondrix::ChannelInfo::InverseButton, 255}, {"ON", ondrix::ChannelInfo::InverseButton, 0},
        {"", ondrix::ChannelInfo::InverseButton, 0},      {"off", ondrix::ChannelInfo::InverseButton, 0},
        {"ON", ondrix::ChannelInfo::OnButton, 255},       {"OFF", ondrix::ChannelInfo::OffButton, 0},
    };
    for (const Case &c : cases) {
        info.open({1, 34, 0x40}, QString::fromLatin1(c.box));
        const ScopeOutputWrite w = info.pressValueButton(c.button);
        EXPECT_EQ(w.kind, Kind::DigitalOutput) << c.box << c.button;
        EXPECT_EQ(w.address, 34);
        EXPECT_EQ(w.digitalValue, c.value) << c.box << c.button;
    }

    // A DI channel's buttons and an AI channel's "Set" write nothing.
    info.open({0, 3, 0x40}, QStringLiteral("OFF"));
    EXPECT_EQ(info.pressValueButton(ondrix::ChannelInfo::OnButton).kind, Kind::None);
    info.open({2, 40, 49}, QStringLiteral("12.5"));
    EXPECT_EQ(info.pressSet().kind, Kind::None);

    info.open({3, 50, 51}, QStringLiteral("-1.000"));
    // Set reads a leading number from the edited text, so "7.5 V" writes 7.5 with the channel's
    // range code; an overflowing value comes back as an Error write.
    info.editValue(QStringLiteral("7.5 V"));
    ScopeOutputWrite w = info.pressSet();
    EXPECT_EQ(w.kind, Kind::AnalogOutput);
    EXPECT_EQ(w.address, 50);
    EXPECT_EQ(w.analogValue, 7.5f);
    EXPECT_EQ(w.rangeCode, 51);
    info.editValue(QStringLiteral("1e39"));
    w = info.pressSet();
    EXPECT_EQ(w.kind, Kind::Error);
    EXPECT_FALSE(w.error.isEmpty());

    // A value outside the range's span is refused with the range, not
    // clamped to the end of the scale and written.
    const struct {
        int16_t code;
        const char *typed;
        const char *error; // empty: written
    } values[] = {
        {49, "30", "AO Address:50 Range: +4.0 To +20.0 mA"},
        {49, "3.9", "AO Address:50 Range: +4.0 To +20.0 mA"},
        {49, "20.01", "AO Address:50 Range: +4.0 To +20.0 mA"},
        {49, "4", ""},
        {49, "20", ""},
        {51, "-10", ""},
        {51, "-10.5", "AO Address:50 Range: -10.0 To +10.0 V"},
        {64, "0", "AO Address:50 Range: Digital module"}, // a range without limits takes nothing
    };
    // Both ends of a span are accepted (4, 20, -10), and anything past them is refused with the
    // span in the message. Code 64 has no analog span, so every value is refused.
    for (const auto &v : values) {
        info.open({3, 50, v.code}, QString());
        info.editValue(QString::fromLatin1(v.typed));
        w = info.pressSet();
        EXPECT_EQ(w.kind, *v.error ? Kind::Error : Kind::AnalogOutput) << v.code << " " << v.typed;
        EXPECT_EQ(w.error, QString::fromLatin1(v.error)) << v.code << " " << v.typed;
    }
}

TEST(ChannelInfo, SamplingRefreshesTheBoxExceptForAnalogOutputs)
{
    ScopeRig rig;
    ASSERT_TRUE(rig.scope->addChannel(ScopeKind::DO, 33));
    ASSERT_TRUE(rig.scope->addChannel(ScopeKind::AO, 48));
    rig.tables.liveValues().DoLiveState[33] = kTrue;
    rig.tables.liveValues().AoLiveRaw[48] = 10000;
    rig.pollAll();

    // The IO column click opens the DO channel, and later ticks overwrite its box with the polled
    // value.
    rig.scope->gridClicked(1, Scope::GridIoColumn);
    EXPECT_EQ(rig.scope->channelInfo().valueText(), "ON");
    rig.tables.liveValues().DoLiveState[33] = kFalse;
    rig.pollAll();
    rig.tick();
    EXPECT_EQ(rig.scope->channelInfo().valueText(), "OFF");

    rig.scope->gridClicked(2, Scope::GridIoColumn);
    // AO raw 10000 on +-10 V shows "10.000". Once the box is edited, ticks leave it alone, so the
    // typed value survives.
    EXPECT_EQ(rig.scope->channelInfo().valueText(), "10.000");
    rig.scope->channelInfo().editValue(QStringLiteral("3"));
    rig.tick();
    EXPECT_EQ(rig.scope->channelInfo().valueText(), "3");
}

TEST(TrendBuffer, KeepsTheNewestSamplesInTimeOrder)
{
    // Capacity 3 keeps the last three of five appends, oldest first. indexAtOrBefore gives the
    // last index at or before the time, or -1 when none; 45 gives 1 (ms 40). indexAtOrAfter gives
    // the first index at or after it, or size (3) when none; 31 gives 1.
    TrendBuffer buffer(3);
    for (int i = 1; i <= 5; ++i)
        buffer.append({i * 10, double(i)});
    ASSERT_EQ(buffer.size(), 3);
    EXPECT_EQ(buffer.at(0), (TrendPoint{30, 3}));
    EXPECT_EQ(buffer.newest(), (TrendPoint{50, 5}));
    EXPECT_EQ(buffer.indexAtOrBefore(45), 1);
    EXPECT_EQ(buffer.indexAtOrBefore(29), -1);
    EXPECT_EQ(buffer.indexAtOrAfter(31), 1);
    EXPECT_EQ(buffer.indexAtOrAfter(51), 3);

    // Shrinking drops the oldest, leaving 40 and 50. Growing keeps them, so three more appends
    // fill four: 50, 60, 70, 80.
    buffer.setCapacity(2);
    ASSERT_EQ(buffer.size(), 2);
    EXPECT_EQ(buffer.at(0).ms, 40);
    buffer.setCapacity(4);
    buffer.append({60, 6});
    buffer.append({70, 7});
    buffer.append({80, 8});
    ASSERT_EQ(buffer.size(), 4);
    EXPECT_EQ(buffer.at(0).ms, 50);
    EXPECT_EQ(buffer.newest().ms, 80);
    buffer.clear();
    EXPECT_TRUE(buffer.isEmpty());
    EXPECT_EQ(buffer.indexAtOrBefore(100), -1);
}

TEST(TrendChart, ReadOutGivesEachVisibleSeriesItsValueAtTheTime)
{
    TrendChart chart;
    chart.setSeriesName(0, "AI 000 [000]");
    chart.setSeriesName(1, "DO 032 [020]");
    chart.setSeriesName(2, "AI 001 [001]");
    chart.addPoint(0, 1000, 1.5);
    chart.addPoint(0, 2000, 2.5);
    chart.addPoint(1, 2000, 1);
    chart.addPoint(2, 1000, 9);
    chart.setSeriesVisible(2, false);
    // The read-out lists each visible series' latest sample at or before the time and leaves out
    // series with none yet. So 999 gives nothing, 1999 only series 0 at 1.5, and hidden series 2
    // never appears.
    const auto at = [&chart](qint64 ms) {
        QStringList out;
        for (const auto &r : chart.readOut(ms))
            out << r.name + "=" + QString::number(r.value);
        return out;
    };
    EXPECT_EQ(at(999), QStringList());
    EXPECT_EQ(at(1999), QStringList({"AI 000 [000]=1.5"}));
    EXPECT_EQ(at(5000), QStringList({"AI 000 [000]=2.5", "DO 032 [020]=1"}));
    EXPECT_EQ(chart.firstTime(), 1000);
}

TEST(TrendExport, HoldsExactlyTheSamplesOfTheBuffers)
{
    ScopeRig rig;
    ASSERT_TRUE(rig.scope->addChannel(ScopeKind::AI, 32));
    ASSERT_TRUE(rig.scope->addChannel(ScopeKind::DO, 32));
    ASSERT_TRUE(rig.scope->addChannel(ScopeKind::AO, 48));
    // The first tick comes 1 s after the rig's start time.
    const qint64 start = rig.now + 1000;
    for (int i = 0; i < 20; ++i) {
        rig.tables.liveValues().AiLiveRaw[32] = int16_t(i * 500);
        rig.tables.liveValues().DoLiveState[32] = i % 3 == 0 ? kTrue : kFalse;
        rig.tables.liveValues().AoLiveRaw[48] = int16_t(-i * 100);
        rig.pollAll();
        rig.tick();
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("trend.csv"));
    ASSERT_EQ(writeTrendCsv(path, rig.scope->chart(), rig.scope->channels()), std::nullopt);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    // One header, one row per tick, and an empty piece after the final CRLF.
    ASSERT_EQ(lines.size(), 22); // header, 20 rows, empty after the last line end
    EXPECT_EQ(lines.at(0), "Time,AI 032 [020],DO 032 [020],AO 048 [030]");
    EXPECT_EQ(lines.at(21), "");
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        const QStringList cells = lines.at(i + 1).split(QLatin1Char(','));
        ASSERT_EQ(cells.size(), 4);
        // Times are ISO 8601 with milliseconds.
        const QDateTime when = QDateTime::fromString(cells.at(0), Qt::ISODateWithMs);
        ASSERT_TRUE(when.isValid()) << cells.at(0).toStdString();
        EXPECT_EQ(when.toMSecsSinceEpoch(), start + i * 1000);
        EXPECT_TRUE(cells.at(0).contains(QLatin1Char('.')));
        // AI on 4-20 mA reads 4 + 16 * raw / 10000, AO on +-10 V reads -10 + 20 * raw / 10000, and
        // DO reads 1 or 0.
        EXPECT_NEAR(cells.at(1).toDouble(), 4 + 16.0 * i * 500 / 10000, 1e-9);
        EXPECT_EQ(cells.at(2), i % 3 == 0 ? "1" : "0");
        EXPECT_NEAR(cells.at(3).toDouble(), -10 + 20.0 * (-i * 100) / 10000, 1e-9);
    }
}

TEST(TrendExport, AMissingSampleLeavesItsCellEmptyAndAFailedWriteSaysWhy)
{
    ScopeRig rig;
    ASSERT_TRUE(rig.scope->addChannel(ScopeKind::DI, 1));
    ASSERT_TRUE(rig.scope->addChannel(ScopeKind::AI, 33));
    rig.pollAll();
    rig.tick();
    rig.station.ConfigReal.ModuleExist[0] = kFalse;
    rig.tables.BuildMappingTables(rig.station, 0);
    rig.pollAll();
    rig.tick();
    // Rows cover every sample time. The DI channel lost its row after the first tick, so its cell
    // in the second row is empty while AI still reads 4 (raw 0).
    const QStringList lines = trendCsvText(rig.scope->chart(), rig.scope->channels()).split("\r\n");
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines.at(1).endsWith(",0,4"));
    EXPECT_TRUE(lines.at(2).endsWith(",,4"));

    QTemporaryDir dir;
    const auto failure = writeTrendCsv(dir.filePath(QStringLiteral("missing/folder/trend.csv")),
                                       rig.scope->chart(), rig.scope->channels());
    ASSERT_TRUE(failure);
    // The failure message names the file it could not write.
    EXPECT_TRUE(failure->contains("trend.csv"));
}

} // namespace
} // namespace ondrix
