/*
 * Keeps one FieldCell grid per page: each field has pageRows cells when it is channel-scoped and
 * one cell when it is page-scoped, all driven by the descriptor table. fill reads ConfigSetting
 * through each descriptor and turns raw values into text or an item, keeping the raw value, choice
 * and items. User actions then change only the cells. set converts every stored cell before
 * writing any of them into ConfigSetting. It marks DownloadPending when a carried field differs
 * from the controller's copy, then records the cells as stored. FieldContext and EntryContext let
 * conversions and entry rules read or rewrite the other cells of the same row.
 */
#include "editor/page_model.h"

#include "editor/download_relevance.h"
#include "editor/duplex_copy.h"
#include "editor/entry_number.h"
#include "editor/field_context.h"
#include "link/time_stamp.h"
#include "model/duplex_pair.h"
#include "model/range_codes.h"
#include "model/range_table.h"

#include <algorithm>

namespace ondrix
{

PageModel::PageModel(ConfigPage page, QString caption, std::vector<FieldDescriptor> fields, int pageRows,
                     Services services, QObject *parent)
    : QObject(parent), m_page(page), m_caption(std::move(caption)), m_fields(std::move(fields)),
      m_pageRows(std::clamp(pageRows, 1, kUsedChannels * 2)), m_services(services)
{
    // Cells exist for every page row before any fill. All of them start disabled and hold the
    // fixed choices, so a view shows nothing editable until fill.
    m_cells.resize(m_fields.size());
    for (size_t f = 0; f < m_fields.size(); ++f) {
        m_cells[f].resize(size_t(rowsOf(int(f))));
        for (FieldCell &c : m_cells[f]) {
            c.items = m_fields[f].choices;
            c.shown = m_fields[f].shown;
            c.enabled = false;
        }
    }
}

PageModel::~PageModel() = default;

int PageModel::fieldIndex(const QString &controlName) const
{
    for (size_t f = 0; f < m_fields.size(); ++f)
        if (m_fields[f].controlName == controlName)
            return int(f);
    return -1;
}

int PageModel::fieldByCliName(const QString &cliName) const
{
    // An empty cliName never matches, so a field without a command-line name cannot be found, even
    // by an empty query.
    for (size_t f = 0; f < m_fields.size(); ++f)
        if (!m_fields[f].cliName.isEmpty() && m_fields[f].cliName == cliName)
            return int(f);
    return -1;
}

int PageModel::rowsOf(int field) const
{
    // at() throws std::out_of_range for a bad field index.
    return m_fields.at(size_t(field)).scope == FieldScope::Channel ? m_pageRows : 1;
}

int PageModel::channelCount() const
{
    return pageChannelCount(station().ConfigReal, m_page, m_slot);
}

bool PageModel::slotReadOnly() const
{
    return IsDuplexPartnerSlot(station().ConfigSetting, m_slot);
}

const FieldCell &PageModel::cell(int field, int row) const
{
    // Both indices go through at(), so a bad field or row throws instead of reading past the grid.
    return m_cells.at(size_t(field)).at(size_t(row));
}

FieldCell &PageModel::mutableCell(int field, int row)
{
    return m_cells.at(size_t(field)).at(size_t(row));
}

bool PageModel::cellEditable(int field, int row) const
{
    // Out-of-range indices give false here instead of throwing.
    if (field < 0 || field >= fieldCount() || row < 0 || row >= rowsOf(field))
        return false;
    const FieldCell &c = cell(field, row);
    // Page-scoped fields are not tied to a channel row, so only channel fields need their row to
    // be shown.
    const bool rowInUse = m_fields[size_t(field)].scope == FieldScope::Page || rowShown(row);
    return m_filled && rowInUse && c.shown && c.enabled;
}

// --- Fill ------------------------------------------------------------------

void PageModel::fill(int slot)
{
    // Slot -1 becomes 0.
    m_slot = std::clamp(slot, 0, kUsedSlots - 1);
    m_filled = true;
    // A module that reports 32 channels on a 16-row page uses 16 rows; a negative count uses none.
    m_rowsInUse = std::clamp(channelCount(), 0, m_pageRows);
    m_readOnly = slotReadOnly();
    m_fillMessages.clear();
    for (int f = 0; f < fieldCount(); ++f) {
        const FieldDescriptor &d = m_fields[size_t(f)];
        const int rows = d.scope == FieldScope::Channel ? m_rowsInUse : 1;
        // Every row gets its shown and enabled flags reset, but only rows in use are read again.
        // Rows past the count keep whatever an earlier fill put there.
        for (int row = 0; row < rowsOf(f); ++row) {
            FieldCell &c = mutableCell(f, row);
            c.shown = d.shown;
            c.enabled = d.editable && !m_readOnly;
            if (row < rows)
                fillCell(f, row);
        }
    }
    // afterFill runs once every cell is read, so page rules can look at any cell. changed is
    // emitted before filled.
    afterFill();
    emit changed();
    emit filled();
}

void PageModel::fillCell(int field, int row)
{
    const FieldDescriptor &d = m_fields[size_t(field)];
    FieldCell &c = mutableCell(field, row);
    // A field with no read is filled as raw 0.
    const double raw = d.read ? d.read(station().ConfigSetting, m_slot, row) : 0.0;
    c.filled = true;
    c.filledRaw = raw;
    const FieldContext context(*this, field, row);
    if (d.kind == ControlKind::Text) {
        c.text = d.toText ? d.toText(context, raw) : QString();
        return;
    }
    // Items may depend on the value. An index past the items is dropped. With no selection, the
    // text falls back to toText of the raw value: toChoice giving 4 with 3 items leaves choice -1.
    c.items = d.items ? d.items(context, raw) : d.choices;
    c.choice = d.fillsUnselected || !d.toChoice ? -1 : d.toChoice(context, raw);
    if (c.choice >= c.items.size())
        c.choice = -1;
    c.text = c.choice >= 0 ? c.items.at(c.choice) : (d.toText ? d.toText(context, raw) : QString());
    // This snapshot is what cellUnchanged compares against.
    c.filledChoice = c.choice;
    c.filledItems = c.items;
}

// --- What the user does ------------------------------------------------------

void PageModel::setCellText(int field, int row, const QString &text)
{
    // No signal is emitted here; callers emit changed themselves.
    mutableCell(field, row).text = text;
}

void PageModel::setCellChoice(int field, int row, int index)
{
    FieldCell &c = mutableCell(field, row);
    // An index out of range clears both the selection and the text.
    c.choice = index >= 0 && index < c.items.size() ? index : -1;
    c.text = c.choice >= 0 ? c.items.at(c.choice) : QString();
}

void PageModel::setCellEnabled(int field, int row, bool enabled)
{
    mutableCell(field, row).enabled = enabled;
}

void PageModel::setCellShown(int field, int row, bool shown)
{
    mutableCell(field, row).shown = shown;
}

void PageModel::enableField(int field, bool enabled)
{
    // Enabling cannot override a non-editable descriptor or a read-only slot; disabling is always
    // applied.
    const bool allowed = enabled && m_fields[size_t(field)].editable && !m_readOnly;
    for (int row = 0; row < rowsOf(field); ++row)
        mutableCell(field, row).enabled = allowed;
}

void PageModel::editText(int field, int row, const QString &text)
{
    // Retyping the same text emits nothing.
    if (cell(field, row).text == text)
        return;
    setCellText(field, row, text);
    emit changed();
}

PageMessages PageModel::pickChoice(int field, int row, int index)
{
    // Taken before the cell changes, so choicePicked can tell when the user picked the same item
    // again.
    m_pickedShownItem = index >= 0 && cell(field, row).choice == index;
    setCellChoice(field, row, index);
    const PageMessages messages = choicePicked(field, row);
    emit changed();
    return messages;
}

PageMessages PageModel::choicePicked(int, int)
{
    return {};
}

PageMessages PageModel::leaveEntry(int field, int row)
{
    const FieldDescriptor &d = m_fields.at(size_t(field));
    // With no rule, or before a fill, there are no messages and no changed signal.
    if (!d.entryRule || !m_filled)
        return {};
    EntryContext context(*this, field, row);
    d.entryRule(context);
    emit changed();
    return context.messages();
}

bool PageModel::keyAccepted(int field, QChar character) const
{
    const KeyFilter filter = m_fields.at(size_t(field)).keyFilter;
    // Backspace always passes; a box with no filter passes every character.
    if (filter == KeyFilter::None || character == QLatin1Char('\b'))
        return true;
    if ((character >= QLatin1Char('0') && character <= QLatin1Char('9')) || character == QLatin1Char('.'))
        return true;
    // Only the Analog filter lets '-' through.
    return filter == KeyFilter::Analog && character == QLatin1Char('-');
}

std::optional<int> PageModel::enterTarget(int field, int row) const
{
    const FieldDescriptor &d = m_fields.at(size_t(field));
    if (d.enterMove == EnterMove::None || d.scope != FieldScope::Channel || m_rowsInUse < 1)
        return std::nullopt;
    // With 4 rows in use, row 1 goes to 2 and row 3 wraps to 0.
    const int target = row + 1 >= m_rowsInUse ? 0 : row + 1;
    if (d.enterMove == EnterMove::NextEnabledRow && !cell(field, target).enabled)
        return std::nullopt;
    return target;
}

// --- Set -------------------------------------------------------------------

bool PageModel::confirm(const QString &question)
{
    // setConfirmed raises this flag so the question is not asked twice.
    if (m_setConfirmed)
        return true;
    return prompter().message(QStringLiteral("Tool Operation"), question, PromptIcon::Question,
                              PromptButtons::YesNo) == PromptAnswer::Yes;
}

void PageModel::reportStatus(const QString &text, bool logged)
{
    sink().report(timeStamped(text), logged);
}

QString PageModel::withSlot(const QString &text) const
{
    // A text without "%1" is used as it is.
    return text.contains(QLatin1String("%1")) ? text.arg(m_slot) : text;
}

bool PageModel::carries(int downloadCommand) const
{
    // A command of 0 or less means no Download sends the field.
    if (downloadCommand <= 0)
        return false;
    const NodeConfig &setting = station().ConfigSetting;
    return downloadCommandsFor(setting.Module[size_t(m_slot)], setting.MCUVersion).count(downloadCommand) > 0;
}

bool PageModel::cellUnchanged(int field, int row) const
{
    const FieldDescriptor &d = m_fields[size_t(field)];
    const FieldCell &c = cell(field, row);
    // A cell that was never filled counts as changed, so it goes through conversion.
    if (!c.filled)
        return false;
    if (d.kind == ControlKind::Text) {
        // The text still shows the raw value behind it, under the conversion
        // the row has now (a range picked since the fill changes it).
        return d.toText && c.text == d.toText(FieldContext(*this, field, row), c.filledRaw);
    }
    // A choice is unchanged only when both the index and the item list match the fill.
    return c.choice == c.filledChoice && c.items == c.filledItems;
}

std::optional<double> PageModel::rawToStore(int field, int row) const
{
    // A cell left alone stores its exact raw value instead of its text converted back. If toText
    // shows 12.345 as "12.3", the value 12.345 is kept.
    if (cellUnchanged(field, row))
        return cell(field, row).filledRaw;
    const FieldDescriptor &d = m_fields[size_t(field)];
    const FieldContext context(*this, field, row);
    const FieldCell &c = cell(field, row);
    if (d.kind == ControlKind::Text)
        return d.fromText ? d.fromText(context, c.text) : std::nullopt;
    // With no converter for its kind, the cell cannot be stored and "Set" fails.
    return d.fromChoice ? d.fromChoice(context, c.choice) : std::nullopt;
}

bool PageModel::collectWrites(std::vector<PendingWrite> &writes) const
{
    // Fields with no write are skipped and count as success.
    auto collect = [&](int field, int row) {
        if (!m_fields[size_t(field)].write)
            return true;
        const std::optional<double> raw = rawToStore(field, row);
        if (!raw)
            return false;
        writes.push_back({field, row, *raw});
        return true;
    };
    const int rows = std::clamp(rowsStored(), 0, m_pageRows);
    // Channel fields are collected row by row, then page fields at row 0. The first value that
    // cannot be stored stops collection; the partial list is then dropped by set.
    for (int row = 0; row < rows; ++row)
        for (int f = 0; f < fieldCount(); ++f)
            if (m_fields[size_t(f)].scope == FieldScope::Channel && !collect(f, row))
                return false;
    for (int f = 0; f < fieldCount(); ++f)
        if (m_fields[size_t(f)].scope == FieldScope::Page && !collect(f, 0))
            return false;
    return true;
}

bool PageModel::set()
{
    // The short-circuit order means an unfilled or read-only page returns false without asking the
    // question.
    if (!m_filled || m_readOnly || !confirm(texts().setConfirm))
        return false;
    const PageTexts pageTexts = texts();
    NodeConfig &setting = station().ConfigSetting;
    // A slot is marked when it differs from what the controller holds.
    const NodeConfig &real = controllerOrReal(station());
    const auto s = size_t(m_slot);

    // With no channels and no StoreAll, the method returns true without storing anything. CopyOnly
    // still runs the duplex copy and emits slotStored; StopWithoutCopy does neither.
    if (noChannelSet() != NoChannelSet::StoreAll && channelCount() < 1) {
        if (noChannelSet() == NoChannelSet::CopyOnly) {
            copyToPartnerWhenDuplex();
            emit events().slotStored(m_slot);
        }
        return true;
    }

    // Every value is converted before anything is stored: a value that
    // cannot be stored leaves the slot as it was.
    std::vector<PendingWrite> writes;
    if (!collectWrites(writes)) {
        // ConfigSetting is untouched here. An empty setError reports nothing, but the method still
        // returns false.
        if (!pageTexts.setError.isEmpty())
            reportStatus(withSlot(pageTexts.setError), pageTexts.setErrorLogged);
        return false;
    }
    // A field marks the slot when it now differs from what the controller
    // holds and the Download sends it to the module (each descriptor's
    // command is checked against the Download's writes by the tests).
    const std::set<int> carried = downloadCommandsFor(setting.Module[s], setting.MCUVersion);
    bool differs = false;
    for (const PendingWrite &w : writes) {
        const FieldDescriptor &d = m_fields[size_t(w.field)];
        d.write(setting, m_slot, w.row, w.raw);
        // The comparison reads back through the descriptor after the write, so the saturated value
        // is what gets compared. A difference marks the slot only when the slot's Download sends
        // that field's command.
        if (d.read(setting, m_slot, w.row) != d.read(real, m_slot, w.row) && carried.count(d.downloadCommand))
            differs = true;
    }
    // storeExtras is called even when differs is already true, so the extra fields are always
    // stored.
    if (storeExtras())
        differs = true;
    // This only ever sets the pending flag; nothing here clears it.
    if (differs)
        setting.DownloadPending[s] = kTrue;
    // What is stored is now what the page shows: a second "Set" keeps it.
    for (const PendingWrite &w : writes)
        markStored(w.field, w.row, w.raw);
    // The success text is always logged.
    reportStatus(withSlot(pageTexts.setOk), true);
    // The copy runs after the store, so the partner slot receives the new values.
    copyToPartnerWhenDuplex();
    emit events().slotStored(m_slot);
    return true;
}

bool PageModel::setConfirmed()
{
    m_setConfirmed = true;
    const bool stored = set();
    // The flag is cleared again whatever set returned, so later "Set" clicks ask the question.
    m_setConfirmed = false;
    return stored;
}

bool PageModel::holdsUnsetEntries() const
{
    if (!m_filled || m_readOnly)
        return false;
    for (int f = 0; f < fieldCount(); ++f) {
        const FieldDescriptor &d = m_fields[size_t(f)];
        if (!d.write)
            continue;
        // Channel rows are limited by both the stored-row count and the rows in use.
        const int rows = d.scope == FieldScope::Channel ? std::min(rowsStored(), m_rowsInUse) : 1;
        // Only a control the engineer can change holds an entry: a hidden
        // one (the cold junction of an RTD) may show what its rules made.
        for (int row = 0; row < rows; ++row)
            if (cellEditable(f, row) && !cellUnchanged(f, row))
                return true;
    }
    return false;
}

void PageModel::markStored(int field, int row, double raw)
{
    FieldCell &c = mutableCell(field, row);
    // From here on cellUnchanged treats the current content as unchanged.
    c.filled = true;
    c.filledRaw = raw;
    c.filledChoice = c.choice;
    c.filledItems = c.items;
}

void PageModel::rewriteRowForRange(int rangeField, int row, std::initializer_list<RangeRewrite> rewrites)
{
    // The range comes from the combo's current text and the module in ConfigReal. The limits are
    // written only as one-decimal text into the listed boxes of that row and are stored by a later
    // "Set".
    const int16_t code =
        RangeCodeFromText(station().ConfigReal.Module[size_t(m_slot)], text(rangeField, row));
    const RangeLimits limits = GetRealAndRangeAndManuVal(code);
    for (const RangeRewrite &r : rewrites) {
        double value = 0;
        switch (r.limit) {
        case RangeLimit::AlarmLow:
            value = limits.alarmLow;
            break;
        case RangeLimit::AlarmHigh:
            value = limits.alarmHigh;
            break;
        case RangeLimit::NominalLow:
            value = limits.nominalLow;
            break;
        case RangeLimit::NominalHigh:
            value = limits.nominalHigh;
            break;
        }
        setCellText(r.field, row, oneDecimalText(value));
    }
}

void PageModel::copyToPartnerWhenDuplex()
{
    const NodeConfig &setting = station().ConfigSetting;
    // Only an even slot can be the primary of a duplex pair.
    if (m_slot % 2 != 0)
        return;
    const auto s = size_t(m_slot);
    // The copy needs the same non-empty module in both slots and RedundancyToSlot 1 on the even
    // slot.
    if (!setting.Module[s].isEmpty() && setting.Module[s + 1] == setting.Module[s] &&
        setting.RedundancyToSlot[s] == 1)
        copyToDuplexPartner(station(), m_slot);
}

// --- Default -----------------------------------------------------------------

bool PageModel::restoreDefaults()
{
    if (!m_filled || m_readOnly)
        return false;
    const PageTexts pageTexts = texts();
    // The question is asked before the channel check, so a page with no channels still asks, then
    // returns false.
    if (!confirm(pageTexts.defaultConfirm))
        return false;
    if (pageTexts.defaultNeedsChannels && channelCount() < 1)
        return false;
    applyDefaults();
    emit changed();
    // This report goes to the status line only, not to the log.
    if (pageTexts.defaultReportsOk)
        reportStatus(QStringLiteral(" Set IOM default value OK!!"), false);
    return true;
}

// --- Contexts ----------------------------------------------------------------

FieldContext::FieldContext(const PageModel &page, int field, int row)
    : m_page(page), m_field(field), m_row(row)
{
}

int FieldContext::slot() const
{
    return m_page.slot();
}

QString FieldContext::module() const
{
    // The module comes from ConfigReal, not ConfigSetting.
    return m_page.station().ConfigReal.Module[size_t(m_page.slot())];
}

const NodeConfig &FieldContext::setting() const
{
    return m_page.station().ConfigSetting;
}

const NodeConfig &FieldContext::real() const
{
    return m_page.station().ConfigReal;
}

QStringList FieldContext::items() const
{
    return m_page.cell(m_field, m_row).items;
}

QString FieldContext::text(const QString &controlName) const
{
    const int f = m_page.fieldIndex(controlName);
    if (f < 0)
        return {};
    // A page-level control is read at row 0, any other at this row; an unknown name gives an empty
    // text.
    return m_page.cell(f, m_page.rowsOf(f) == 1 ? 0 : m_row).text;
}

int FieldContext::choice(const QString &controlName) const
{
    const int f = m_page.fieldIndex(controlName);
    if (f < 0)
        return -1;
    return m_page.cell(f, m_page.rowsOf(f) == 1 ? 0 : m_row).choice;
}

EntryContext::EntryContext(PageModel &page, int field, int row)
    : FieldContext(page, field, row), m_mutablePage(page)
{
}

QString EntryContext::ownText() const
{
    return m_mutablePage.cell(field(), row()).text;
}

void EntryContext::setOwnText(const QString &text)
{
    m_mutablePage.setCellText(field(), row(), text);
}

QString EntryContext::storedText() const
{
    const FieldCell &c = m_mutablePage.cell(field(), row());
    const FieldDescriptor &d = m_mutablePage.field(field());
    // Before a fill, or without toText, the stored text is just the current text.
    if (!c.filled || !d.toText)
        return c.text;
    return d.toText(*this, c.filledRaw);
}

void EntryContext::setText(const QString &controlName, const QString &text)
{
    const int f = m_mutablePage.fieldIndex(controlName);
    // An unknown name is ignored. No signal is sent; leaveEntry emits changed after the rule.
    if (f >= 0)
        m_mutablePage.setCellText(f, m_mutablePage.rowsOf(f) == 1 ? 0 : row(), text);
}

} // namespace ondrix
