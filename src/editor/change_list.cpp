#include "editor/change_list.h"

#include "editor/download_relevance.h"
#include "editor/field_context.h"
#include "editor/page_catalog.h"
#include "editor/silent_services.h"
#include "model/config_page.h"
#include "model/prompter.h"
#include "model/report_sink.h"
#include "model/station_events.h"

#include <algorithm>
#include <memory>
#include <set>

namespace ondrix
{

namespace
{

// One side of the comparison: pages over a station whose ConfigSetting is
// that side and whose ConfigReal is the module layout both sides are shown
// with, so that a value reads exactly as its page would show it.
class PageSide
{
public:
    PageSide(const NodeConfig &layout, const NodeConfig &values)
        : m_station(std::make_unique<Station>()),
          m_pages(PageModel::Services{*m_station, m_prompter, m_sink, m_events})
    {
        m_station->ConfigReal = layout;
        m_station->ConfigSetting = values;
    }

    PageModel *filled(ConfigPage page, int slot)
    {
        PageModel *model = m_pages.model(page);
        if (model && (!model->isFilled() || model->slot() != slot))
            model->fill(slot);
        return model;
    }

private:
    SilentPrompter m_prompter;
    SilentSink m_sink;
    StationEvents m_events;
    std::unique_ptr<Station> m_station;
    PageModels m_pages;
};

QString valueText(const PageModel &page, int field, int row)
{
    const QString text = page.text(field, row);
    const FieldDescriptor &d = page.field(field);
    if (!d.unit || text.isEmpty())
        return text;
    const QString unit = d.unit(FieldContext(page, field, row));
    return unit.isEmpty() ? text : text + QLatin1Char(' ') + unit;
}

class ChangeCollector
{
public:
    ChangeCollector(const NodeConfig &present, const NodeConfig &wanted)
        : m_present(present), m_wanted(wanted), m_old(present, present), m_new(present, wanted)
    {
    }

    void collectSlot(int slot)
    {
        const auto s = size_t(slot);
        const QString module = m_present.Module[s];
        if (m_wanted.Module[s] != module) {
            m_rows.push_back({slot, module, -1, QStringLiteral("Module"), module, m_wanted.Module[s], 0});
            return;
        }
        if (module.isEmpty())
            return;
        m_carried = downloadCommandsFor(module, m_wanted.MCUVersion);
        collectPage(pageForModule(module), slot, false);
        collectPage(ConfigPage::CommonIom, slot, true);
    }

    std::vector<ChangeRow> rows()
    {
        std::stable_sort(m_rows.begin(), m_rows.end(), [](const ChangeRow &a, const ChangeRow &b) {
            return a.slot != b.slot ? a.slot < b.slot : a.channel < b.channel;
        });
        return std::move(m_rows);
    }

private:
    // The common page has one row per slot; the other pages one per channel.
    void collectPage(ConfigPage page, int slot, bool rowsAreSlots)
    {
        PageModel *oldPage = m_old.filled(page, rowsAreSlots ? 0 : slot);
        PageModel *newPage = m_new.filled(page, rowsAreSlots ? 0 : slot);
        if (!oldPage || !newPage)
            return;
        for (int f = 0; f < oldPage->fieldCount(); ++f) {
            const FieldDescriptor &d = oldPage->field(f);
            if (!d.read || m_carried.count(d.downloadCommand) == 0)
                continue;
            const bool perChannel = d.scope == FieldScope::Channel && !rowsAreSlots;
            const int firstRow = rowsAreSlots ? slot : 0;
            const int endRow = perChannel ? oldPage->rowsInUse() : firstRow + 1;
            for (int row = firstRow; row < endRow; ++row) {
                if (d.read(m_present, slot, row) == d.read(m_wanted, slot, row))
                    continue;
                m_rows.push_back({slot, m_present.Module[size_t(slot)], perChannel ? row : -1, d.heading,
                                  valueText(*oldPage, f, row), valueText(*newPage, f, row),
                                  d.downloadCommand});
            }
        }
    }

    const NodeConfig &m_present;
    const NodeConfig &m_wanted;
    PageSide m_old;
    PageSide m_new;
    std::set<int> m_carried;
    std::vector<ChangeRow> m_rows;
};

} // namespace

std::vector<ChangeRow> pendingChanges(const Station &station)
{
    ChangeCollector collector(station.ConfigReal, station.ConfigSetting);
    for (int slot = 0; slot < kUsedSlots; ++slot)
        if (station.ConfigSetting.DownloadPending[size_t(slot)] == kTrue)
            collector.collectSlot(slot);
    return collector.rows();
}

std::vector<ChangeRow> configurationChanges(const NodeConfig &present, const NodeConfig &target)
{
    ChangeCollector collector(present, target);
    for (int slot = 0; slot < kUsedSlots; ++slot)
        collector.collectSlot(slot);
    return collector.rows();
}

bool anySlotPending(const NodeConfig &setting)
{
    for (int slot = 0; slot < kUsedSlots; ++slot)
        if (setting.DownloadPending[size_t(slot)] == kTrue)
            return true;
    return false;
}

QString changeListHeader()
{
    return QStringLiteral("Slot\tModule\tChannel\tField\tOld\tNew\tCommand");
}

QString changeRowLine(const ChangeRow &row)
{
    const QStringList cells = {QString::number(row.slot),
                               row.module,
                               row.channel < 0 ? QString() : QString::number(row.channel),
                               row.field,
                               row.oldValue,
                               row.newValue,
                               row.command > 0 ? QString::number(row.command) : QString()};
    return cells.join(QLatin1Char('\t'));
}

} // namespace ondrix
