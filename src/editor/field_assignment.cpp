/*
 * Parses, lists and applies command-line field assignments by driving the page models as a user
 * would. parseFieldAssignment checks the form, the slot, the field name and the channel.
 * isKnownFieldName and fieldsListing read the field tables of page models built over an empty
 * station. applyFieldAssignments feeds each assignment to an AssignmentRun, which keeps one page
 * open and presses "Set" when the next assignment belongs to another page or slot, and after the
 * last one. The run stops at the first refusal with its reason, and keeps a page's fill messages
 * as notes.
 */
#include "editor/field_assignment.h"

#include "editor/entry_number.h"
#include "editor/silent_services.h"
#include "model/catalog.h"
#include "model/duplex_pair.h"

#include <QRegularExpression>

namespace ondrix
{

namespace
{

// The upper bound of a parsed channel; a page's own row checks in apply narrow it further.
constexpr int kLargestRow = 31; // the DO page's 32 boxes

// Page models over an empty station, for their field tables.
struct DescribedPages {
    Station station;
    SilentPrompter prompter;
    SilentSink sink;
    StationEvents events;
    // The pages member is declared last because it is built from the four members above, and
    // members are initialised in declaration order.
    PageModels pages{{station, prompter, sink, events}};
};

// Each message's text is trimmed, and the texts are joined with "; ".
QString joinMessages(const PageMessages &messages)
{
    QStringList texts;
    for (const PageMessage &m : messages)
        texts << m.text.trimmed();
    return texts.join(QStringLiteral("; "));
}

QString valueDescription(const FieldDescriptor &d)
{
    // A text box is described as "number" when it has a key filter and as "text" otherwise. Fixed
    // choices are listed joined by "|". Any other control takes its items from the module.
    if (d.kind == ControlKind::Text)
        return d.keyFilter == KeyFilter::None ? QStringLiteral("text") : QStringLiteral("number");
    if (!d.choices.isEmpty())
        return d.choices.join(QLatin1Char('|'));
    return QStringLiteral("an item of the module's list");
}

QString pageModels(ConfigPage page)
{
    // The common page serves every slot, so it lists no models.
    if (page == ConfigPage::CommonIom)
        return QStringLiteral("every slot that holds a module");
    QStringList models;
    for (const QString &model : catalogModelNames())
        if (pageForModule(model) == page)
            models << model;
    return models.join(QLatin1Char(' '));
}

int findItem(const QStringList &items, const QString &value)
{
    // An exact match wins first, so items that differ only in case stay distinct. Otherwise the
    // first case-insensitive match is used ("preset" picks "Preset"), and -1 means none matched.
    const int exact = int(items.indexOf(value));
    if (exact >= 0)
        return exact;
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i).compare(value, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The run of applyFieldAssignments: one page open at a time, "Set" when the
// next assignment leaves it.
class AssignmentRun
{
public:
    // Only references are held; the pages and the station must outlive the run.
    AssignmentRun(PageModels &pages, Station &station) : m_pages(pages), m_station(station) {}

    bool apply(const FieldAssignment &a);
    bool finish() { return close(); }

    QString error;
    QStringList notes;

private:
    bool fail(const FieldAssignment &a, const QString &why)
    {
        error = a.text + QStringLiteral(": ") + why;
        return false;
    }
    bool close();
    bool open(const FieldAssignment &a, ConfigPage page);
    bool applyValue(const FieldAssignment &a, int field, int row);

    PageModels &m_pages;
    Station &m_station;
    PageModel *m_open = nullptr;
    // Holds -1 while the common page is open, or while no page is.
    int m_openSlot = -1;
};

bool AssignmentRun::close()
{
    if (!m_open)
        return true;
    PageModel *page = m_open;
    // m_open is cleared before set(), so a failed "Set" still leaves no page open.
    m_open = nullptr;
    if (!page->set()) {
        error = m_openSlot < 0 ? QStringLiteral("\"Set\" of the page %1 failed").arg(page->frameName())
                               : QStringLiteral("\"Set\" of the page %1 for slot %2 failed")
                                     .arg(page->frameName())
                                     .arg(m_openSlot);
        return false;
    }
    return true;
}

bool AssignmentRun::open(const FieldAssignment &a, ConfigPage page)
{
    if (page == ConfigPage::CommonIom) {
        m_open = m_pages.openCommonPage();
        m_openSlot = -1;
    } else {
        // The module name is used only in the refusal messages below.
        const QString module = m_station.ConfigReal.Module[size_t(a.slot)];
        m_station.CurrentSlot = int16_t(a.slot);
        const ConfigPage slotPage = m_pages.openSlot(a.slot);
        if (slotPage == ConfigPage::NoModule)
            return fail(
                a, module.isEmpty()
                       ? QStringLiteral("slot %1 holds no module").arg(a.slot)
                       : QStringLiteral("slot %1 (%2) has no configuration page").arg(a.slot).arg(module));
        // model() is null for a page that has no model; that case is refused just below.
        m_open = m_pages.model(slotPage);
        m_openSlot = a.slot;
        if (!m_open)
            return fail(a, QStringLiteral("the page %1 of slot %2 (%3) cannot be edited yet")
                               .arg(pageFrameName(slotPage))
                               .arg(a.slot)
                               .arg(module));
        if (m_open->readOnly()) {
            // The read-only page is dropped so that finish() never presses "Set" on the duplex
            // partner.
            m_open = nullptr;
            return fail(a, QStringLiteral("slot %1 is the duplex partner of slot %2; its page is read-only")
                               .arg(a.slot)
                               .arg(duplexPartner(a.slot)));
        }
    }
    // Messages the page showed while filling become notes, not refusals.
    if (m_open)
        for (const PageMessage &m : m_open->fillMessages())
            notes << m.title + QStringLiteral(": ") + m.text;
    return m_open != nullptr;
}

bool AssignmentRun::apply(const FieldAssignment &a)
{
    // The slot is checked again because the assignments need not have come through
    // parseFieldAssignment.
    if (a.slot < 0 || a.slot >= kUsedSlots)
        return fail(a, QStringLiteral("the slot must be 0 to 7"));
    PageModel *common = m_pages.model(ConfigPage::CommonIom);
    // A field name the common page has always goes to the common page, whatever the slot.
    // Otherwise the page is the one the slot's real module gives.
    const bool onCommonPage = common && common->fieldByCliName(a.field) >= 0;
    const ConfigPage wanted =
        onCommonPage ? ConfigPage::CommonIom : pageForSlot(m_station.ConfigReal, a.slot);
    // The common page stays open for any slot, but a slot page only for the same slot. For
    // example, 0.a then 0.b share one "Set", while 0.a then 1.a first set slot 0's page.
    const bool sameOpen = m_open && m_open->page() == wanted && (onCommonPage || m_openSlot == a.slot);
    if (!sameOpen) {
        // The old page is set before the new one opens; a failed "Set" ends the run there.
        if (!close() || !open(a, wanted))
            return false;
    }
    PageModel &page = *m_open;
    const int field = page.fieldByCliName(a.field);
    if (field < 0) {
        QStringList names;
        for (const FieldDescriptor &d : page.fields())
            if (!d.cliName.isEmpty())
                names << d.cliName;
        return fail(a, QStringLiteral("the page %1 of slot %2 has no field %3 (it has %4)")
                           .arg(page.frameName())
                           .arg(a.slot)
                           .arg(a.field, names.join(QStringLiteral(", "))));
    }
    const FieldDescriptor &d = page.field(field);
    int row = 0;
    if (onCommonPage) {
        if (a.channel) {
            // The AO and RTD/TC pages name their per-channel bit apart.
            const QString perChannel = QStringLiteral("channel-") + a.field;
            // A channel on a common-page field is refused. The message points to the per-channel
            // name only when some page has a field of that name.
            return fail(a, isKnownFieldName(perChannel)
                               ? QStringLiteral("%1 is set per slot, without a channel; a channel's is %2[CH]")
                                     .arg(a.field, perChannel)
                               : QStringLiteral("%1 is set per slot, without a channel").arg(a.field));
        }
        // On the common page the row is the slot number itself.
        row = a.slot;
    } else if (d.scope == FieldScope::Page) {
        if (a.channel)
            return fail(a, QStringLiteral("%1 is a setting of the module, without a channel").arg(a.field));
    } else {
        if (!a.channel)
            return fail(a, QStringLiteral("%1 needs a channel: %1[CH]").arg(a.field));
        row = *a.channel;
        // The channel must be within the field's rows and the stored rows, and must be a shown
        // row. The message gives the range 0 to rowsInUse() - 1.
        if (row >= page.rowsOf(field) || row >= page.rowsStored() || !page.rowShown(row))
            return fail(
                a,
                page.rowsInUse() > 0
                    ? QStringLiteral("slot %1 shows channels 0 to %2").arg(a.slot).arg(page.rowsInUse() - 1)
                    : QStringLiteral("slot %1 shows no channels").arg(a.slot));
    }
    // Hidden cells and disabled cells are refused. On the common page a disabled row is reported
    // as an empty slot.
    if (!page.cell(field, row).shown)
        return fail(a, QStringLiteral("%1 is not shown on this page").arg(a.field));
    if (!page.cellEditable(field, row))
        return fail(a, onCommonPage
                           ? QStringLiteral("slot %1 holds no module; its row is disabled").arg(a.slot)
                           : QStringLiteral("%1 cannot be changed on this page").arg(a.field));
    return applyValue(a, field, row);
}

bool AssignmentRun::applyValue(const FieldAssignment &a, int field, int row)
{
    PageModel &page = *m_open;
    const FieldDescriptor &d = page.field(field);
    if (d.kind == ControlKind::Text) {
        // Every character is checked against the box's key filter before anything is typed, so a
        // refused character leaves the box unchanged.
        for (const QChar c : a.value)
            if (!page.keyAccepted(field, c))
                return fail(a, QStringLiteral("the box %1 does not take the character '%2'")
                                   .arg(controlArrayName(d.controlName, row), c));
        page.editText(field, row, a.value);
        // leaveEntry runs the box's entry rule; any message it returns refuses the assignment.
        const PageMessages messages = page.leaveEntry(field, row);
        if (!messages.isEmpty())
            return fail(a, joinMessages(messages));
        const QString result = page.text(field, row);
        // The page may rewrite the text; only a change of numeric value refuses. For example, "2"
        // shown as "2.0" passes, while a rewrite of "200" to "100" fails.
        if (result != a.value && entryTextValue(result) != entryTextValue(a.value))
            return fail(a, QStringLiteral("the page changes %1 to %2").arg(a.value, result));
        return true;
    }
    // The items come from the cell, so options built for the slot's module are matched.
    const QStringList items = page.cell(field, row).items;
    const int index = findItem(items, a.value);
    if (index < 0)
        return fail(a, QStringLiteral("%1 is not one of: %2").arg(a.value, items.join(QStringLiteral(", "))));
    // Any message from the pick, such as a warning, refuses the assignment.
    const PageMessages messages = page.pickChoice(field, row, index);
    if (!messages.isEmpty())
        return fail(a, joinMessages(messages));
    return true;
}

} // namespace

AssignmentParse parseFieldAssignment(const QString &text)
{
    // Matches the slot digits, a lowercase field name, an optional [digits] channel, "=" and then
    // the rest as the value, newlines included.
    static const QRegularExpression form(QStringLiteral("^(\\d+)\\.([a-z0-9_-]+)(?:\\[(\\d+)\\])?=(.*)$"),
                                         QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return {std::nullopt, QStringLiteral("%1: not of the form SLOT.FIELD[CH]=VALUE").arg(text)};
    FieldAssignment a;
    a.text = text;
    bool ok = false;
    // toInt reports failure on a digit string too large for int, which is refused like any slot
    // outside 0..7.
    a.slot = match.captured(1).toInt(&ok);
    if (!ok || a.slot < 0 || a.slot >= kUsedSlots)
        return {std::nullopt, QStringLiteral("%1: the slot must be 0 to 7").arg(text)};
    a.field = match.captured(2);
    if (!isKnownFieldName(a.field))
        return {std::nullopt,
                QStringLiteral("%1: no page has a field %2 (see: ondrix40-cli fields)").arg(text, a.field)};
    // Capture 3 is empty when there are no brackets, leaving channel unset.
    if (match.hasCaptured(3) && !match.captured(3).isEmpty()) {
        const int channel = match.captured(3).toInt(&ok);
        if (!ok || channel < 0 || channel > kLargestRow)
            return {std::nullopt,
                    QStringLiteral("%1: the channel must be 0 to %2").arg(text).arg(kLargestRow)};
        a.channel = channel;
    }
    // The value may be empty; what an empty value does is decided when it is applied.
    a.value = match.captured(4);
    return {a, {}};
}

bool isKnownFieldName(const QString &name)
{
    // Each call builds a fresh set of page models over an empty station.
    const DescribedPages described;
    for (const auto &model : described.pages.all())
        if (model->fieldByCliName(name) >= 0)
            return true;
    return false;
}

QString fieldsListing()
{
    const DescribedPages described;
    QString out;
    for (const auto &model : described.pages.all()) {
        out += QStringLiteral("%1 \"%2\": %3\n")
                   .arg(model->frameName(), model->caption(), pageModels(model->page()));
        for (const FieldDescriptor &d : model->fields()) {
            if (d.cliName.isEmpty())
                continue;
            // "[CH]" is printed only for channel fields off the common page, whose rows are the
            // slots.
            const bool perRow = d.scope == FieldScope::Channel && model->page() != ConfigPage::CommonIom;
            QString note;
            // "(not shown)" takes precedence over "(read-only)".
            if (!d.shown)
                note = QStringLiteral(" (not shown)");
            else if (!d.editable)
                note = QStringLiteral(" (read-only)");
            out += QStringLiteral("  %1%2  %3  %4%5\n")
                       .arg(d.cliName, perRow ? QStringLiteral("[CH]") : QString(), d.controlName,
                            valueDescription(d), note);
        }
    }
    return out;
}

AssignmentResult applyFieldAssignments(PageModels &pages, Station &station,
                                       const QList<FieldAssignment> &assignments)
{
    AssignmentRun run(pages, station);
    AssignmentResult result;
    for (const FieldAssignment &a : assignments) {
        // The run stops at the first refusal; pages already set keep what was stored.
        if (!run.apply(a)) {
            result.ok = false;
            break;
        }
    }
    // finish() runs only when every assignment applied, so after a refusal the open page is never
    // set.
    if (result.ok && !run.finish())
        result.ok = false;
    // The error stays empty when every assignment and the final "Set" succeeded.
    result.error = run.error;
    result.notes = run.notes;
    return result;
}

} // namespace ondrix
