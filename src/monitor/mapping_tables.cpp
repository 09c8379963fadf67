/*
 * Holds one TableData per monitoring table, lays out its rows from a station's ConfigReal, and
 * later rewrites their cells from live values and status fields. BuildMappingTables clears
 * everything and adds the MCU summary row, one IOM summary row per slot and a row per channel of
 * each present module. The refresh methods find those rows by slot or address text and write only
 * value or status cells, so they act only after a build. Refreshes emit cellsChanged and tell
 * m_freshness the table was shown; readEnded passes each poll read's outcome to m_freshness, which
 * reports when a table turns stale.
 */
#include "monitor/mapping_tables.h"

#include "model/conversions.h"
#include "monitor/channel_address.h"
#include "monitor/live_cell_texts.h"

#include <algorithm>

namespace ondrix
{

namespace
{

// Channels a table can hold per slot: what the live-value arrays and the
// per-channel configuration arrays have room for. A larger count read from
// a damaged file must not index past them.
int channelCapacity(MonitorTable table)
{
    return table == MonitorTable::DIMapping || table == MonitorTable::DOMapping ? 32 : kUsedChannels;
}

// Channel counts come per slot from ConfigReal's arrays; summaries have none.
int16_t channelCount(MonitorTable table, const NodeConfig &real, int slot)
{
    switch (table) {
    case MonitorTable::DIMapping:
        return real.DIChannel[slot];
    case MonitorTable::DOMapping:
        return real.DOChannel[slot];
    case MonitorTable::AIMapping:
        return real.AIChannel[slot];
    case MonitorTable::AOMapping:
        return real.AOChannel[slot];
    case MonitorTable::PIMapping:
        return real.PIChannel[slot];
    case MonitorTable::POMapping:
        return real.POChannel[slot];
    default:
        return 0;
    }
}

QString slotText(int slot)
{
    // Two-digit slot number, "03" for slot 3, which is the key the IOM summary finds a slot's row
    // by.
    return QStringLiteral("%1").arg(slot, 2, 10, QLatin1Char('0'));
}

// The polling cycle's tables come in the order of the monitoring tables.
static_assert(int(LiveTable::DI) == int(MonitorTable::DIMapping));
// monitorTable() converts by plain cast, and these checks hold the values it relies on.
static_assert(int(LiveTable::PO) == int(MonitorTable::POMapping));
static_assert(int(LiveTable::IomSummary) == int(MonitorTable::IOMSummary));
static_assert(int(LiveTable::McuSummary) == int(MonitorTable::MCUSummary));
static_assert(kLiveReadCount == int(kMappingTables.size()));

} // namespace

MappingTables::MappingTables(QObject *parent) : QObject(parent)
{
    // Every table starts with its headings, so empty lists still show their columns.
    for (MonitorTable which : kMonitorTables)
        mutableTable(which) = TableData(tableHeaders(which));
}

const TableData &MappingTables::table(MonitorTable which) const
{
    return m_tables[std::size_t(which)];
}

TableData &MappingTables::mutableTable(MonitorTable which)
{
    return m_tables[std::size_t(which)];
}

void MappingTables::BuildMappingTables(const Station &station, int16_t node)
{
    for (TableData &t : m_tables)
        t.clear();
    // Live values and freshness are reset, so nothing read for the old layout is shown against the
    // new rows.
    m_live = LiveValues{};
    m_freshness.reset();

    // Only node 0 gets rows; for any other node every table stays empty and rebuilt still fires,
    // so the view empties its lists.
    if (node == 0) {
        const NodeConfig &real = station.ConfigReal;
        // With an MCUVersion of 0 no MCU row is made, and refreshMcuSummary then writes nothing.
        if (real.MCUVersion != 0) {
            // One empty cell per heading; the status cells stay empty until refreshMcuSummary.
            QStringList cells(tableHeaders(MonitorTable::MCUSummary).size());
            cells[McuModuleNameColumn] = QStringLiteral("QCU-XTCP");
            cells[McuFwVersionColumn] = controllerVersionText(real.MCUVersion);
            cells[McuFwLibVersionColumn] = controllerVersionText(real.MCULibVersion);
            mutableTable(MonitorTable::MCUSummary).addRow(cells);
        }
        for (int slot = 0; slot < kUsedSlots; ++slot) {
            TableData &iom = mutableTable(MonitorTable::IOMSummary);
            // Each slot gets a row, present or not, so an absent slot shows only its number.
            const int row = iom.addRow({slotText(slot)});
            if (real.ModuleExist[slot] != kTrue)
                continue;
            iom.setCell(row, IomModuleNameColumn, real.Module[slot]);
            iom.setCell(row, IomFwVersionColumn, firmwareVersionText(real.Version[slot]));
            // Rows are added slot by slot, so each mapping table runs in slot order, then channel
            // order.
            for (MonitorTable mapping : kMappingTables)
                addChannelRows(mapping, real, slot, channelCount(mapping, real, slot));
        }
    }
    emit rebuilt();
}

void MappingTables::addChannelRows(MonitorTable table, const NodeConfig &real, int slot, int16_t count)
{
    // A negative count gives no rows, and a count over capacity is cut to it: 40 in a DI table
    // gives 32.
    const int channels = std::clamp<int>(count, 0, channelCapacity(table));
    TableData &data = mutableTable(table);
    for (int c = 0; c < channels; ++c) {
        // RangeCode holds kChannelEntries codes per slot; channels past that get code 0.
        const int16_t code = c < kChannelEntries ? real.RangeCode[slot][c] : int16_t(0);
        // The Value cell starts empty and is filled by a refresh; slot and channel are written as
        // plain decimals, which refreshMappingTable parses back.
        data.addRow({addressText(channelAddress(table, slot, c)), real.Module[slot], QString::number(slot),
                     QString::number(c), QString(), mappingComment(table, code)});
    }
}

int MappingTables::findChannelRow(MonitorTable table, int address) const
{
    if (!isMappingTable(table))
        return -1;
    // The address must become exactly the text addChannelRows wrote, since rows are matched by it.
    return this->table(table).findRow(addressText(address));
}

QString MappingTables::valueText(MonitorTable table, int slot, int channel, int16_t rangeCode,
                                 const NodeConfig &real, const LiveValues &live) const
{
    // liveIndex checks nothing about range, so callers bound slot and channel first.
    const auto index = std::size_t(liveIndex(table, slot, channel));
    switch (table) {
    case MonitorTable::DIMapping:
        return digitalValueText(live.DiLiveState[index]);
    case MonitorTable::DOMapping:
        return digitalValueText(live.DoLiveState[index]);
    case MonitorTable::AIMapping:
        // Only AI uses the per-channel user-defined range; AO passes 0 for both ends.
        return ConverBitDec2Value(live.AiLiveRaw[index], rangeCode, real.UserDefLRange[slot][channel],
                                  real.UserDefHRange[slot][channel]);
    case MonitorTable::AOMapping:
        return ConverBitDec2Value(live.AoLiveRaw[index], rangeCode, 0, 0);
    case MonitorTable::PIMapping:
        return pulseInputValueText(live.PiLiveValue[index]);
    case MonitorTable::POMapping:
        return pulseOutputValueText(live.PoLiveValue[index]);
    default:
        return QString();
    }
}

std::optional<QString> MappingTables::refreshChannel(MonitorTable table, int slot, int channel,
                                                     const Station &station, const LiveValues &live)
{
    if (!isMappingTable(table))
        return QStringLiteral("%1 is not a mapping table").arg(tableObjectName(table));
    // Bounds are checked before any address is made, so the message names the request instead of a
    // missing row.
    if (slot < 0 || slot >= kUsedSlots || channel < 0 || channel >= channelCapacity(table))
        return QStringLiteral("Slot %1 channel %2 is not in %3")
            .arg(slot)
            .arg(channel)
            .arg(tabCaption(int(table)));

    const QString address = addressText(channelAddress(table, slot, channel));
    const int row = this->table(table).findRow(address);
    // No row means the module was absent, or had fewer channels, at the last build.
    if (row < 0)
        return QStringLiteral("No row %1 in %2").arg(address, tabCaption(int(table)));
    return refreshRow(table, row, slot, channel, station, live);
}

std::optional<QString> MappingTables::refreshRow(MonitorTable table, int row, int slot, int channel,
                                                 const Station &station, const LiveValues &live)
{
    TableData &data = mutableTable(table);
    int16_t rangeCode = 0;
    // The range code is read back from the row's Comment cell rather than from ConfigReal, so the
    // value is converted with the code the row displays; other tables leave it at 0.
    if (table == MonitorTable::AIMapping || table == MonitorTable::AOMapping) {
        const QString comment = data.cell(row, CommentColumn);
        const std::optional<int16_t> code = rangeCodeFromComment(comment);
        if (!code)
            return QStringLiteral("No range code in the comment \"%1\" of row %2")
                .arg(comment, data.cell(row, AddressColumn));
        rangeCode = *code;
    }
    data.setCell(row, ValueColumn, valueText(table, slot, channel, rangeCode, station.ConfigReal, live));
    return std::nullopt;
}

std::optional<QString> MappingTables::refreshMappingTable(MonitorTable table, const Station &station,
                                                          const LiveValues &live)
{
    // cellsChanged still fires for the table before the failure is returned.
    if (!isMappingTable(table)) {
        emit cellsChanged(table);
        return QStringLiteral("%1 is not a mapping table").arg(tableObjectName(table));
    }
    // The rows the last rebuild made, not the counts ConfigReal has now: a
    // slot whose Upload failed (its counts known, its module not present) or
    // a count changed since then names rows the table does not hold.
    const TableData &data = this->table(table);
    std::optional<QString> failure;
    // The loop stops at the first failure: earlier rows hold new values, later ones keep their old
    // values, and cellsChanged fires either way.
    for (int row = 0; row < data.rowCount() && !failure; ++row) {
        bool slotRead = false;
        bool channelRead = false;
        // Slot and channel are parsed from the row's own cells, which addChannelRows wrote.
        const int slot = data.cell(row, SlotColumn).toInt(&slotRead);
        const int channel = data.cell(row, ChannelColumn).toInt(&channelRead);
        if (!slotRead || !channelRead || slot < 0 || slot >= kUsedSlots || channel < 0 ||
            channel >= channelCapacity(table))
            failure = QStringLiteral("Row %1 of %2 names no channel")
                          .arg(data.cell(row, AddressColumn), tabCaption(int(table)));
        else
            failure = refreshRow(table, row, slot, channel, station, live);
    }
    emit cellsChanged(table);
    return failure;
}

MonitorTable MappingTables::monitorTable(LiveTable table)
{
    return MonitorTable(int(table));
}

bool MappingTables::hasRows(LiveTable table) const
{
    return !this->table(monitorTable(table)).isEmpty();
}

std::optional<QString> MappingTables::refreshLiveTable(LiveTable table, const Station &station)
{
    // Refreshes from m_live, the values this object holds, which a rebuild resets.
    std::optional<QString> failure = refreshMappingTable(monitorTable(table), station, m_live);
    // The table counts as shown even when a row failed.
    noteShown(monitorTable(table));
    return failure;
}

void MappingTables::readEnded(LiveTable table, PollReadOutcome outcome)
{
    noteReadEnded(table, outcome, QDateTime::currentDateTime());
}

void MappingTables::noteReadEnded(LiveTable table, PollReadOutcome outcome, const QDateTime &at)
{
    const MonitorTable which = monitorTable(table);
    const bool wentStale = m_freshness.readEnded(which, outcome, at);
    // A refused or unanswered read signals every time, so the view re-reads the stale text.
    // liveReadFailed fires only when m_freshness reports that the table has just gone stale.
    if (outcome == PollReadOutcome::Refused || outcome == PollReadOutcome::Unanswered)
        emit freshnessChanged(which);
    if (wentStale)
        emit liveReadFailed(m_freshness.failureStatusText(which));
}

void MappingTables::noteShown(MonitorTable table)
{
    // Emits only when m_freshness reports a change from showing this table.
    if (m_freshness.shown(table))
        emit freshnessChanged(table);
}

std::optional<QString> MappingTables::refreshIomSummary(const Station &station)
{
    const NodeConfig &real = station.ConfigReal;
    TableData &iom = mutableTable(MonitorTable::IOMSummary);
    std::optional<QString> failure;
    for (int slot = 0; slot < kUsedSlots; ++slot) {
        // Absent modules are skipped, and their rows keep only the slot number.
        if (real.ModuleExist[slot] != kTrue)
            continue;
        const int row = iom.findRow(slotText(slot));
        // The first missing row ends the loop; slots before it are already updated, and the
        // signals below still fire.
        if (row < 0) {
            failure = QStringLiteral("No row %1 in the IOM summary").arg(slotText(slot));
            break;
        }
        iom.setCell(row, IomNmtStatusColumn, nmtStateText(real.NMTState[slot]));
        iom.setCell(row, IomModeColumn, redundancyModeText(real.RedundancyToSlot[slot]));
        iom.setCell(row, IomRoleColumn, redundancyRoleText(real.RedundancyRole[slot]));
        // Sixteen-bit fields show four digits; the channel-broken status shows eight.
        iom.setCell(row, IomEmcyColumn, hexWord(real.EMCYStatus[slot], 4));
        iom.setCell(row, IomUnderLowColumn, hexWord(real.UnderLowLimit[slot], 4));
        iom.setCell(row, IomUnderLowLowColumn, hexWord(real.UnderLowLowLimit[slot], 4));
        iom.setCell(row, IomExceedHighColumn, hexWord(real.ExceedHighLimit[slot], 4));
        iom.setCell(row, IomExceedHighHighColumn, hexWord(real.ExceedHighHighLimit[slot], 4));
        iom.setCell(row, IomChBrokenColumn, hexLong(real.CHBrokenStatus[slot], 8));
    }
    emit cellsChanged(MonitorTable::IOMSummary);
    noteShown(MonitorTable::IOMSummary);
    return failure;
}

void MappingTables::refreshMcuSummary(const Station &station)
{
    TableData &mcu = mutableTable(MonitorTable::MCUSummary);
    // Without the MCU row, nothing is written, signalled or noted as shown.
    if (mcu.isEmpty())
        return;
    const NodeConfig &real = station.ConfigReal;
    // Row 0 is the only row the build makes.
    mcu.setCell(0, McuStatusColumn, mcuStatusText(real.MCUStatus));
    mcu.setCell(0, McuAnotherStatusColumn, anotherMcuStatusText(real.AnotherMCUStatus));
    mcu.setCell(0, McuCanStatusColumn, hexWord(real.CANStatus, 2));
    mcu.setCell(0, McuPwmStatusColumn, hexWord(real.PWMStatus, 2));
    mcu.setCell(0, McuDipSwColumn, hexWord(real.DipSwVal, 2));
    mcu.setCell(0, McuLightFaultColumn, hexLong(real.LightFault, 8));
    mcu.setCell(0, McuHeavyFaultColumn, hexLong(real.HeavyFault, 8));
    emit cellsChanged(MonitorTable::MCUSummary);
    noteShown(MonitorTable::MCUSummary);
}

} // namespace ondrix
