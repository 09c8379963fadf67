/*
 * Tests MappingTables without any widget. Modules are placed in a Station with test::insertModule
 * or by hand, BuildMappingTables lays out the rows, and the refresh calls fill value and status
 * cells from a LiveValues block. The tests pin the address layout, row order, range comments,
 * value formatting and summary rows, and the optional failure result of each refresh call. They
 * also check how outcomes reported through noteReadEnded leave a table stale until an answered
 * read is shown. A rebuild is expected to reset rows, live values and freshness together.
 */
#include "monitor/mapping_tables.h"
#include "monitor/station_builder.h"

#include "model/catalog.h"
#include "model/range_codes.h"
#include "model/record_operations.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace ondrix
{
namespace
{

using test::ChannelClass;
using test::insertModule;

// Collects one column top to bottom, so a whole column can be compared against a single
// QStringList.
QStringList column(const TableData &data, int col)
{
    QStringList out;
    for (int r = 0; r < data.rowCount(); ++r)
        out << data.cell(r, col);
    return out;
}

// Each test starts from a default Station and a fresh MappingTables, and fills the station before
// building.
class MappingTablesTest : public ::testing::Test
{
protected:
    Station station;
    MappingTables tables;

    const TableData &t(MonitorTable which) const { return tables.table(which); }
    // Finds the row holding a register address, the decimal part of the address cell (for example
    // 34 for DI slot 1 channel 2), and returns its value cell.
    QString value(MonitorTable which, int address) const
    {
        return t(which).cell(tables.findChannelRow(which, address), ValueColumn);
    }
};

// Digital rows take 32 addresses per slot and analog rows 16: DI slot 0 covers 0 to 31, and AI
// slot 2 runs from 2 × 16 = 32 to 47 [02F]. A row reads address, module, slot, channel, value
// (empty until a refresh), then comment.
TEST_F(MappingTablesTest, DigitalAndAnalogModulesGetConsecutiveAddressRows)
{
    insertModule(station, 0, "Q-5120", ChannelClass::DI, 32);
    insertModule(station, 2, "Q-5330A2", ChannelClass::AI, 16);
    tables.BuildMappingTables(station, 0);

    const TableData &di = t(MonitorTable::DIMapping);
    ASSERT_EQ(di.rowCount(), 32);
    EXPECT_EQ(di.row(0), QStringList({"000 [000]", "Q-5120", "0", "0", "", "[40]Digital Module"}));
    EXPECT_EQ(di.row(31), QStringList({"031 [01F]", "Q-5120", "0", "31", "", "[40]Digital Module"}));

    const TableData &ai = t(MonitorTable::AIMapping);
    ASSERT_EQ(ai.rowCount(), 16);
    EXPECT_EQ(ai.cell(0, AddressColumn), "032 [020]");
    EXPECT_EQ(ai.cell(15, AddressColumn), "047 [02F]");
    EXPECT_EQ(ai.cell(15, SlotColumn), "2");
    EXPECT_EQ(ai.cell(15, ChannelColumn), "15");
    EXPECT_EQ(ai.cell(15, ModuleColumn), "Q-5330A2");

    for (MonitorTable other :
         {MonitorTable::DOMapping, MonitorTable::AOMapping, MonitorTable::PIMapping, MonitorTable::POMapping})
        EXPECT_TRUE(t(other).isEmpty()) << tableObjectName(other).toStdString();
}

// Slot 5 is inserted first, yet slot 1's rows come first. Each comment shows its own channel's
// range code in hex before the text, so 48 is [30] and 53 is [35]. AO addresses follow slot × 16 +
// channel: 16 and 17, then 80 and 81.
TEST_F(MappingTablesTest, RowsAreOrderedBySlotThenChannelWithTheirOwnRangeTexts)
{
    insertModule(station, 5, "Q-5420A", ChannelClass::AO, 2);
    insertModule(station, 1, "Q-5420AU", ChannelClass::AO, 2);
    station.ConfigReal.RangeCode[1][0] = 48;
    station.ConfigReal.RangeCode[1][1] = 53;
    station.ConfigReal.RangeCode[5][0] = 50;
    station.ConfigReal.RangeCode[5][1] = 51;
    tables.BuildMappingTables(station, 0);

    const TableData &ao = t(MonitorTable::AOMapping);
    EXPECT_EQ(column(ao, AddressColumn), QStringList({"016 [010]", "017 [011]", "080 [050]", "081 [051]"}));
    EXPECT_EQ(column(ao, CommentColumn), QStringList({"[30] +0.0 To +20.0 mA", "[35] -5.0 To +5.0 V",
                                                      "[32] +0.0 To +10.0 V", "[33] -10.0 To +10.0 V"}));
    EXPECT_EQ(column(ao, ModuleColumn), QStringList({"Q-5420AU", "Q-5420AU", "Q-5420A", "Q-5420A"}));
}

// Pulse rows take two registers each, so PI slot 3 channel 5 is 224 + 2 × 5 = 234. By the expected
// addresses, a PI slot starts at 128 + 32 × slot (slot 3 → 224) and a PO slot at 256 + 32 × slot
// (slot 7 → 480, channel 7 → 494, channel 15 → 510).
TEST_F(MappingTablesTest, PulseTablesUseTwoRegistersPerChannel)
{
    insertModule(station, 3, "Q-5610", ChannelClass::PI, 8);
    insertModule(station, 7, "Q-5121T", ChannelClass::PO, 16);
    test::setRangeCodes(station, 3, 83);
    test::setRangeCodes(station, 7, 96);
    tables.BuildMappingTables(station, 0);

    const TableData &pi = t(MonitorTable::PIMapping);
    ASSERT_EQ(pi.rowCount(), 8);
    EXPECT_EQ(pi.cell(0, AddressColumn), "224 [0E0]");
    EXPECT_EQ(pi.cell(5, AddressColumn), "234 [0EA]");
    EXPECT_EQ(pi.cell(5, CommentColumn), "[53] Up Counter");
    const TableData &po = t(MonitorTable::POMapping);
    ASSERT_EQ(po.rowCount(), 16);
    EXPECT_EQ(po.cell(7, AddressColumn), "494 [1EE]");
    EXPECT_EQ(po.cell(15, AddressColumn), "510 [1FE]");
    EXPECT_EQ(po.cell(7, CommentColumn), "[60] One Shot");
}

// A present module with 0 or -4 channels adds no rows but still names its slot in the IOM summary.
// Slot 2 gets a name and a count but no ModuleExist flag, and shows neither rows nor a name.
TEST_F(MappingTablesTest, CountsOfZeroOrLessAndAbsentModulesAddNoRows)
{
    insertModule(station, 0, "Q-5120", ChannelClass::DI, 0);
    insertModule(station, 1, "Q-5121", ChannelClass::DO, -4);
    // Counts of a slot whose module is not present are ignored.
    station.ConfigReal.AIChannel[2] = 8;
    station.ConfigReal.Module[2] = "Q-5330A";
    tables.BuildMappingTables(station, 0);

    for (MonitorTable mapping : kMappingTables)
        EXPECT_TRUE(t(mapping).isEmpty()) << tableObjectName(mapping).toStdString();
    EXPECT_EQ(t(MonitorTable::IOMSummary).cell(0, IomModuleNameColumn), "Q-5120");
    EXPECT_EQ(t(MonitorTable::IOMSummary).cell(2, IomModuleNameColumn), "");
}

TEST_F(MappingTablesTest, OversizedCountsStopAtTheArrays)
{
    // A count larger than the live and per-channel arrays can hold (a damaged
    // file) must not index past them.
    insertModule(station, 7, "Q-5120", ChannelClass::DI, 40);
    insertModule(station, 6, "Q-5330A", ChannelClass::AI, 20);
    // DI 40 is cut to 32 rows and AI 20 to 16; both refreshes must then succeed, so no row was
    // laid out for a channel past the arrays.
    tables.BuildMappingTables(station, 0);

    EXPECT_EQ(t(MonitorTable::DIMapping).rowCount(), 32);
    EXPECT_EQ(t(MonitorTable::AIMapping).rowCount(), 16);
    EXPECT_EQ(tables.refreshMappingTable(MonitorTable::DIMapping, station, tables.liveValues()),
              std::nullopt);
    EXPECT_EQ(tables.refreshMappingTable(MonitorTable::AIMapping, station, tables.liveValues()),
              std::nullopt);
}

TEST_F(MappingTablesTest, SummariesAfterBuild)
{
    // The trailing 12 shows as firmware 1.2v in the IOM row, and MCU versions 300 and 105 show as
    // 3.00v and 1.05v. Slot numbers are two digits, and a slot without a module keeps its number
    // with every other cell empty.
    insertModule(station, 2, "Q-5420A", ChannelClass::AO, 8, 12);
    station.ConfigReal.MCUVersion = 300;
    station.ConfigReal.MCULibVersion = 105;
    tables.BuildMappingTables(station, 0);

    const TableData &iom = t(MonitorTable::IOMSummary);
    EXPECT_EQ(column(iom, IomSlotColumn), QStringList({"00", "01", "02", "03", "04", "05", "06", "07"}));
    EXPECT_EQ(iom.row(2), QStringList({"02", "Q-5420A", "1.2v", "", "", "", "", "", "", "", "", ""}));
    EXPECT_EQ(iom.row(3), QStringList({"03", "", "", "", "", "", "", "", "", "", "", ""}));

    const TableData &mcu = t(MonitorTable::MCUSummary);
    ASSERT_EQ(mcu.rowCount(), 1);
    EXPECT_EQ(mcu.row(0), QStringList({"QCU-XTCP", "3.00v", "1.05v", "", "", "", "", "", "", ""}));
}

// A library version without MCUVersion gives no controller row, neither at build time nor on
// refreshMcuSummary.
TEST_F(MappingTablesTest, ControllerSummaryStaysEmptyWithoutFirmwareVersion)
{
    station.ConfigReal.MCULibVersion = 105;
    tables.BuildMappingTables(station, 0);
    EXPECT_TRUE(t(MonitorTable::MCUSummary).isEmpty());
    tables.refreshMcuSummary(station);
    EXPECT_TRUE(t(MonitorTable::MCUSummary).isEmpty());
}

TEST_F(MappingTablesTest, RebuildClearsRowsAndLiveValues)
{
    insertModule(station, 0, "Q-5120", ChannelClass::DI, 32);
    station.ConfigReal.MCUVersion = 201;
    tables.BuildMappingTables(station, 0);
    tables.liveValues().DiLiveState[3] = kTrue;
    tables.liveValues().PoLiveValue[127] = -7;
    // The reference taken before the rebuild is compared after it, to show the rebuild zeroes the
    // same LiveValues object instead of replacing it.
    LiveValues &live = tables.liveValues();

    // A disconnect resets both copies; live status words such as NMTState
    // survive the reset but belong to no present module.
    station.ConfigReal.NMTState[0] = 32;
    ASSERT_TRUE(SetConfigRealToDefault(station, 0));
    QSignalSpy rebuilt(&tables, &MappingTables::rebuilt);
    tables.BuildMappingTables(station, 0);

    EXPECT_EQ(rebuilt.count(), 1);
    for (MonitorTable mapping : kMappingTables)
        EXPECT_TRUE(t(mapping).isEmpty());
    EXPECT_TRUE(t(MonitorTable::MCUSummary).isEmpty());
    ASSERT_EQ(t(MonitorTable::IOMSummary).rowCount(), 8);
    EXPECT_EQ(t(MonitorTable::IOMSummary).row(0),
              QStringList({"00", "", "", "", "", "", "", "", "", "", "", ""}));
    // NMTState[0] is 32, yet slot 0 has no module after the reset, so its NMT status cell stays
    // empty.
    ASSERT_EQ(tables.refreshIomSummary(station), std::nullopt);
    EXPECT_EQ(t(MonitorTable::IOMSummary).cell(0, IomNmtStatusColumn), "");
    // The dispatcher keeps writing into the same arrays.
    EXPECT_EQ(&live, &tables.liveValues());
    EXPECT_EQ(live.DiLiveState[3], 0);
    EXPECT_EQ(live.PoLiveValue[127], 0);
}

TEST_F(MappingTablesTest, FullStationFromModuleIdentifiers)
{
    // One module of every class, as Upload derives them from the IDs.
    const int32_t ids[kUsedSlots] = {0x0001, 0x0010, 0x0049, 0x0082, 0x00A0, 0x0011, 0x0000, 0x0048};
    // Each slot's model name comes from GetModelName, and an empty name marks the slot absent
    // before SetChannelCounts fills in the counts.
    for (int slot = 0; slot < kUsedSlots; ++slot) {
        station.ConfigReal.Module[slot] = GetModelName(ids[slot]);
        station.ConfigReal.ModuleExist[slot] = station.ConfigReal.Module[slot].isEmpty() ? kFalse : kTrue;
    }
    ASSERT_TRUE(SetChannelCounts(station, 0));
    tables.BuildMappingTables(station, 0);

    // The expected addresses span every class: DO slot 1 starts at 1 × 32 = 32, the AI module in
    // slot 7 begins at row 16 with 7 × 16 = 112, AO slot 3 ends at 48 + 7 = 55, PI slot 4 starts
    // at 128 + 4 × 32 = 256, and PO slot 5 ends at 256 + 5 × 32 + 2 × 15 = 446.
    EXPECT_EQ(column(t(MonitorTable::DIMapping), SlotColumn), QStringList(32, "0"));
    EXPECT_EQ(column(t(MonitorTable::DOMapping), AddressColumn).first(), "032 [020]");
    EXPECT_EQ(t(MonitorTable::AIMapping).rowCount(), 16 + 8);
    EXPECT_EQ(column(t(MonitorTable::AIMapping), AddressColumn).at(16), "112 [070]");
    EXPECT_EQ(column(t(MonitorTable::AOMapping), AddressColumn).last(), "055 [037]");
    EXPECT_EQ(column(t(MonitorTable::PIMapping), AddressColumn).first(), "256 [100]");
    EXPECT_EQ(column(t(MonitorTable::POMapping), AddressColumn).last(), "446 [1BE]");
    EXPECT_EQ(column(t(MonitorTable::IOMSummary), IomModuleNameColumn),
              QStringList({"Q-5120", "Q-5121", "Q-5330A2", "Q-5420A", "Q-5610", "Q-5121T", "", "Q-5330A"}));

    // Every table refreshes without a missing row.
    for (MonitorTable mapping : kMappingTables)
        EXPECT_EQ(tables.refreshMappingTable(mapping, station, tables.liveValues()), std::nullopt);
    EXPECT_EQ(tables.refreshIomSummary(station), std::nullopt);
}

TEST_F(MappingTablesTest, OnlyNodeZeroExists)
{
    insertModule(station, 0, "Q-5120", ChannelClass::DI, 32);
    tables.BuildMappingTables(station, 0);
    // Building for node 1 after node 0 leaves every table empty, including the IOM summary that
    // had eight rows for node 0.
    tables.BuildMappingTables(station, 1);
    EXPECT_TRUE(t(MonitorTable::DIMapping).isEmpty());
    EXPECT_TRUE(t(MonitorTable::IOMSummary).isEmpty());
}

// Digital value cells read DiLiveState and DoLiveState at slot × 32 + channel, so DI slot 1
// channel 2 is 34 and DO slot 2 channel 31 is 64 + 31 = 95. A refresh rewrites only the table it
// is given.
TEST_F(MappingTablesTest, DigitalValueCells)
{
    insertModule(station, 1, "Q-5120", ChannelClass::DI, 32);
    insertModule(station, 2, "Q-5121", ChannelClass::DO, 32);
    tables.BuildMappingTables(station, 0);
    LiveValues live;
    live.DiLiveState[34] = kTrue;
    live.DoLiveState[64 + 31] = kTrue;
    live.DoLiveState[1] = kTrue; // slot 0 has no DO module

    EXPECT_EQ(tables.refreshMappingTable(MonitorTable::DIMapping, station, live), std::nullopt);
    EXPECT_EQ(value(MonitorTable::DIMapping, 34), "ON");
    EXPECT_EQ(value(MonitorTable::DIMapping, 33), "OFF");
    EXPECT_EQ(value(MonitorTable::DIMapping, 35), "OFF");
    // Only the visited table changes.
    EXPECT_EQ(value(MonitorTable::DOMapping, 95), "");

    EXPECT_EQ(tables.refreshMappingTable(MonitorTable::DOMapping, station, live), std::nullopt);
    EXPECT_EQ(value(MonitorTable::DOMapping, 95), "ON");
    // DoLiveState[1] was set, but no DO row maps to it, so it shows in no cell.
    EXPECT_EQ(value(MonitorTable::DOMapping, 64), "OFF");
}

// Analog values read AiLiveRaw and AoLiveRaw at slot × 16 + channel and scale them by the range
// code the comment was built with, not the station's current one. Code 51, shown as [33] -10.0 To
// +10.0 V in the ordering test, turns raw 0 into -10.000 and raw 10000 into 10.000.
TEST_F(MappingTablesTest, AnalogValueCellsUseTheCommentsCodeAndTheChannelsScale)
{
    insertModule(station, 1, "Q-5340", ChannelClass::AI, 8);
    insertModule(station, 4, "Q-5420A", ChannelClass::AO, 8);
    test::setRangeCodes(station, 1, 14); // J thermocouple, -210..1200 C on raw -5734..32767
    test::setRangeCodes(station, 4, 51);
    NodeConfig &real = station.ConfigReal;
    real.UserDefLRange[1][3] = -5734;
    real.UserDefHRange[1][3] = 32767;
    real.UserDefLRange[1][4] = 0;
    real.UserDefHRange[1][4] = 0;
    tables.BuildMappingTables(station, 0);

    // A code changed on an editor page shows only after the next rebuild: the
    // value cells follow the comment.
    test::setRangeCodes(station, 1, 7);
    test::setRangeCodes(station, 4, 50);

    LiveValues live;
    live.AiLiveRaw[16 + 3] = 5000;
    live.AiLiveRaw[16 + 4] = 5000;
    live.AiLiveRaw[16 + 5] = 10001;
    live.AiLiveRaw[16 + 6] = -1;
    live.AoLiveRaw[64 + 0] = 0;
    live.AoLiveRaw[64 + 7] = 10000;
    EXPECT_EQ(tables.refreshMappingTable(MonitorTable::AIMapping, station, live), std::nullopt);
    EXPECT_EQ(value(MonitorTable::AIMapping, 19), "495.000");
    // An empty scaling interval shows its one end (raw 0 is -0.007 C).
    EXPECT_EQ(value(MonitorTable::AIMapping, 20), "-0.007");
    // Raw 10001 on channel 5 and raw -1 on channel 6 show the fixed texts 9999.9 and -9999.9.
    EXPECT_EQ(value(MonitorTable::AIMapping, 21), "9999.9");
    EXPECT_EQ(value(MonitorTable::AIMapping, 22), "-9999.9");

    EXPECT_EQ(tables.refreshMappingTable(MonitorTable::AOMapping, station, live), std::nullopt);
    EXPECT_EQ(value(MonitorTable::AOMapping, 64), "-10.000");
    EXPECT_EQ(value(MonitorTable::AOMapping, 71), "10.000");
}

// Pulse live arrays hold 16 entries per slot, indexed by channel, while addresses step by two, so
// PiLiveValue[53] is slot 3 channel 5 at address 234. PO values show in unpadded hex, with -1 as
// 0xFFFFFFFF.
TEST_F(MappingTablesTest, PulseValueCellsIndexByChannelNotByAddress)
{
    insertModule(station, 3, "Q-5610", ChannelClass::PI, 8);
    insertModule(station, 7, "Q-5121T", ChannelClass::PO, 16);
    tables.BuildMappingTables(station, 0);
    LiveValues live;
    live.PiLiveValue[16 * 3 + 5] = -42;
    live.PoLiveValue[16 * 7 + 7] = -1;
    live.PoLiveValue[16 * 7 + 8] = 0x1A;

    EXPECT_EQ(tables.refreshMappingTable(MonitorTable::PIMapping, station, live), std::nullopt);
    EXPECT_EQ(value(MonitorTable::PIMapping, 234), "-42");
    EXPECT_EQ(value(MonitorTable::PIMapping, 232), "0");
    EXPECT_EQ(tables.refreshMappingTable(MonitorTable::POMapping, station, live), std::nullopt);
    EXPECT_EQ(value(MonitorTable::POMapping, 494), "0xFFFFFFFF");
    EXPECT_EQ(value(MonitorTable::POMapping, 496), "0x1A");
    // Channel 6 at address 492 was never set, so its zero shows as 0x0.
    EXPECT_EQ(value(MonitorTable::POMapping, 492), "0x0");
}

// The refresh visits the rows the last rebuild made. A slot whose Upload
// failed keeps the channel counts the node block gave it but is not present,
// so it has no rows; a count set after the rebuild names rows that are not
// there either. Neither may stop the refresh of the others.
TEST_F(MappingTablesTest, RefreshVisitsOnlyTheRowsTheTablesHold)
{
    insertModule(station, 2, "Q-5420A", ChannelClass::AO, 8);
    insertModule(station, 3, "Q-5420AU", ChannelClass::AO, 8);
    test::setRangeCodes(station, 2, 51);
    test::setRangeCodes(station, 3, 51);
    station.ConfigReal.ModuleExist[3] = kFalse; // its configuration read failed
    tables.BuildMappingTables(station, 0);
    ASSERT_EQ(t(MonitorTable::AOMapping).rowCount(), 8);
    ASSERT_EQ(tables.findChannelRow(MonitorTable::AOMapping, 48), -1);
    // A count set after the rebuild, in a slot with no rows.
    insertModule(station, 5, "Q-5121", ChannelClass::DO, 32);
    // AoLiveRaw[39] is slot 2 channel 7 and has a row. AoLiveRaw[48] falls in slot 3, which has no
    // rows, and the refresh must pass over it without failing.
    tables.liveValues().AoLiveRaw[32 + 7] = 10000;
    tables.liveValues().AoLiveRaw[48] = 10000;
    QSignalSpy changed(&tables, &MappingTables::cellsChanged);

    for (const MonitorTable mapping : kMappingTables)
        EXPECT_EQ(tables.refreshMappingTable(mapping, station, tables.liveValues()), std::nullopt)
            << tableObjectName(mapping).toStdString();
    // The six refreshes give six cellsChanged emissions, although five of the tables hold no rows.
    EXPECT_EQ(changed.count(), 6);
    EXPECT_EQ(value(MonitorTable::AOMapping, 39), "10.000");
    // Address 32 is slot 2 channel 0 with raw 0, so it shows the low end of the range.
    EXPECT_EQ(value(MonitorTable::AOMapping, 32), "-10.000");
    EXPECT_TRUE(t(MonitorTable::DOMapping).isEmpty());
}

TEST_F(MappingTablesTest, ChannelsWithoutRowsAreFailuresOfTheirOwnRefresh)
{
    insertModule(station, 0, "Q-5330A", ChannelClass::AI, 16);
    tables.BuildMappingTables(station, 0);
    // Slot 8, channel 16, slot 1 with no module, and slot -1 each make refreshChannel return a
    // failure; the last existing channel, 0/15, returns none.
    for (const auto &[slot, channel] : {std::pair{8, 0}, {0, 16}, {1, 0}, {-1, 0}})
        EXPECT_TRUE(
            tables.refreshChannel(MonitorTable::AIMapping, slot, channel, station, tables.liveValues())
                .has_value())
            << slot << "/" << channel;
    EXPECT_EQ(tables.refreshChannel(MonitorTable::AIMapping, 0, 15, station, tables.liveValues()),
              std::nullopt);
    // refreshMappingTable given a summary table also returns a failure.
    EXPECT_TRUE(
        tables.refreshMappingTable(MonitorTable::IOMSummary, station, tables.liveValues()).has_value());
}

TEST_F(MappingTablesTest, EmptyTablesRefreshWithoutFailure)
{
    // With no modules, every mapping refresh and the IOM refresh succeed, so an empty table is not
    // a failure.
    tables.BuildMappingTables(station, 0);
    for (MonitorTable mapping : kMappingTables)
        EXPECT_EQ(tables.refreshMappingTable(mapping, station, tables.liveValues()), std::nullopt);
    EXPECT_EQ(tables.refreshIomSummary(station), std::nullopt);
}

TEST_F(MappingTablesTest, IomSummaryStatusCellsOfPresentSlots)
{
    insertModule(station, 4, "Q-5330A", ChannelClass::AI, 8, 12);
    insertModule(station, 5, "Q-5330A", ChannelClass::AI, 8, 12);
    NodeConfig &real = station.ConfigReal;
    real.NMTState[4] = 32;
    real.RedundancyToSlot[4] = 1;
    real.RedundancyRole[4] = 5;
    real.EMCYStatus[4] = 0x1A;
    real.UnderLowLimit[4] = 1;
    real.UnderLowLowLimit[4] = 2;
    real.ExceedHighLimit[4] = -1;
    real.ExceedHighHighLimit[4] = 0x100;
    real.CHBrokenStatus[4] = int32_t(0x80000001u);
    real.NMTState[5] = 16;
    real.RedundancyToSlot[5] = 2;
    real.RedundancyRole[5] = 2;
    real.NMTState[6] = 32; // no module: row stays empty
    tables.BuildMappingTables(station, 0);

    // Status words are formatted per column. EMCY and the limit words use four hex digits, so -1
    // becomes 0xFFFF and 0x100 becomes 0x0100, while the broken-channel word uses eight. Slot 5's
    // zero words still show as 0x0000, and slot 6 has an NMT state but no module, so it stays
    // blank after its number.
    EXPECT_EQ(tables.refreshIomSummary(station), std::nullopt);
    const TableData &iom = t(MonitorTable::IOMSummary);
    EXPECT_EQ(iom.row(4), QStringList({"04", "Q-5330A", "1.2v", "OPERATION", "DUPLEX", "MASTER", "0x001A",
                                       "0x0001", "0x0002", "0xFFFF", "0x0100", "0x80000001"}));
    EXPECT_EQ(iom.row(5), QStringList({"05", "Q-5330A", "1.2v", "PREOPERATION", "ERROR", "SLAVE", "0x0000",
                                       "0x0000", "0x0000", "0x0000", "0x0000", "0x00000000"}));
    EXPECT_EQ(iom.row(6), QStringList({"06", "", "", "", "", "", "", "", "", "", "", ""}));
}

TEST_F(MappingTablesTest, McuSummaryStatusCells)
{
    NodeConfig &real = station.ConfigReal;
    real.MCUVersion = 300;
    real.MCULibVersion = 105;
    real.MCUStatus = 33;
    real.AnotherMCUStatus = 1;
    real.CANStatus = 0x1F3;
    real.PWMStatus = 2;
    real.DipSwVal = 1;
    real.LightFault = 0x10;
    real.HeavyFault = -1;
    tables.BuildMappingTables(station, 0);
    tables.refreshMcuSummary(station);
    // CAN status shows as 0x1F3, PWM and DIP switch pad to two hex digits, and both fault words
    // pad to eight, so heavy fault -1 shows as 0xFFFFFFFF.
    EXPECT_EQ(t(MonitorTable::MCUSummary).row(0),
              QStringList({"QCU-XTCP", "3.00v", "1.05v", "Slave MCU", "MCU Timeout", "0x1F3", "0x02", "0x01",
                           "0x00000010", "0xFFFFFFFF"}));
}

TEST(MonitorTableLayout, CaptionsHeadersAndAlignment)
{
    // tabCaption gives an empty caption past the last tab, and saveSummaryButtonVisible is true
    // only for tab 6 over -1..7, the rule the view's save button follows.
    EXPECT_EQ(tabCaption(0), "DI Mapping");
    EXPECT_EQ(tabCaption(5), "PO Mapping");
    EXPECT_EQ(tabCaption(6), "Summary");
    EXPECT_EQ(tabCaption(7), "");
    EXPECT_EQ(tableTab(MonitorTable::POMapping), 5);
    EXPECT_EQ(tableTab(MonitorTable::MCUSummary), 6);
    EXPECT_EQ(tableCaptionLabel(MonitorTable::PIMapping), "Analog Intput  (3xxxx)");
    EXPECT_EQ(tableCaptionLabel(MonitorTable::POMapping), "Analog Output  (4xxxx)");
    EXPECT_EQ(tableCaptionLabel(MonitorTable::DOMapping), "Digital Output  (0xxxx)");
    EXPECT_EQ(tableHeaders(MonitorTable::IOMSummary).size(), 12);
    EXPECT_EQ(tableHeaders(MonitorTable::IOMSummary).at(10), "Exceed highighlimit");
    EXPECT_EQ(tableHeaders(MonitorTable::MCUSummary).size(), 10);
    EXPECT_EQ(columnAlignment(MonitorTable::AIMapping, ValueColumn), Qt::AlignRight);
    EXPECT_EQ(columnAlignment(MonitorTable::AIMapping, SlotColumn), Qt::AlignHCenter);
    EXPECT_EQ(columnAlignment(MonitorTable::AIMapping, CommentColumn), Qt::AlignLeft);
    for (int tab = -1; tab <= 7; ++tab)
        EXPECT_EQ(saveSummaryButtonVisible(tab), tab == 6) << tab;
}

} // namespace
} // namespace ondrix

namespace ondrix
{
namespace
{

// The values a failed read leaves in a table are stale until the table shows
// those of a read answered after the failure; the failure is told once, with
// the time of the read the cells show.
TEST_F(MappingTablesTest, AFailedReadLeavesItsTableStaleUntilAnAnsweredOneIsShown)
{
    insertModule(station, 0, "Q-5330A2", ChannelClass::AI, 16);
    test::setRangeCodes(station, 0, 49);
    station.ConfigReal.MCUVersion = 300;
    tables.BuildMappingTables(station, 0);
    // freshness() returns a reference, which is read after each step to watch the state change.
    const TableFreshness &fresh = tables.freshness();
    QSignalSpy changed(&tables, &MappingTables::freshnessChanged);
    QSignalSpy failed(&tables, &MappingTables::liveReadFailed);
    const QDateTime first(QDate(2026, 12, 13), QTime(12, 0, 1));
    const QDateTime later(QDate(2026, 12, 13), QTime(12, 0, 9));

    tables.noteReadEnded(LiveTable::AI, PollReadOutcome::Answered, first);
    tables.liveValues().AiLiveRaw[0] = 5000;
    ASSERT_EQ(tables.refreshLiveTable(LiveTable::AI, station), std::nullopt);
    EXPECT_FALSE(fresh.isStale(MonitorTable::AIMapping));
    EXPECT_EQ(fresh.shownReadTime(MonitorTable::AIMapping), first);
    EXPECT_TRUE(fresh.staleCellText(MonitorTable::AIMapping).isEmpty());
    // A read the busy link did not send says nothing about the values.
    tables.noteReadEnded(LiveTable::AI, PollReadOutcome::Skipped, later);
    EXPECT_FALSE(fresh.isStale(MonitorTable::AIMapping));
    EXPECT_TRUE(changed.isEmpty());

    // The first failure after a shown answer emits liveReadFailed and freshnessChanged once each.
    // The message names the time of the read the cells show, 12:00:01, not the time of the failed
    // read.
    tables.noteReadEnded(LiveTable::AI, PollReadOutcome::Unanswered, later);
    EXPECT_TRUE(fresh.isStale(MonitorTable::AIMapping));
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed.at(0).at(0).toString(),
              "Live read of AI Mapping got no answer: its values are from 12:00:01");
    EXPECT_EQ(fresh.staleCellText(MonitorTable::AIMapping),
              "Not current: the last read got no answer; value of the last good read, at 12:00:01");
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<MonitorTable>(), MonitorTable::AIMapping);
    // The cells keep their text; only their freshness changed.
    EXPECT_EQ(value(MonitorTable::AIMapping, 0), "12.000");

    // The next visit shows the same old values; a failure again is no news.
    ASSERT_EQ(tables.refreshLiveTable(LiveTable::AI, station), std::nullopt);
    // A refusal while already stale sends no second liveReadFailed, but the cell text switches to
    // the refusal.
    tables.noteReadEnded(LiveTable::AI, PollReadOutcome::Refused, later.addSecs(1));
    EXPECT_TRUE(fresh.isStale(MonitorTable::AIMapping));
    EXPECT_EQ(failed.size(), 1);
    EXPECT_TRUE(fresh.staleCellText(MonitorTable::AIMapping).contains("was refused by the controller"));

    // An answer counts once the cells show it, at the next visit.
    tables.noteReadEnded(LiveTable::AI, PollReadOutcome::Answered, later.addSecs(2));
    // Still stale after the answer, because freshness follows what the cells show; only
    // refreshLiveTable moves the shown time, to 12:00:11.
    EXPECT_TRUE(fresh.isStale(MonitorTable::AIMapping));
    ASSERT_EQ(tables.refreshLiveTable(LiveTable::AI, station), std::nullopt);
    EXPECT_FALSE(fresh.isStale(MonitorTable::AIMapping));
    EXPECT_EQ(fresh.shownReadTime(MonitorTable::AIMapping), later.addSecs(2));
    EXPECT_EQ(changed.last().at(0).value<MonitorTable>(), MonitorTable::AIMapping);

    // The summaries: a read never answered since the rebuild, shown at once.
    tables.noteReadEnded(LiveTable::McuSummary, PollReadOutcome::Refused, later);
    tables.refreshMcuSummary(station);
    EXPECT_TRUE(fresh.isStale(MonitorTable::MCUSummary));
    EXPECT_EQ(failed.last().at(0).toString(),
              "Live read of MCU Summary was refused by the controller: no values read yet");
    EXPECT_TRUE(fresh.staleCellText(MonitorTable::MCUSummary).endsWith("no read was answered yet"));
    for (const MonitorTable other : {MonitorTable::DIMapping, MonitorTable::IOMSummary})
        EXPECT_FALSE(fresh.isStale(other));

    // A rebuild starts every table over.
    tables.noteReadEnded(LiveTable::AI, PollReadOutcome::Unanswered, later);
    // A stale AI table is pending when the rebuild runs; afterwards every table is current and has
    // no shown read time.
    tables.BuildMappingTables(station, 0);
    for (const MonitorTable table : kMonitorTables) {
        EXPECT_FALSE(fresh.isStale(table));
        EXPECT_FALSE(fresh.shownReadTime(table).isValid());
    }
}

TEST(TableFreshness, LiveColumnsAreTheValueAndStatusCells)
{
    // Live columns are those a read refreshes: value and status columns count, while comment and
    // firmware-version columns, filled at build time, do not.
    EXPECT_TRUE(isLiveColumn(MonitorTable::AIMapping, ValueColumn));
    EXPECT_FALSE(isLiveColumn(MonitorTable::AIMapping, CommentColumn));
    EXPECT_FALSE(isLiveColumn(MonitorTable::IOMSummary, IomFwVersionColumn));
    EXPECT_TRUE(isLiveColumn(MonitorTable::IOMSummary, IomNmtStatusColumn));
    EXPECT_TRUE(isLiveColumn(MonitorTable::IOMSummary, IomChBrokenColumn));
    EXPECT_FALSE(isLiveColumn(MonitorTable::MCUSummary, McuFwLibVersionColumn));
    EXPECT_TRUE(isLiveColumn(MonitorTable::MCUSummary, McuHeavyFaultColumn));
}

} // namespace
} // namespace ondrix
