/*
 * Builds the change list of a Download by encoding each written slot from both records with the
 * Download's own command encoder, comparing the writes, and naming each differing command through
 * the page fields that carry it. PageSide gives each record its own station and page models, so
 * old values are rendered with the old range and new values with the new range. ChangeCollector
 * gathers rows slot by slot: field rows first, then register rows for commands that no field
 * names, and a single reason row when nothing differs. rows() sorts the rows and hands them over.
 * The public functions feed it different pairs of records and format the rows for the command
 * line.
 */
#include "editor/change_list.h"

#include "editor/field_context.h"
#include "editor/page_catalog.h"
#include "editor/silent_services.h"
#include "model/catalog.h"
#include "model/config_page.h"
#include "model/prompter.h"
#include "model/report_sink.h"
#include "model/station_events.h"
#include "transfer/download_commands.h"

#include <algorithm>
#include <memory>
#include <set>

namespace ondrix
{

namespace
{

// One side of the comparison: pages over a station whose two copies are
// that side's record, so that a value reads exactly as its page would show
// it, in the units of that side's range.
class PageSide
{
public:
    // Members are initialised in declaration order, so the prompter, sink, events and station all
    // exist before m_pages is built over them; moving m_station below m_pages would hand the pages
    // a null station. Both copies hold the record so that a page shows it whichever copy it reads.
    explicit PageSide(const NodeConfig &values)
        : m_station(std::make_unique<Station>()),
          m_pages(PageModel::Services{*m_station, m_prompter, m_sink, m_events})
    {
        m_station->ConfigReal = values;
        m_station->ConfigSetting = values;
    }

    PageModel *filled(ConfigPage page, int slot)
    {
        PageModel *model = m_pages.model(page);
        // Refills only on first use or for another slot; the common page is always asked for slot
        // 0, so it is filled once and then read row by row.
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

QString rawNumber(double raw)
{
    // Twelve significant digits in the shorter of fixed or exponent form; 3.5 prints as "3.5" and
    // 1e15 as "1e+15".
    return QString::number(raw, 'g', 12);
}

QString valueText(const PageModel &page, int field, int row)
{
    const FieldDescriptor &d = page.field(field);
    const QString text = page.text(field, row);
    // Empty text stays empty rather than becoming a bare unit.
    if (!d.unit || text.isEmpty())
        return text;
    const QString unit = d.unit(FieldContext(page, field, row));
    // Example: text "4.0" with unit "V" gives "4.0 V".
    return unit.isEmpty() ? text : text + QLatin1Char(' ') + unit;
}

// The parameters of a command (after its number and slot), as numbers.
QString registersText(const CommandBlockWrite &write)
{
    // A write that could not be encoded shows its error instead of its registers.
    if (!write.runtimeError.isEmpty())
        return write.runtimeError;
    QStringList words;
    // Registers 0 and 1 hold the command number and the slot, so they are left out.
    for (size_t i = 2; i < write.registers.size(); ++i)
        words << QString::number(write.registers[i]);
    return words.join(QLatin1Char(' '));
}

int commandOf(const CommandBlockWrite &write)
{
    // A write without registers counts as command 0.
    return write.registers.empty() ? 0 : write.registers.front();
}

bool sameWrite(const CommandBlockWrite &a, const CommandBlockWrite &b)
{
    return a.registers == b.registers && a.runtimeError == b.runtimeError;
}

// The writes of a slot as a Download of the record would send them.
std::vector<CommandBlockWrite> writesOf(const NodeConfig &config, int slot)
{
    // The slot is marked pending in a copy, so its writes are built as for a slot queued for
    // Download while the caller's record stays unchanged.
    auto pending = std::make_unique<NodeConfig>(config);
    pending->DownloadPending[size_t(slot)] = kTrue;
    return downloadSlotCommands(*pending, slot);
}

QString rewriteReason(const NodeConfig &present, int slot)
{
    const auto s = size_t(slot);
    // An expected module that differs from the inserted one explains a full rewrite; otherwise the
    // slot was only marked for Download.
    if (!present.PredefinedModule[s].isEmpty() && present.PredefinedModule[s] != present.Module[s])
        return QStringLiteral("written in full: the controller expects %1 in this slot, %2 is inserted")
            .arg(present.PredefinedModule[s], present.Module[s]);
    return QStringLiteral("written again (marked for Download), no value differs");
}

class ChangeCollector
{
public:
    ChangeCollector(const NodeConfig &present, const NodeConfig &wanted)
        : m_present(present), m_wanted(wanted), m_old(present), m_new(wanted)
    {
    }

    // The rows of one slot the Download writes with `written`.
    void collectSlot(int slot, const std::vector<CommandBlockWrite> &written)
    {
        const auto s = size_t(slot);
        const QString module = m_present.Module[s];
        // A different module makes a field comparison meaningless, so the slot gets one Module row
        // and nothing else.
        if (m_wanted.Module[s] != module) {
            m_rows.push_back({slot, module, -1, QStringLiteral("Module"), module, m_wanted.Module[s], 0,
                              ChangeKind::Module});
            return;
        }
        const size_t first = m_rows.size();
        // The controller's side is encoded the same way, so the two write lists can be compared
        // position by position.
        const std::vector<CommandBlockWrite> present = writesOf(m_present, slot);
        // The commands that differ, by number; a command sent more than once
        // (the state changes) counts when any of its writes differs.
        std::set<int> sent;
        std::set<int> differing;
        // Writes are paired by position, and the extra writes of the longer list count as
        // differing. For example, three wanted writes against two present ones mark the third
        // write's command as differing. `sent` holds only the wanted side's commands.
        for (size_t i = 0; i < std::max(written.size(), present.size()); ++i) {
            const CommandBlockWrite *now = i < written.size() ? &written[i] : nullptr;
            const CommandBlockWrite *before = i < present.size() ? &present[i] : nullptr;
            if (now)
                sent.insert(commandOf(*now));
            if (!now || !before || !sameWrite(*now, *before)) {
                if (now)
                    differing.insert(commandOf(*now));
                if (before)
                    differing.insert(commandOf(*before));
            }
        }
        std::set<int> named;
        // A slot without a module has no page to read, so every differing command there becomes a
        // register row.
        if (!module.isEmpty()) {
            collectPage(pageForModule(module), slot, false, sent, named);
            // The common page's per-slot values are compared as well, under the same rule that
            // their command must be among the slot's writes.
            collectPage(ConfigPage::CommonIom, slot, true, sent, named);
        }
        // A differing command no field names is shown by its registers.
        for (int command : differing) {
            // A command already shown through a field row is not listed again by its registers.
            if (named.count(command))
                continue;
            m_rows.push_back({slot, module, -1, QStringLiteral("Command %1").arg(command),
                              commandText(present, command), commandText(written, command), command,
                              ChangeKind::Registers});
        }
        // If no row was added, every write matched, so the slot gets one row giving the reason it
        // is written at all.
        if (m_rows.size() == first)
            m_rows.push_back({slot, module, -1, QStringLiteral("Slot"), QString(), rewriteReason(m_present, slot), 0,
                              ChangeKind::Rewritten});
    }

    std::vector<ChangeRow> rows()
    {
        // The sort is stable, so rows of the same slot and channel keep the page's field order;
        // channel -1 (slot values) sorts before channel 0.
        std::stable_sort(m_rows.begin(), m_rows.end(), [](const ChangeRow &a, const ChangeRow &b) {
            return a.slot != b.slot ? a.slot < b.slot : a.channel < b.channel;
        });
        // Call once per collector: the rows are moved out.
        return std::move(m_rows);
    }

private:
    static QString commandText(const std::vector<CommandBlockWrite> &writes, int command)
    {
        QStringList texts;
        for (const CommandBlockWrite &w : writes)
            if (commandOf(w) == command)
                texts << registersText(w);
        // Example: two writes of the command give "a / b"; a command that one side never sends
        // shows "(not sent)" on that side.
        return texts.isEmpty() ? QStringLiteral("(not sent)") : texts.join(QStringLiteral(" / "));
    }

    // The common page has one row per slot; the other pages one per channel.
    // A field is listed where its raw value differs, or where its text does
    // (the same raw value under another range); only fields a Download sends
    // to the module count.
    void collectPage(ConfigPage page, int slot, bool rowsAreSlots, const std::set<int> &sent,
                     std::set<int> &named)
    {
        // The common page has one row per slot, so it is filled for slot 0 and read at row `slot`.
        PageModel *oldPage = m_old.filled(page, rowsAreSlots ? 0 : slot);
        PageModel *newPage = m_new.filled(page, rowsAreSlots ? 0 : slot);
        if (!oldPage || !newPage)
            return;
        for (int f = 0; f < oldPage->fieldCount(); ++f) {
            const FieldDescriptor &d = oldPage->field(f);
            // Fields without a read binding, or whose command this Download does not send, are
            // skipped, so values that are never sent never appear as changes.
            if (!d.read || sent.count(d.downloadCommand) == 0)
                continue;
            const bool perChannel = d.scope == FieldScope::Channel && !rowsAreSlots;
            const int firstRow = rowsAreSlots ? slot : 0;
            // Channel rows run to the larger rowsInUse of the two pages; slot-wide values use one
            // row.
            const int endRow =
                perChannel ? std::max(oldPage->rowsInUse(), newPage->rowsInUse()) : firstRow + 1;
            for (int row = firstRow; row < endRow; ++row) {
                // Raw values come straight from the records; the texts come from the pages, each
                // in its own range's units.
                const double oldRaw = d.read(m_present, slot, row);
                const double newRaw = d.read(m_wanted, slot, row);
                QString oldText = valueText(*oldPage, f, row);
                QString newText = valueText(*newPage, f, row);
                if (oldRaw == newRaw && oldText == newText)
                    continue;
                // Equal texts over different raw values get the raw numbers appended so the
                // difference shows; with empty text the trimmed result is just "(raw 5)".
                if (oldText == newText) {
                    // Registers that differ behind the same text.
                    oldText = QStringLiteral("%1 (raw %2)").arg(oldText, rawNumber(oldRaw)).trimmed();
                    newText = QStringLiteral("%1 (raw %2)").arg(newText, rawNumber(newRaw)).trimmed();
                }
                // Recording the command stops collectSlot from adding a register row for it as
                // well.
                named.insert(d.downloadCommand);
                m_rows.push_back({slot, m_present.Module[size_t(slot)], perChannel ? row : -1, d.heading, oldText,
                                  newText, d.downloadCommand, ChangeKind::Value});
            }
        }
    }

    const NodeConfig &m_present;
    const NodeConfig &m_wanted;
    PageSide m_old;
    PageSide m_new;
    std::vector<ChangeRow> m_rows;
};

} // namespace

std::vector<ChangeRow> downloadChanges(const NodeConfig &present, const NodeConfig &wanted)
{
    ChangeCollector collector(present, wanted);
    for (int slot = 0; slot < kUsedSlots; ++slot) {
        // A slot whose write list comes back empty is not written by this Download and gets no
        // rows.
        const std::vector<CommandBlockWrite> written = downloadWrites(wanted, slot);
        if (!written.empty())
            collector.collectSlot(slot, written);
    }
    return collector.rows();
}

std::vector<ChangeRow> pendingChanges(const Station &station)
{
    return downloadChanges(controllerOrReal(station), station.ConfigSetting);
}

std::vector<ChangeRow> configurationChanges(const NodeConfig &present, const NodeConfig &target)
{
    auto everySlot = std::make_unique<NodeConfig>(target);
    for (int slot = 0; slot < kUsedSlots; ++slot) {
        const auto s = size_t(slot);
        // Every slot with a module on either side is marked for Download, so the comparison covers
        // the whole file and not only the slots already queued.
        everySlot->DownloadPending[s] =
            present.Module[s].isEmpty() && target.Module[s].isEmpty() ? kFalse : kTrue;
    }
    std::vector<ChangeRow> rows = downloadChanges(present, *everySlot);
    // Without this, each slot in which nothing differs would contribute a Rewritten row.
    std::erase_if(rows, [](const ChangeRow &row) { return row.kind == ChangeKind::Rewritten; });
    return rows;
}

std::vector<int> slotsToWrite(const NodeConfig &setting)
{
    std::vector<int> written;
    for (int slot = 0; slot < kUsedSlots; ++slot)
        if (!downloadWrites(setting, slot).empty())
            written.push_back(slot);
    return written;
}

bool anySlotPending(const NodeConfig &setting)
{
    return !slotsToWrite(setting).empty();
}

QString changeListHeader()
{
    return QStringLiteral("Slot\tModule\tChannel\tField\tOld\tNew\tCommand");
}

QString changeRowLine(const ChangeRow &row)
{
    // Seven cells, matching the header; channel -1 and command 0 print as empty cells.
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
