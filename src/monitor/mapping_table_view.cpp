/*
 * Builds a tab widget with one QTreeWidget per monitoring table and keeps it in step with a
 * MappingTables object. attach() links rebuilt to showAll, cellsChanged to showTable and
 * freshnessChanged to showFreshness. showTable copies a table's texts into its list through
 * fill(), then greys or restores the live cells, restyling every row when fill made them anew.
 * Lists, menus and the last shown tooltip sit in arrays indexed by the MonitorTable value, and
 * Copy and Export read their text from the tables, not from the lists.
 */
#include "monitor/mapping_table_view.h"

#include "monitor/mapping_tables.h"
#include "monitor/table_data.h"
#include "monitor/table_export.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace ondrix
{

namespace
{

// Headings and their alignment come from the table. The six columns of a mapping list get fixed
// widths. A summary column is as wide as its heading plus 18 px, but at least 70, so a 100 px
// heading gives 118.
QTreeWidget *newListView(QWidget *parent, MonitorTable table)
{
    auto *view = new QTreeWidget(parent);
    view->setObjectName(tableObjectName(table));
    view->setRootIsDecorated(false);
    view->setUniformRowHeights(true);
    view->setAllColumnsShowFocus(true);
    // Several rows can be selected for copying; a double-click acts on one.
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Cells change only through fill(), so the rows a list shows stay those of its TableData,
    // whose text copying reads by row index.
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const QStringList headers = tableHeaders(table);
    view->setColumnCount(int(headers.size()));
    view->setHeaderLabels(headers);
    for (int c = 0; c < headers.size(); ++c)
        view->headerItem()->setTextAlignment(c, columnAlignment(table, c) | Qt::AlignVCenter);
    view->header()->setStretchLastSection(true);
    view->header()->setSectionsMovable(false);
    if (isMappingTable(table)) {
        const std::array<int, 6> widths{90, 110, 50, 70, 110, 200};
        for (int c = 0; c < int(widths.size()); ++c)
            view->setColumnWidth(c, widths[c]);
    } else {
        for (int c = 0; c < headers.size(); ++c)
            view->setColumnWidth(c, std::max(70, view->fontMetrics().horizontalAdvance(headers.at(c)) + 18));
    }
    return view;
}

// The object name carries an index: mapping tabs use their tab number, and the summaries use 6 and
// 7.
QLabel *captionLabel(QWidget *parent, int index, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("lablvw_%1").arg(index));
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

MappingTableView::MappingTableView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MappingTableView"));
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("sstExport"));
    for (MonitorTable table : kMonitorTables)
        m_views[size_t(table)] = nullptr;

    for (int tab = 0; tab < kMonitorTabCount; ++tab) {
        auto *page = new QWidget(m_tabs);
        page->setObjectName(QStringLiteral("sstExport_%1").arg(tab));
        auto *layout = new QVBoxLayout(page);
        layout->setContentsMargins(4, 4, 4, 4);
        for (MonitorTable table : kMonitorTables) {
            if (tableTab(table) != tab)
                continue;
            // On the summary tab the controller summary comes first.
            QTreeWidget *view = newListView(page, table);
            m_views[size_t(table)] = view;
            // The row passed on is the item's top-level position, which equals its TableData row
            // because fill() adds rows in data order.
            connect(view, &QTreeWidget::itemDoubleClicked, this, [this, table, view](QTreeWidgetItem *item) {
                emit rowDoubleClicked(table, view->indexOfTopLevelItem(item));
            });
            addContextMenu(view, table);
        }
        // The MCU list holds at most the one row BuildMappingTables adds, so it gets a fixed
        // height, and the IOM list, with stretch 1, takes the rest of the page.
        if (tab == kSummaryTab) {
            QTreeWidget *mcu = m_views[size_t(MonitorTable::MCUSummary)];
            QTreeWidget *iom = m_views[size_t(MonitorTable::IOMSummary)];
            mcu->setFixedHeight(70);
            layout->addWidget(captionLabel(page, 7, tableCaptionLabel(MonitorTable::MCUSummary)));
            layout->addWidget(mcu);
            layout->addWidget(captionLabel(page, 6, tableCaptionLabel(MonitorTable::IOMSummary)));
            layout->addWidget(iom, 1);
        } else {
            // A mapping tab picks its table by its own index, so tab n must be the tab that
            // tableTab gives for kMappingTables[n].
            const MonitorTable table = kMappingTables[size_t(tab)];
            layout->addWidget(captionLabel(page, tab, tableCaptionLabel(table)));
            layout->addWidget(m_views[size_t(table)], 1);
        }
        m_tabs->addTab(page, tabCaption(tab));
    }

    m_saveSummary = new QPushButton(QStringLiteral("Save"), this);
    m_saveSummary->setObjectName(QStringLiteral("CmdSaveSummary"));
    m_saveSummary->setVisible(saveSummaryButtonVisible(m_tabs->currentIndex()));
    connect(m_saveSummary, &QPushButton::clicked, this, &MappingTableView::saveSummaryClicked);
    // tabBarClicked fires as a tab is pressed, before currentChanged, and passes -1 for a click on
    // the bar outside any tab; tabClicked handles both signals.
    connect(m_tabs, &QTabWidget::tabBarClicked, this, &MappingTableView::tabClicked);
    connect(m_tabs, &QTabWidget::currentChanged, this, &MappingTableView::tabClicked);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabs, 1);
    layout->addWidget(m_saveSummary, 0, Qt::AlignRight);
}

void MappingTableView::addContextMenu(QTreeWidget *view, MonitorTable table)
{
    auto *copy = new QAction(QStringLiteral("Copy"), view);
    copy->setObjectName(QStringLiteral("actCopyRows"));
    copy->setShortcut(QKeySequence::Copy);
    // Ctrl+C of the list copies its rows, not the one cell the list would.
    copy->setShortcutContext(Qt::WidgetShortcut);
    // The action must be added to the list for its shortcut to fire; with WidgetShortcut it fires
    // only while the list has focus.
    view->addAction(copy);
    connect(copy, &QAction::triggered, this, [this, table] { copySelectedRows(table); });

    auto *exportCsv = new QAction(QStringLiteral("Export CSV..."), view);
    exportCsv->setObjectName(QStringLiteral("actExportCsv"));
    connect(exportCsv, &QAction::triggered, this, [this, table] { emit exportCsvRequested(table); });

    auto *menu = new QMenu(view);
    menu->setObjectName(tableObjectName(table) + QStringLiteral("_menu"));
    menu->addAction(copy);
    menu->addAction(exportCsv);
    m_menus[size_t(table)] = menu;

    view->setContextMenuPolicy(Qt::CustomContextMenu);
    // popup(), not exec(): the menu does not hold the event loop.
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, view, table, copy, exportCsv, menu](QPoint at) {
                // Enabled states are worked out each time the menu opens, so they follow the
                // selection and rows of that moment; a detached or destroyed MappingTables leaves
                // Export disabled.
                copy->setEnabled(!selectedRows(table).isEmpty());
                exportCsv->setEnabled(m_tables && !m_tables->table(table).isEmpty());
                menu->popup(view->viewport()->mapToGlobal(at));
            });
}

QList<int> MappingTableView::selectedRows(MonitorTable table) const
{
    QTreeWidget *view = m_views[size_t(table)];
    QList<int> rows;
    for (QTreeWidgetItem *item : view->selectedItems())
        rows << view->indexOfTopLevelItem(item);
    // Sorted so that copied rows keep the list's order, whatever order they were selected in.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void MappingTableView::copySelectedRows(MonitorTable table)
{
    const QList<int> rows = selectedRows(table);
    // With nothing to copy, the clipboard is left as it was.
    if (!m_tables || rows.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(tabSeparatedRows(m_tables->table(table), rows));
}

void MappingTableView::tabClicked(int tab)
{
    // -1 comes from a click on the tab bar outside any tab; the current tab then decides.
    if (tab < 0)
        tab = m_tabs->currentIndex();
    m_saveSummary->setVisible(saveSummaryButtonVisible(tab));
}

void MappingTableView::attach(MappingTables *tables)
{
    // Only the old tables' connections to this view are dropped; their other listeners keep
    // theirs.
    if (m_tables)
        disconnect(m_tables, nullptr, this, nullptr);
    m_tables = tables;
    if (tables) {
        connect(tables, &MappingTables::rebuilt, this, &MappingTableView::showAll);
        connect(tables, &MappingTables::cellsChanged, this, &MappingTableView::showTable);
        // A freshness change alone restyles only when the stale text differs from the one shown.
        connect(tables, &MappingTables::freshnessChanged, this,
                [this](MonitorTable table) { showFreshness(table, false); });
    }
    // Shown at once so the lists match without waiting for a signal; a null pointer clears them.
    showAll();
}

QTreeWidget *MappingTableView::listView(MonitorTable table) const
{
    return m_views[size_t(table)];
}

void MappingTableView::clearAll()
{
    for (QTreeWidget *view : m_views)
        view->clear();
}

void MappingTableView::showAll()
{
    if (!m_tables) {
        clearAll();
        return;
    }
    for (MonitorTable table : kMonitorTables)
        showTable(table);
}

void MappingTableView::showTable(MonitorTable table)
{
    if (!m_tables)
        return;
    // Rows that fill() made anew carry no colour yet, so they are restyled even when the stale
    // text is unchanged.
    showFreshness(table, fill(m_views[size_t(table)], table, m_tables->table(table)));
}

QColor MappingTableView::staleTextColor() const
{
    return palette().color(QPalette::Disabled, QPalette::Text);
}

void MappingTableView::showFreshness(MonitorTable table, bool newRows)
{
    // Detached tables count as current, so the cells lose their tint.
    const QString text = m_tables ? m_tables->freshness().staleCellText(table) : QString();
    QString &shown = m_staleShown[size_t(table)];
    // Example: a table that is already current (empty text) and whose cells were only updated
    // returns here without touching any item.
    if (!newRows && text == shown)
        return;
    shown = text;
    // No foreground at all, not an empty brush, gives the cells the palette's text colour.
    const QVariant foreground = text.isEmpty() ? QVariant() : QVariant(QBrush(staleTextColor()));
    QTreeWidget *view = m_views[size_t(table)];
    for (int r = 0; r < view->topLevelItemCount(); ++r) {
        QTreeWidgetItem *item = view->topLevelItem(r);
        for (int c = 0; c < view->columnCount(); ++c) {
            // Only live columns are greyed; the others keep the palette colour.
            if (!isLiveColumn(table, c))
                continue;
            item->setData(c, Qt::ForegroundRole, foreground);
            item->setToolTip(c, text);
        }
    }
}

bool MappingTableView::fill(QTreeWidget *view, MonitorTable table, const TableData &data)
{
    // Rows are only replaced when their number changed, so a refresh of
    // cells keeps the selection and the scroll position.
    if (view->topLevelItemCount() != data.rowCount()) {
        view->clear();
        QList<QTreeWidgetItem *> items;
        items.reserve(data.rowCount());
        for (int r = 0; r < data.rowCount(); ++r) {
            // Each item takes one string per column from the row, and all items are added in a
            // single call.
            auto *item = new QTreeWidgetItem(data.row(r));
            for (int c = 0; c < data.columnCount(); ++c)
                item->setTextAlignment(c, columnAlignment(table, c) | Qt::AlignVCenter);
            items << item;
        }
        view->addTopLevelItems(items);
        return true;
    }
    // A rebuild that yields as many rows as before also lands here: the rows are kept and only
    // their texts rewritten.
    for (int r = 0; r < data.rowCount(); ++r) {
        QTreeWidgetItem *item = view->topLevelItem(r);
        for (int c = 0; c < data.columnCount(); ++c) {
            const QString text = data.cell(r, c);
            // Only differing cells are written, so unchanged items are not touched.
            if (item->text(c) != text)
                item->setText(c, text);
        }
    }
    return false;
}

int MappingTableView::selectedRow(MonitorTable table) const
{
    QTreeWidget *view = m_views[size_t(table)];
    QTreeWidgetItem *item = view->currentItem();
    // The current item can outlive its selection, after a Ctrl-click for instance; it counts only
    // while it is still selected.
    if (!item || !item->isSelected())
        return -1;
    return view->indexOfTopLevelItem(item);
}

} // namespace ondrix
