#pragma once

#include "model/prompter.h"
#include "scope/channel_info.h"
#include "scope/channel_picker.h"
#include "scope/scope_channel.h"
#include "scope/scope_polling.h"
#include "scope/scope_range.h"
#include "scope/trend_chart.h"

#include <QList>
#include <QObject>
#include <QTimer>

#include <functional>

namespace ondrix
{

class MappingTables;

// The trend window without its widgets: the channel list, the selectors,
// the chart's data, the sampling timer and its coupling with the polling
// timer, and the two small windows' logic. Values come from the "Value"
// cells that the polling cycle writes into the mapping tables; the window
// itself never talks to the controller.
class Scope : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDefaultTimerIntervalMs = 1000;
    // Columns of the channel grid.
    enum GridColumn {
        GridIoColumn = 0,
        GridAddressColumn,
        GridColorColumn,
        GridTrackColumn,
        GridVisibleColumn
    };
    enum class AddResult { Added, Full, AlreadyThere, Nothing };

    Scope(const MappingTables &tables, ScopePolling &polling, Prompter &prompter, QObject *parent = nullptr);

    // Clock of the samples, ms since the epoch; the workstation's unless a
    // test gives its own.
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

    TrendChart &chart() { return m_chart; }
    const TrendChart &chart() const { return m_chart; }
    ChannelPicker &picker() { return m_picker; }
    ChannelInfo &channelInfo() { return m_channelInfo; }
    const QList<ScopeChannel> &channels() const { return m_channels; }
    int channelCount() const { return int(m_channels.size()); }
    const ScopeSelectedChannel &selectedChannel() const { return m_selected; }

    QTimer &timer() { return m_timer; }
    int timerInterval() const { return m_timer.interval(); }
    // The main window's interval command gives the scope its new tick.
    void setTimerInterval(int ms);

    // The window opens: classes with rows, first class selected, no channels.
    void open();
    // "Add": the picked class, address, colour and track become the next
    // channel. "full" when 50 exist; a channel already in the Scope is
    // refused with a message and the selection stays.
    AddResult add();
    // Picks the class and address, then "Add" with the track the selectors
    // offer; false when the tables have no such channel.
    bool addChannel(ScopeKind kind, int address);
    // "Clear": timer off, channels gone, series red, data cleared.
    void clear();
    // "Pause" / "Continue".
    void togglePause();
    // cmdColor: the colour dialog sets the next channel's line colour; a
    // cancelled dialog keeps it.
    void chooseLineColor();

    // One tick of the scope timer: samples every channel.
    void tick();

    static QStringList gridHeaders();
    // Cell texts of a channel row (1 to count); the colour and visible cells
    // carry no text.
    QStringList gridRow(int row) const;
    // A click on a cell of the grid (row 0 is the header).
    void gridClicked(int row, int column);

    ScopeRangeTexts rangeTexts() const;
    // "Set" of "Change Scope Range"; the reason of a refusal, or empty when
    // the boxes were applied.
    QString applyRange(const ScopeRangeTexts &texts);

signals:
    // The channel list changed: the grid is written again.
    void channelsChanged();
    // The Channel Information window shows the selected channel.
    void channelInfoRequested();
    void ticked();

private:
    QString valueCell(ScopeKind kind, int address) const;
    std::optional<uint32_t> askColor(uint32_t initial);

    const MappingTables &m_tables;
    ScopePolling &m_polling;
    Prompter &m_prompter;
    TrendChart m_chart;
    ChannelPicker m_picker;
    ChannelInfo m_channelInfo;
    QList<ScopeChannel> m_channels;
    ScopeSelectedChannel m_selected;
    QTimer m_timer;
    std::function<qint64()> m_clock;
};

} // namespace ondrix
