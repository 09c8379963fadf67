/*
 * Shows what a Download would change, as a two-level tree built from pendingChanges(): one bold
 * top-level item per slot with its caption, and one child row per change under it. Every item,
 * group or child, stores its slot under kSlotRole, so selectedSlot() gives the slot whichever item
 * is picked. refresh() rebuilds the tree from the station each time and puts the selection back by
 * slot number. "Revert slot" passes the selected slot to revertSlot(), rebuilds, and reports the
 * reverted slots; "Download" closes the dialog before it emits downloadRequested.
 */
#include "editor_ui/review_changes_dialog.h"

#include "editor/change_list.h"
#include "editor/slot_revert.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <map>

namespace ondrix
{

namespace
{

// The role under which each group and row keeps its slot number; it lies above Qt::UserRole, clear
// of the roles Qt itself uses.
constexpr int kSlotRole = Qt::UserRole + 1;

// For example, slot 3 of module "M" with 2 changes gives "Slot 3  M  (2 changes)". Zero means
// every row of the slot is a Rewritten one.
QString slotCaption(int slot, const QString &module, int changes)
{
    const QString what = changes == 0   ? QStringLiteral("no value differs, written again")
                         : changes == 1 ? QStringLiteral("1 change")
                                        : QStringLiteral("%1 changes").arg(changes);
    return QStringLiteral("Slot %1  %2  (%3)").arg(slot).arg(module, what);
}

} // namespace

ReviewChangesDialog::ReviewChangesDialog(Station &station, QWidget *parent)
    : QDialog(parent), m_station(station)
{
    setObjectName(QStringLiteral("frmReviewChanges"));
    setWindowTitle(QStringLiteral("Review changes"));

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("lblChangeSummary"));
    m_summary->setWordWrap(true);

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("tvwChanges"));
    m_tree->setHeaderLabels({QStringLiteral("Channel"), QStringLiteral("Field"), QStringLiteral("Old value"),
                             QStringLiteral("New value"), QStringLiteral("Command")});
    m_tree->setRootIsDecorated(true);
    m_tree->setAlternatingRowColors(true);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->header()->setStretchLastSection(true);
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, &ReviewChangesDialog::updateButtons);

    m_download = new QPushButton(QStringLiteral("Download"), this);
    m_download->setObjectName(QStringLiteral("cmdDownload"));
    m_revert = new QPushButton(QStringLiteral("Revert slot"), this);
    m_revert->setObjectName(QStringLiteral("cmdRevertSlot"));
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    close->setDefault(true);
    // accept() runs first, so the dialog is already closed when receivers of downloadRequested
    // act.
    connect(m_download, &QPushButton::clicked, this, [this] {
        accept();
        emit downloadRequested();
    });
    connect(m_revert, &QPushButton::clicked, this, &ReviewChangesDialog::revertSelectedSlot);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_revert);
    buttons->addStretch();
    buttons->addWidget(m_download);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(m_tree, 1);
    layout->addLayout(buttons);
    resize(640, 420);
    refresh();
}

void ReviewChangesDialog::refresh()
{
    // Read before clear() drops the selection, so the same slot can be selected again after the
    // rebuild.
    const int selected = selectedSlot();
    // Every slot the Download writes has rows, a slot written again
    // unchanged one with its reason.
    const std::vector<ChangeRow> rows = pendingChanges(m_station);
    // std::map keeps the slots in ascending order, and the groups are added in that order. The
    // pointers point into rows, which is not changed while they are used.
    std::map<int, std::vector<const ChangeRow *>> bySlot;
    std::map<int, int> changesOf;
    // Rewritten rows are listed but not counted. A slot with only such rows gets no changesOf
    // entry here; changesOf[slot] inserts 0 for it when the caption is built.
    for (const ChangeRow &row : rows) {
        bySlot[row.slot].push_back(&row);
        if (row.kind != ChangeKind::Rewritten)
            ++changesOf[row.slot];
    }
    int changes = 0;
    for (const auto &[slot, count] : changesOf)
        changes += count;

    m_tree->clear();
    for (const auto &[slot, slotRows] : bySlot) {
        auto *group = new QTreeWidgetItem(m_tree);
        group->setText(0, slotCaption(slot, m_station.ConfigSetting.Module[size_t(slot)], changesOf[slot]));
        group->setData(0, kSlotRole, slot);
        group->setFirstColumnSpanned(true);
        QFont bold = group->font(0);
        bold.setBold(true);
        group->setFont(0, bold);
        for (const ChangeRow *change : slotRows) {
            auto *item = new QTreeWidgetItem(group);
            // A negative channel marks a row that belongs to the slot as a whole, so its Channel
            // column stays empty. A command of 0 or less also shows as blank.
            item->setText(0, change->channel < 0 ? QString() : QStringLiteral("Ch%1").arg(change->channel));
            item->setText(1, change->field);
            item->setText(2, change->oldValue);
            item->setText(3, change->newValue);
            item->setText(4, change->command > 0 ? QString::number(change->command) : QString());
            // Child rows carry the slot too, so selecting a row counts as selecting its slot.
            item->setData(0, kSlotRole, slot);
        }
        group->setExpanded(true);
    }
    // Room between the columns, so that a value does not run into the next.
    for (int column = 0; column + 1 < m_tree->columnCount(); ++column) {
        m_tree->resizeColumnToContents(column);
        m_tree->setColumnWidth(column, m_tree->columnWidth(column) + 24);
    }
    if (bySlot.empty())
        m_summary->setText(QStringLiteral("No slot is marked for Download."));
    else
        m_summary->setText(QStringLiteral("A Download writes %1 slot(s) and changes %2 value(s):")
                               .arg(bySlot.size())
                               .arg(changes));
    // If the slot no longer has a group, for example after it was reverted, selectSlot() clears
    // the selection instead.
    if (selected >= 0)
        selectSlot(selected);
    // Also covers a refresh that leaves the selection unchanged, since Download depends on the
    // station, not on the selection.
    updateButtons();
}

int ReviewChangesDialog::selectedSlot() const
{
    const QList<QTreeWidgetItem *> selected = m_tree->selectedItems();
    // SingleSelection mode allows at most one selected item, so the front item is the selection.
    return selected.isEmpty() ? -1 : selected.front()->data(0, kSlotRole).toInt();
}

void ReviewChangesDialog::selectSlot(int slot)
{
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *group = m_tree->topLevelItem(i);
        if (group->data(0, kSlotRole).toInt() == slot) {
            m_tree->setCurrentItem(group);
            return;
        }
    }
    m_tree->clearSelection();
}

void ReviewChangesDialog::revertSelectedSlot()
{
    const int slot = selectedSlot();
    if (slot < 0)
        return;
    // revertSlot() may return more than one slot. refresh() then rewrites the summary, which is
    // why the reverted-slots text is put in front of it afterwards.
    const std::vector<int> reverted = revertSlot(m_station, slot);
    refresh();
    m_summary->setText(revertedSlotsText(reverted) + QLatin1Char(' ') + m_summary->text());
    emit slotsReverted(QList<int>(reverted.begin(), reverted.end()));
}

void ReviewChangesDialog::updateButtons()
{
    m_revert->setEnabled(selectedSlot() >= 0);
    // Download stays usable with nothing selected, as long as any slot is pending.
    m_download->setEnabled(anySlotPending(m_station.ConfigSetting));
}

} // namespace ondrix
