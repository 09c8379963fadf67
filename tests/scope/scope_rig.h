#pragma once

#include "monitor/mapping_tables.h"
#include "monitor/station_builder.h"
#include "scope/scope.h"
#include "support/scripted_prompter.h"

#include <memory>

namespace ondrix::test
{

// Records what the scope asks of the polling timer.
class FakePolling : public ScopePolling
{
public:
    bool monitoring = false;
    int switchedOn = 0;
    std::optional<int> pollingInterval;

    bool isMonitoring() const override { return monitoring; }
    void switchMonitoringOn() override
    {
        ++switchedOn;
        monitoring = true;
    }
    void setPollingInterval(int ms) override { pollingInterval = ms; }
};

// A station with 32 DI (slot 0, addresses 0..31), 32 DO (slot 1, 32..63),
// 16 AI on 4-20 mA (slot 2, 32..47) and 8 AO on +-10 V (slot 3, 48..55),
// its mapping tables, and a scope on a clock the test moves.
class ScopeRig
{
public:
    static constexpr int16_t kAiCode = 49; // 4-20 mA: raw 0 is 4, 10000 is 20
    static constexpr int16_t kAoCode = 51; // +-10 V

    explicit ScopeRig(bool withDigital = true)
    {
        if (withDigital) {
            insertModule(station, 0, "Q-5120", ChannelClass::DI, 32);
            insertModule(station, 1, "Q-5121", ChannelClass::DO, 32);
        }
        insertModule(station, 2, "Q-5330A2", ChannelClass::AI, 16);
        insertModule(station, 3, "Q-5420A", ChannelClass::AO, 8);
        setRangeCodes(station, 2, kAiCode);
        setRangeCodes(station, 3, kAoCode);
        tables.BuildMappingTables(station, 0);
        scope = std::make_unique<Scope>(tables, polling, prompter);
        scope->setClock([this] { return now; });
        // The same colour sequence every run.
        scope->picker().setRandomSource([this] { return (++draws % 7) / 7.0; });
        scope->open();
    }

    // The polling cycle's visit of a table.
    void poll(MonitorTable table) { tables.refreshMappingTable(table, station, tables.liveValues()); }
    void pollAll()
    {
        for (const MonitorTable t : kMappingTables)
            poll(t);
    }
    // One scope tick, 1 s after the last.
    void tick()
    {
        now += 1000;
        scope->tick();
    }
    const TrendBuffer &samples(int series) const { return scope->chart().series(series).buffer; }

    Station station;
    MappingTables tables;
    FakePolling polling;
    ScriptedPrompter prompter;
    std::unique_ptr<Scope> scope;
    qint64 now = 1700000000000;
    int draws = 0;
};

} // namespace ondrix::test
