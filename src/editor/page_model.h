#pragma once

#include "editor/field_descriptor.h"
#include "editor/page_message.h"
#include "editor/row_layout.h"
#include "model/config_page.h"
#include "model/prompter.h"
#include "model/report_sink.h"
#include "model/station.h"
#include "model/station_events.h"

#include <QObject>

#include <optional>
#include <set>
#include <vector>

namespace ondrix
{

// What one control of a page holds. The fill also keeps the raw value behind
// it, so that "Set" stores a value the user left alone exactly as it was
// instead of converting its rounded text back.
struct FieldCell {
    QString text;      // a text box's text; a choice's shown item text
    int choice = -1;   // item index of a choice or check field
    QStringList items; // items of a choice field
    bool enabled = true;
    bool shown = true;
    bool filled = false; // the fill put the raw value below here
    double filledRaw = 0;
    int filledChoice = -1;
    QStringList filledItems;
};

// The parts of the store and default sequences each page gives its own.
struct PageTexts {
    QString setConfirm = QStringLiteral("Would you want to modify IOM parameters?");
    QString setOk;    // "%1" is the slot number
    QString setError; // the same; empty: the page reports no error text of its own
    bool setErrorLogged = true;
    QString defaultConfirm = QStringLiteral("Would you want to set IOM parameters to default setting?");
    bool defaultNeedsChannels = true;
    bool defaultReportsOk = true;
};

// One limit of a range (the alarm span, the nominal span).
enum class RangeLimit { AlarmLow, AlarmHigh, NominalLow, NominalHigh };

// A value box of a row that a range change rewrites, and the limit of the new
// range it takes.
struct RangeRewrite {
    int field;
    RangeLimit limit;
};

// What "Set" does when the module reports no channels (ConfigReal below 1).
enum class NoChannelSet {
    StoreAll, // the page has no such check
    CopyOnly, // stores nothing, reports nothing, but runs the duplex copy
    StopWithoutCopy,
};

// The page model of one configuration page: its controls' contents as data,
// filled from ConfigSetting for a slot, changed by what the user types or
// picks (or by `ondrix40-cli set`), checked by the entry rules, stored by
// "Set" and rewritten by "Default". A view only mirrors it.
//
// A page is built from its table of field descriptors; a page with rules of
// its own (a choice that rewrites its row, a mode that enables a box, extra
// fields "Set" stores) adds them by overriding the hooks below.
class PageModel : public QObject
{
    Q_OBJECT
public:
    struct Services {
        Station &station;
        Prompter &prompter;
        ReportSink &sink;
        StationEvents &events;
    };

    PageModel(ConfigPage page, QString caption, std::vector<FieldDescriptor> fields, int pageRows,
              Services services, QObject *parent = nullptr);
    ~PageModel() override;

    ConfigPage page() const { return m_page; }
    QString frameName() const { return pageFrameName(m_page); }
    virtual QString caption() const { return m_caption; }
    const std::vector<FieldDescriptor> &fields() const { return m_fields; }
    const FieldDescriptor &field(int index) const { return m_fields.at(size_t(index)); }
    int fieldCount() const { return int(m_fields.size()); }
    // Index of the field with this control name or command-line name; -1.
    int fieldIndex(const QString &controlName) const;
    int fieldByCliName(const QString &cliName) const;
    // Rows of the page's channel controls (16 on the AI page).
    int pageRows() const { return m_pageRows; }
    // Rows a field has: the page's rows, or 1 for a page-level field.
    int rowsOf(int field) const;

    // Fills the page for a slot from ConfigSetting, with the row count and
    // the module from ConfigReal.
    virtual void fill(int slot);
    bool isFilled() const { return m_filled; }
    int slot() const { return m_slot; }
    // Channel rows filled and stored: the module's channel count, clamped to
    // the page's rows.
    int rowsInUse() const { return m_rowsInUse; }
    virtual bool rowShown(int row) const { return row >= 0 && row < m_rowsInUse; }
    // Channel rows "Set" stores, from row 0: the rows in use, unless a page
    // stores more (one that packs hidden boxes as well).
    virtual int rowsStored() const { return m_rowsInUse; }
    RowLayout layout() const { return channelRowLayout(m_rowsInUse, m_pageRows); }
    // A duplex partner slot: every control and both buttons are disabled.
    bool readOnly() const { return m_readOnly; }
    // Message boxes the last fill asks to show (a duplex conflict found in
    // the station).
    const PageMessages &fillMessages() const { return m_fillMessages; }
    bool buttonsEnabled() const { return m_filled && !m_readOnly; }

    const FieldCell &cell(int field, int row = 0) const;
    QString text(int field, int row = 0) const { return cell(field, row).text; }
    int choice(int field, int row = 0) const { return cell(field, row).choice; }
    // Shown and enabled: a user can change it.
    bool cellEditable(int field, int row = 0) const;

    // What the user does. editText: the box's text as typed (no rule runs);
    // pickChoice: an item chosen (the page's rule for that choice runs);
    // leaveEntry: the box loses the focus (its entry rule runs). Both return
    // the message boxes to show.
    void editText(int field, int row, const QString &text);
    PageMessages pickChoice(int field, int row, int index);
    PageMessages leaveEntry(int field, int row);
    // Key filter of a box: whether a typed character is let through.
    bool keyAccepted(int field, QChar character) const;
    // Row whose box of the same column gets the focus on Enter; empty when
    // the focus stays.
    std::optional<int> enterTarget(int field, int row) const;

    // The "Set" and "Default" buttons. false when the user said No, nothing
    // was filled, or the store failed (the error is reported).
    virtual bool set();
    virtual bool restoreDefaults();
    // "Set" whose question was already answered Yes elsewhere (a Download
    // that stores the entries first).
    bool setConfirmed();
    // Whether a control of a shown row that "Set" stores shows other than what
    // the slot holds: typed, picked or defaulted since the fill or the last
    // "Set".
    bool holdsUnsetEntries() const;

signals:
    // Contents, enabling or layout changed; views mirror the cells again.
    void changed();
    // A fill for a slot ended (after changed()): views show their first tab.
    void filled();

protected:
    // After the fill has read every field: page rules on enabling, shown
    // controls, extra effects.
    virtual void afterFill() {}
    // After the user picked an item: the page's rule for that choice.
    virtual PageMessages choicePicked(int field, int row);
    // Inside choicePicked: whether the item picked is the one the control
    // showed before (a range picked again, which must change nothing).
    bool pickedTheShownItem() const { return m_pickedShownItem; }
    // The page's default values, written into the cells.
    virtual void applyDefaults() = 0;
    // Fields "Set" stores that have no control; returns whether one of them
    // now differs from what the controller holds in a field the Download
    // carries.
    virtual bool storeExtras() { return false; }
    virtual PageTexts texts() const = 0;
    virtual NoChannelSet noChannelSet() const { return NoChannelSet::CopyOnly; }
    // The module's channel count the page uses (ConfigReal).
    virtual int channelCount() const;
    // Whether the filled slot's page is read-only: a duplex partner slot.
    virtual bool slotReadOnly() const;
    void addFillMessage(const PageMessage &message) { m_fillMessages << message; }
    // The raw value "Set" stores for a cell: the filled value when the user
    // left the control alone, else the control's content converted; empty
    // when it cannot be stored.
    std::optional<double> rawToStore(int field, int row) const;
    // After a store: the cell's content is now what the model holds.
    void markStored(int field, int row, double raw);
    // A range picked in a row: the row's value boxes start over from the
    // limits of the range its combo now shows (one decimal).
    void rewriteRowForRange(int rangeField, int row, std::initializer_list<RangeRewrite> rewrites);

    FieldCell &mutableCell(int field, int row = 0);
    void setCellText(int field, int row, const QString &text);
    void setCellChoice(int field, int row, int index);
    void setCellEnabled(int field, int row, bool enabled);
    void setCellShown(int field, int row, bool shown);
    // Enables the field's cells in use as far as the enabling rule allows.
    void enableField(int field, bool enabled);
    void notifyChanged() { emit changed(); }

    Station &station() { return m_services.station; }
    const Station &station() const { return m_services.station; }
    Prompter &prompter() { return m_services.prompter; }
    ReportSink &sink() { return m_services.sink; }
    StationEvents &events() { return m_services.events; }
    bool confirm(const QString &question);
    // Status line (and event log when logged), after the time of day.
    void reportStatus(const QString &text, bool logged);
    // A page text with "%1" replaced by the slot number.
    QString withSlot(const QString &text) const;
    // Whether a Download of the filled slot sends this command.
    bool carries(int downloadCommand) const;
    // The duplex copy of step 6 of the store sequence: an even slot whose odd
    // partner holds the same module and whose RedundancyToSlot is 1.
    void copyToPartnerWhenDuplex();

private:
    friend class FieldContext;
    friend class EntryContext;

    struct PendingWrite {
        int field;
        int row;
        double raw;
    };
    void fillCell(int field, int row);
    bool cellUnchanged(int field, int row) const;
    bool collectWrites(std::vector<PendingWrite> &writes) const;

    ConfigPage m_page;
    QString m_caption;
    std::vector<FieldDescriptor> m_fields;
    int m_pageRows;
    Services m_services;
    std::vector<std::vector<FieldCell>> m_cells;
    bool m_pickedShownItem = false;
    bool m_filled = false;
    int m_slot = 0;
    int m_rowsInUse = 0;
    bool m_readOnly = false;
    bool m_setConfirmed = false;
    PageMessages m_fillMessages;
};

} // namespace ondrix
