// The change list against the Download's own writes: every field's command
// as the encoder sends it, and random stations whose change list must name
// every command a Download would change.
#include "editor/change_list.h"
#include "editor/download_relevance.h"
#include "editor/page_catalog.h"
#include "editor/silent_services.h"
#include "model/catalog.h"
#include "model/range_codes.h"
#include "model/record_operations.h"
#include "transfer/download_commands.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

namespace ondrix::test
{
namespace
{

// The one slot that stationWith fills and that the field test edits and compares.
constexpr int kSlot = 2;

std::vector<CommandBlockWrite> slotWrites(const NodeConfig &config, int slot)
{
    // The slot is marked pending on a heap copy, which leaves the caller's record as it is, before
    // its command writes are built.
    auto pending = std::make_unique<NodeConfig>(config);
    pending->DownloadPending[size_t(slot)] = kTrue;
    return downloadSlotCommands(*pending, slot);
}

// The command numbers whose writes differ between the two records.
std::set<int> differingCommands(const NodeConfig &a, const NodeConfig &b, int slot)
{
    const std::vector<CommandBlockWrite> wa = slotWrites(a, slot);
    const std::vector<CommandBlockWrite> wb = slotWrites(b, slot);
    std::set<int> out;
    // Writes are paired by position, and an index present on one side only counts as different.
    // Each differing pair contributes the first register of each side, taken as its command
    // number. So when a has three writes and b has four, index 3 adds b[3]'s command.
    for (size_t i = 0; i < std::max(wa.size(), wb.size()); ++i) {
        const bool same = i < wa.size() && i < wb.size() && wa[i].registers == wb[i].registers &&
                          wa[i].runtimeError == wb[i].runtimeError;
        if (same)
            continue;
        if (i < wa.size() && !wa[i].registers.empty())
            out.insert(wa[i].registers.front());
        if (i < wb.size() && !wb[i].registers.empty())
            out.insert(wb[i].registers.front());
    }
    return out;
}

std::unique_ptr<Station> stationWith(const QString &model, int16_t mcuVersion)
{
    // Builds a default record with one module at kSlot, the given MCU version and NMT state 5, and
    // channel counts set. Every channel gets the model's first offered range code, or 0 if it
    // offers none. The record is then copied into ConfigSetting as the base for edits.
    auto station = std::make_unique<Station>();
    SetConfigRealToDefault(*station, 0);
    NodeConfig &real = station->ConfigReal;
    real.MCUVersion = mcuVersion;
    real.Module[kSlot] = model;
    real.ModuleExist[kSlot] = kTrue;
    real.NMTState[kSlot] = 5;
    SetChannelCounts(*station, 0);
    const auto offered = offeredRangeCodes(model);
    for (int ch = 0; ch < kUsedChannels; ++ch)
        real.RangeCode[kSlot][ch] = offered.empty() ? 0 : offered.front();
    SetConfig_RealToSetting(*station, 0);
    return station;
}

// Every field of every page, for every module of the catalog: changing the
// field's value changes exactly the writes of the command its descriptor
// names when the Download sends that command to the module, and nothing
// otherwise. A descriptor whose command is typed wrong fails here.
TEST(DownloadRelevance, EachFieldChangesExactlyTheCommandItsDescriptorNames)
{
    // Counts field-and-row checks; the final expectation fails if the loops ran over too little.
    int checked = 0;
    for (const QString &model : catalogModelNames()) {
        if (moduleGroup(model) == ModuleGroup::None)
            continue;
        // Both MCU versions, since downloadCommandsFor takes the version and may return a
        // different carried set for each.
        for (int16_t mcu : {int16_t(300), int16_t(301)}) {
            const std::unique_ptr<Station> station = stationWith(model, mcu);
            const std::set<int> carried = downloadCommandsFor(model, mcu);
            SilentPrompter prompter;
            SilentSink sink;
            StationEvents events;
            PageModels pages({*station, prompter, sink, events});
            for (ConfigPage page : {pageForModule(model), ConfigPage::CommonIom}) {
                const PageModel *pageModel = pages.model(page);
                if (!pageModel)
                    continue;
                // On the common page rows are slots, so the row checked there is kSlot itself.
                const bool rowsAreSlots = page == ConfigPage::CommonIom;
                for (const FieldDescriptor &d : pageModel->fields()) {
                    if (!d.read || !d.write)
                        continue;
                    // Channel-scoped fields on a channel page are also tried on the last row that
                    // both the module and the page have. An 8-channel module on a 16-row page
                    // gives row 7, and a model with no channels counts as having one.
                    const int channels = std::max<int>(modelChannelCount(model), 1);
                    std::vector<int> rows = {rowsAreSlots ? kSlot : 0};
                    if (d.scope == FieldScope::Channel && !rowsAreSlots)
                        rows.push_back(std::min(channels, pageModel->pageRows()) - 1);
                    for (int row : rows) {
                        SCOPED_TRACE(QStringLiteral("%1 MCU %2 %3 row %4")
                                         .arg(model)
                                         .arg(mcu)
                                         .arg(d.controlName)
                                         .arg(row)
                                         .toStdString());
                        auto changed = std::make_unique<NodeConfig>(station->ConfigSetting);
                        const double before = d.read(*changed, kSlot, row);
                        // Candidates are written in order until one makes the read value differ
                        // from before. If none does, the field has nothing to compare and is
                        // skipped without being counted.
                        for (double candidate : {before + 1, before - 1, 1.0, 0.0, 60.0})
                            if (d.read(*changed, kSlot, row) == before)
                                d.write(*changed, kSlot, row, candidate);
                        if (d.read(*changed, kSlot, row) == before)
                            continue;
                        const std::set<int> differing = differingCommands(station->ConfigSetting, *changed, kSlot);
                        // When the descriptor's command is carried, it must be the only command
                        // whose writes change. Otherwise no write may change, except for channel
                        // rows past the module's channel count, which are counted but not checked.
                        if (carried.count(d.downloadCommand)) {
                            EXPECT_EQ(differing, std::set<int>{d.downloadCommand});
                        } else if (d.scope != FieldScope::Channel || row < channels) {
                            // The streamed message runs only when the expectation fails, that is
                            // when differing is non-empty, so begin() points at an element there.
                            EXPECT_TRUE(differing.empty()) << "command " << *differing.begin()
                                                           << " carries a field whose descriptor names "
                                                           << d.downloadCommand;
                        }
                        ++checked;
                    }
                }
            }
        }
    }
    EXPECT_GT(checked, 100);
}

// Random stations and random edits: the change list names every command
// whose registers a Download would change, and has rows for a slot exactly
// when the Download writes it.
class RandomStations
{
public:
    // A fixed seed makes every round reproducible.
    explicit RandomStations(quint32 seed) : m_random(seed) {}

    int below(int n) { return int(m_random.bounded(n)); }
    // bounded(65536) gives 0 to 65535, which the subtraction shifts to -32768 to 32767, the whole
    // int16_t range.
    int16_t raw16() { return int16_t(m_random.bounded(65536) - 32768); }

    NodeConfig station()
    {
        Station station;
        SetConfigRealToDefault(station, 0);
        NodeConfig &c = station.ConfigReal;
        // Half the stations get MCU version 301 and half get 250.
        c.MCUVersion = below(2) ? 301 : 250;
        QStringList models;
        for (const QString &model : catalogModelNames())
            if (moduleGroup(model) != ModuleGroup::None)
                models << model;
        for (int s = 0; s < kUsedSlots; ++s) {
            // On average one slot in five stays empty.
            if (below(5) == 0)
                continue;
            c.Module[size_t(s)] = models[below(int(models.size()))];
            c.ModuleExist[size_t(s)] = kTrue;
            c.NMTState[size_t(s)] = 5;
        }
        SetChannelCounts(station, 0);
        for (int s = 0; s < kUsedSlots; ++s)
            for (int ch = 0; ch < kUsedChannels; ++ch) {
                // Range codes and raw values are drawn for every slot and channel, empty slots
                // included.
                c.RangeCode[s][ch] = rangeCode(c.Module[size_t(s)]);
                randomChannel(c, s, ch);
            }
        for (int s = 0; s < kUsedSlots; ++s)
            randomSlot(c, s);
        return c;
    }

    // A few random changes to values a Download may send.
    void edit(NodeConfig &c)
    {
        // n counts down from below(4) to 0 inclusive, which gives one to four edits.
        for (int n = below(4); n >= 0; --n) {
            const int s = below(kUsedSlots);
            const int ch = below(kUsedChannels);
            switch (below(4)) {
            case 0:
                c.RangeCode[s][ch] = rangeCode(c.Module[size_t(s)]);
                break;
            case 1:
                randomChannel(c, s, ch);
                break;
            case 2:
                randomSlot(c, s);
                break;
            default:
                break; // the slot is only marked
            }
            // Every pass marks its slot, including a pass whose action does nothing else.
            c.DownloadPending[size_t(s)] = kTrue;
        }
    }

private:
    int16_t rangeCode(const QString &model)
    {
        // Mostly a code the module offers (some share one text), now and
        // then any code at all.
        const auto offered = offeredRangeCodes(model);
        // Any code from 0 to 139 when the model offers none, and in one draw out of eight
        // otherwise.
        if (offered.empty() || below(8) == 0)
            return int16_t(below(140));
        return offered[size_t(below(int(offered.size())))];
    }
    // Raw values anywhere, also outside the limits of their range.
    void randomChannel(NodeConfig &c, int s, int ch)
    {
        c.UserDefLRange[s][ch] = raw16();
        c.UserDefHRange[s][ch] = raw16();
        c.LowAlarmVal[s][ch] = raw16();
        c.HighAlarmVal[s][ch] = raw16();
        c.PowerOnValue[s][ch] = raw16();
        c.SafeValue[s][ch] = raw16();
        c.PowerOnValueMode[s][ch] = uint8_t(below(3));
        c.SafeValueMode[s][ch] = uint8_t(below(3));
        c.RefTime[s][ch] = raw16();
        c.OffsetTime[s][ch] = raw16();
        c.CyclicSteps[s][ch] = raw16();
        c.DutySteps[s][ch] = raw16();
        c.PWMCount[s][ch] = raw16();
    }
    void randomSlot(NodeConfig &c, int s)
    {
        const auto slot = size_t(s);
        c.AlarmMode[slot] = int32_t(m_random.bounded(65536));
        // The break-line mode takes a full 32-bit draw, while the other bitmasks take 16 bits.
        c.CHBreakLineMode[slot] = int32_t(m_random.generate());
        c.BreakLineFunc[slot] = int16_t(below(2));
        c.CJCSetting[slot] = int16_t(below(2));
        c.CJCValue[slot] = raw16();
        c.AIDigitalFilterMode[slot] = int16_t(below(2));
        c.AIFilterAux[slot] = raw16();
        c.TransformerSetting[slot] = below(2) ? 50 : 60;
        c.DO_PowerONValue_Low[slot] = int32_t(m_random.bounded(65536));
        c.DO_SafeValue_High[slot] = int32_t(m_random.bounded(65536));
        c.Pi_LPFMode[slot] = uint8_t(below(256));
        c.Pi_EdgeTrig[slot] = int32_t(m_random.bounded(65536));
        c.PI_FilterInterval[slot] = below(1000);
        c.PI_Impendance[slot] = below(65536);
    }

    QRandomGenerator m_random;
};

TEST(DownloadRelevance, TheChangeListNamesEveryCommandADownloadChangesOnRandomStations)
{
    // Seed 2718 and 150 rounds; SCOPED_TRACE names a failing round and slot.
    RandomStations random(2718);
    for (int round = 0; round < 150; ++round) {
        SCOPED_TRACE(round);
        const NodeConfig present = random.station();
        auto wanted = std::make_unique<NodeConfig>(present);
        // All marks are cleared, so only the slots that edit touches are pending in wanted.
        for (auto &pending : wanted->DownloadPending)
            pending = kFalse;
        random.edit(*wanted);
        const std::vector<ChangeRow> rows = downloadChanges(present, *wanted);
        std::map<int, std::set<int>> commandsOf;
        std::set<int> slotsWithRows;
        std::set<int> moduleRows;
        for (const ChangeRow &row : rows) {
            slotsWithRows.insert(row.slot);
            commandsOf[row.slot].insert(row.command);
            if (row.kind == ChangeKind::Module)
                moduleRows.insert(row.slot);
        }
        for (int s = 0; s < kUsedSlots; ++s) {
            SCOPED_TRACE(s);
            const bool written = !downloadWrites(*wanted, s).empty();
            // A slot has rows exactly when wanted's Download writes it.
            EXPECT_EQ(slotsWithRows.count(s) == 1, written);
            // Unwritten slots and slots with a Module row are left out of the command check.
            if (!written || moduleRows.count(s))
                continue;
            // differingCommands marks the slot on both copies, so both sides produce writes to
            // compare. Each command whose writes differ must appear among the slot's row commands.
            for (int command : differingCommands(present, *wanted, s))
                EXPECT_EQ(commandsOf[s].count(command), 1u)
                    << "command " << command << " of " << present.Module[size_t(s)].toStdString()
                    << " differs and has no row";
        }
    }
}

} // namespace
} // namespace ondrix::test
