/*
 * Runs the trend scope. A QTimer calls tick, which reads each channel's Value cell from the
 * mapping tables, turns it into a number and adds it to the chart at the clock's time, then
 * refreshes the Channel Information value. Channel k in m_channels drives chart series k: add
 * configures series k at the current count before appending, and clear empties the channels
 * together with the chart data. Adding a channel also starts the timer and switches monitoring on
 * if either is off, since the cells are written by the polling cycle. Picks come from the
 * ChannelPicker, dialogs go through the Prompter, and applyRange also retunes the polling
 * interval.
 */
#include "scope/scope.h"

#include "model/number_text.h"
#include "monitor/channel_address.h"
#include "monitor/mapping_tables.h"

#include <QDateTime>

#include <cmath>

namespace ondrix
{

namespace
{

// Series colour after "Clear": pure red (255 in the original platform's
// 0x00BBGGRR numbering).
constexpr uint32_t kClearedSeriesColor = 0xFF0000;

} // namespace

// The picker reads the same tables. The clock defaults to wall-clock milliseconds, and the timer
// is not started until a channel is added.
Scope::Scope(const MappingTables &tables, ScopePolling &polling, Prompter &prompter, QObject *parent)
    : QObject(parent), m_tables(tables), m_polling(polling), m_prompter(prompter), m_picker(tables),
      m_clock([] { return QDateTime::currentMSecsSinceEpoch(); })
{
    m_timer.setInterval(kDefaultTimerIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &Scope::tick);
}

void Scope::setTimerInterval(int ms)
{
    // Zero and negative intervals are ignored and the current interval is kept.
    if (ms > 0)
        m_timer.setInterval(ms);
}

void Scope::open()
{
    // Only the picker and the channel list are reset; the timer and the chart's data are left as
    // they are.
    m_picker.reload();
    m_channels.clear();
    emit channelsChanged();
}

Scope::AddResult Scope::add()
{
    // The limit is checked first, so a full scope reports Full even when the picks are incomplete.
    if (channelCount() >= kMaxScopeChannels) {
        m_prompter.message(QStringLiteral("Message"), QStringLiteral("full"), PromptIcon::None);
        return AddResult::Full;
    }
    const QString addressText = m_picker.addressText();
    const QString trackText = m_picker.trackText();
    const std::optional<ScopeKind> kind = m_picker.kind();
    const std::optional<int> address = addressFromText(addressText);
    // An incomplete pick or an address text that does not parse returns Nothing without any
    // message.
    if (addressText.isEmpty() || trackText.isEmpty() || !kind || !address)
        return AddResult::Nothing;
    const QString ioClass = kindAbbreviation(*kind);
    // A duplicate means the same class abbreviation and address, whatever its colour or track.
    // stepOn is not reached, so the picks stay where they were.
    for (const ScopeChannel &existing : std::as_const(m_channels)) {
        if (existing.ioClass == ioClass && existing.address == *address) {
            m_prompter.message(QStringLiteral("Message"),
                               QStringLiteral("%1 %2 is already in the Scope.").arg(ioClass, addressText),
                               PromptIcon::Exclamation);
            return AddResult::AlreadyThere;
        }
    }

    if (!m_polling.isMonitoring())
        m_polling.switchMonitoringOn();
    if (!m_timer.isActive())
        m_timer.start();

    ScopeChannel channel;
    channel.ioClass = ioClass;
    channel.address = uint16_t(*address);
    channel.color = m_picker.lineColor();
    channel.visible = true;
    channel.track = trackText.toInt();
    // k is read before the append, so it is the new channel's index; the third channel, for
    // example, gets series 2.
    const int k = channelCount();
    m_channels.append(channel);

    m_chart.setSeriesName(k, seriesName(channel.ioClass, channel.address));
    // Chart tracks count from 0, so track "1" becomes 0 and digital tracks 2 to 4 become 1 to 3,
    // the latter using drawing (1, 2) instead of (0, 0).
    m_chart.setSeriesTrack(k, channel.track - 1);
    if (channel.track > 1)
        m_chart.setSeriesDrawing(k, 1, 2);
    else
        m_chart.setSeriesDrawing(k, 0, 0);
    m_chart.setSeriesColor(k, channel.color);
    m_chart.setSeriesVisible(k, true);
    emit channelsChanged();

    // The picks move on only after a successful add, so the next "Add" offers the next address.
    m_picker.stepOn();
    return AddResult::Added;
}

bool Scope::addChannel(ScopeKind kind, int address)
{
    // The class is found by its caption. Choosing it only when it differs from the current class
    // avoids resetting the address, track and colour.
    const int classIndex = int(m_picker.classTexts().indexOf(kindCaption(kind)));
    if (classIndex < 0)
        return false;
    if (classIndex != m_picker.classIndex())
        m_picker.chooseClass(classIndex);
    const int addressIndex = int(m_picker.addressTexts().indexOf(addressText(address)));
    if (addressIndex < 0)
        return false;
    // The track index is kept across the address change; if the class was just changed above, that
    // index is already 0.
    if (addressIndex != m_picker.addressIndex()) {
        const int track = m_picker.trackIndex();
        m_picker.chooseAddress(addressIndex);
        m_picker.chooseTrack(track);
    }
    return add() == AddResult::Added;
}

void Scope::clear()
{
    // Only the scope timer stops; monitoring stays switched on.
    m_timer.stop();
    m_channels.clear();
    // Every one of the chart's series is recoloured, not only those that had channels.
    for (int k = 0; k < TrendChart::kSeriesCount; ++k)
        m_chart.setSeriesColor(k, kClearedSeriesColor);
    m_chart.clearData();
    emit channelsChanged();
}

void Scope::togglePause()
{
    m_chart.setPaused(!m_chart.isPaused());
}

void Scope::chooseLineColor()
{
    if (const std::optional<uint32_t> color = askColor(m_picker.lineColor()))
        m_picker.setLineColor(*color);
}

std::optional<uint32_t> Scope::askColor(uint32_t initial)
{
    return m_prompter.chooseColor(initial);
}

QString Scope::valueCell(ScopeKind kind, int address) const
{
    const TableData &table = m_tables.table(kindTable(kind));
    const int row = table.findRow(addressText(address));
    // A row that is no longer in the table gives an empty string.
    return row < 0 ? QString() : table.cell(row, ValueColumn);
}

void Scope::tick()
{
    // One timestamp is shared by every sample of this tick, so the points of all series line up.
    const qint64 now = m_clock();
    for (int k = 0; k < channelCount(); ++k) {
        const ScopeChannel &channel = m_channels.at(k);
        const std::optional<ScopeKind> kind = kindFromAbbreviation(channel.ioClass);
        // A channel whose class abbreviation names no kind gets no point this tick.
        if (!kind)
            continue;
        const TableData &table = m_tables.table(kindTable(*kind));
        // A row that vanished when the tables were rebuilt costs this
        // channel its sample, not the others theirs.
        const int row = table.findRow(addressText(channel.address));
        if (row < 0)
            continue;
        const QString cell = table.cell(row, ValueColumn);
        double sample = 0;
        if (isDigital(*kind)) {
            // Only a cell reading exactly "ON" counts as 1; any other text counts as 0.
            sample = cell == QLatin1String("ON") ? 1 : 0;
        } else {
            sample = readLeadingNumber(cell);
            // A non-finite reading is plotted as 0.
            if (!std::isfinite(sample))
                sample = 0;
        }
        m_chart.addPoint(k, now, sample);
    }
    // The chart's time moves on even when there are no channels.
    m_chart.setCurrentTime(now);
    if (m_channelInfo.isOpen()) {
        const ScopeSelectedChannel &c = m_channelInfo.channel();
        const TableData &table = m_tables.table(kindTable(ScopeKind(c.kind)));
        const int row = table.findRow(addressText(c.address));
        // sampleValue itself ignores an AO channel and an unchanged cell, so a typed AO value
        // survives the tick.
        if (row >= 0)
            m_channelInfo.sampleValue(table.cell(row, ValueColumn));
    }
    emit ticked();
}

QStringList Scope::gridHeaders()
{
    return {QStringLiteral("I/O"), QStringLiteral("Address"), QStringLiteral("Color"),
            QStringLiteral("Track"), QStringLiteral("Visible")};
}

QStringList Scope::gridRow(int row) const
{
    // Grid row 1 maps to channels[0].
    if (row < 1 || row > channelCount())
        return {};
    const ScopeChannel &c = m_channels.at(row - 1);
    return {c.ioClass, addressText(c.address), QString(), QString::number(c.track), QString()};
}

void Scope::gridClicked(int row, int column)
{
    // The header row and rows past the channels name no series.
    if (row < 1 || row > channelCount())
        return;
    const int k = row - 1;
    ScopeChannel &channel = m_channels[k];
    switch (column) {
    case GridIoColumn:
    case GridAddressColumn: {
        const std::optional<ScopeKind> kind = kindFromAbbreviation(channel.ioClass);
        if (!kind)
            return;
        const TableData &table = m_tables.table(kindTable(*kind));
        const int mappingRow = table.findRow(addressText(channel.address));
        if (mappingRow < 0) {
            m_prompter.message(QStringLiteral("Error"),
                               QStringLiteral("%1 %2 is no longer in the mapping tables.")
                                   .arg(channel.ioClass, addressText(channel.address)),
                               PromptIcon::Critical);
            return;
        }
        // The selection is rebuilt on each click; the range code comes from the Comment cell and
        // falls back to 0 when that cell gives none.
        m_selected.kind = int16_t(*kind);
        m_selected.address = channel.address;
        m_selected.rangeCode = rangeCodeFromComment(table.cell(mappingRow, CommentColumn)).value_or(0);
        m_channelInfo.open(m_selected, table.cell(mappingRow, ValueColumn));
        emit channelInfoRequested();
        return;
    }
    case GridColorColumn: {
        // A cancelled dialog keeps the line's colour. The dialog lets events
        // run: a Clear may have emptied the list meanwhile.
        const std::optional<uint32_t> color = askColor(channel.color);
        if (!color || k >= channelCount())
            return;
        m_channels[k].color = *color;
        m_chart.setSeriesColor(k, *color);
        emit channelsChanged();
        return;
    }
    case GridVisibleColumn:
        // Each click flips visibility; the series keeps its data while hidden.
        channel.visible = !channel.visible;
        m_chart.setSeriesVisible(k, channel.visible);
        emit channelsChanged();
        return;
    default:
        return;
    }
}

ScopeRangeTexts Scope::rangeTexts() const
{
    return scopeRangeTexts(m_chart, m_timer.interval());
}

QString Scope::applyRange(const ScopeRangeTexts &texts)
{
    // readScopeRange gets the chart's current limits. If it yields no change, its refusal text is
    // returned and nothing is applied.
    const ScopeRangeReading reading = readScopeRange(texts, m_chart.yMax(), m_chart.yMin());
    if (!reading.change)
        return reading.refusal;
    const ScopeRangeChange &c = *reading.change;
    // The buffer size is applied whenever a change exists; the other fields are applied only when
    // present.
    m_chart.setBufferSize(c.bufferSize);
    if (c.yMax) {
        m_chart.setYMax(*c.yMax);
        // Only track 0's limits follow the chart-wide limits.
        m_chart.setTrackYMax(0, *c.yMax);
    }
    if (c.yMin) {
        m_chart.setYMin(*c.yMin);
        m_chart.setTrackYMin(0, *c.yMin);
    }
    if (c.timerIntervalMs) {
        m_timer.setInterval(*c.timerIntervalMs);
        // Polling runs at a fifth of the scope interval with integer division, so 1000 ms gives
        // 200 ms and 7 ms gives 1 ms.
        m_polling.setPollingInterval(*c.timerIntervalMs / 5);
    }
    if (c.xSpanDays)
        m_chart.setXSpanDays(*c.xSpanDays);
    return QString();
}

} // namespace ondrix
