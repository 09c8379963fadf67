/*
 * A QTabWidget that holds a page's channel rows on two tabs of kRowsPerTab rows each. Each tab has
 * a channel-label column and one grid column per field, and every control is created through the
 * shared PageControls. Headings are kept per column and tab, so applyLayout can caption the first
 * tab and hide the second tab together with its headings. A listener on the application's focus
 * changes brings forward the tab that contains the newly focused widget.
 */
#include "editor_ui/channel_tabs.h"

#include "editor_ui/page_controls.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>

namespace ondrix
{

ChannelTabs::ChannelTabs(const QString &objectName, PageControls &controls, const QString &channelLabelName,
                         const QList<ChannelColumn> &columns, QWidget *parent)
    : QTabWidget(parent), m_columns(columns)
{
    setObjectName(objectName);
    const PageModel &model = controls.model();
    for (int tab = 0; tab < 2; ++tab) {
        auto *page = new QWidget(this);
        // Tab pages are named with "_Tab0" and "_Tab1" after the widget's own name.
        page->setObjectName(objectName + QStringLiteral("_Tab%1").arg(tab));
        auto *grid = new QGridLayout(page);
        grid->setHorizontalSpacing(10);
        grid->setVerticalSpacing(6);
        for (int c = 0; c < columns.size(); ++c) {
            auto *heading = new QLabel(model.field(columns[c].field).heading, page);
            // A heading's suffix is firstHeadingIndex plus the tab: with index 2, the second tab's
            // heading ends in "_3".
            heading->setObjectName(columns[c].headingName +
                                   QStringLiteral("_%1").arg(columns[c].firstHeadingIndex + tab));
            grid->addWidget(heading, 0, c + 1);
            m_headings.append(heading);
        }
        for (int i = 0; i < kRowsPerTab; ++i) {
            // Rows continue across tabs: row i of the second tab is row kRowsPerTab + i.
            const int row = tab * kRowsPerTab + i;
            auto *label = new QLabel(QStringLiteral("Ch%1").arg(row), page);
            label->setObjectName(channelLabelName + QStringLiteral("_%1").arg(row));
            // Every label is at least as wide as "Ch15", so the label columns of both tabs keep
            // the same width.
            label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("Ch15")) + 4);
            grid->addWidget(label, i + 1, 0);
            controls.addRowWidget(row, label);
            for (int c = 0; c < columns.size(); ++c) {
                QWidget *control = controls.create(columns[c].field, row, page);
                control->setMinimumWidth(columns[c].width);
                grid->addWidget(control, i + 1, c + 1);
            }
        }
        // The extra stretch row and column keep the grid packed to the top left.
        grid->setRowStretch(kRowsPerTab + 1, 1);
        grid->setColumnStretch(int(columns.size()) + 1, 1);
        addTab(page, tab == 0 ? QStringLiteral("Ch0~Ch7") : QString::fromLatin1(kSecondTabCaption));
    }
    // Headings were appended tab by tab; index them column by column.
    QList<QLabel *> byColumn;
    // After the reorder, column c's headings sit at 2c and 2c + 1, which heading() relies on.
    for (int c = 0; c < columns.size(); ++c)
        for (int tab = 0; tab < 2; ++tab)
            byColumn.append(m_headings[tab * columns.size() + c]);
    m_headings = byColumn;
    // Focus changes anywhere in the application arrive here; showTabOf ignores widgets outside
    // these tabs.
    m_focusFollower =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { showTabOf(now); });
}

ChannelTabs::~ChannelTabs()
{
    disconnect(m_focusFollower);
}

bool ChannelTabs::showTabOf(const QWidget *widget)
{
    for (int tab = 0; widget && tab < count(); ++tab) {
        QWidget *page = this->widget(tab);
        if (page->isAncestorOf(widget)) {
            // A hidden tab is never brought forward, even when focus lands in it, but the widget
            // is still reported as found.
            if (currentIndex() != tab && isTabVisible(tab))
                setCurrentIndex(tab);
            return true;
        }
    }
    return false;
}

QLabel *ChannelTabs::heading(int column, int tab) const
{
    return m_headings.value(column * 2 + tab);
}

void ChannelTabs::applyLayout(const RowLayout &layout)
{
    setTabText(0, layout.firstTabCaption);
    setTabVisible(1, layout.secondTabShown);
    for (int c = 0; c < m_columns.size(); ++c) {
        // First-tab headings are always shown; second-tab headings follow the second tab.
        heading(c, 0)->setVisible(true);
        heading(c, 1)->setVisible(layout.secondTabShown);
    }
    // The first tab is brought forward when the second tab is hidden while in front.
    if (!layout.secondTabShown && currentIndex() == 1)
        setCurrentIndex(0);
}

} // namespace ondrix
