/*
 * Builds the traffic window: a table reads the model through a case-insensitive filter on the
 * summary, with pause, clear, save and filter controls and a count line. A timer that runs only
 * while the window is shown calls refresh(). refresh() syncs the model, keeps the view at the
 * bottom when it was there and rewrites the count; clearing the recorder also triggers it. Saving
 * refreshes first, then writes the filtered rows as trace lines to the path the prompter returns.
 */
#include "link_ui/traffic_window.h"

#include "link/traffic_recorder.h"
#include "link_ui/traffic_table_model.h"
#include "model/prompter.h"
#include "settings/safe_file_writer.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

namespace ondrix
{

TrafficWindow::TrafficWindow(TrafficRecorder &recorder, Prompter &prompter, QWidget *parent)
    : QWidget(parent, Qt::Window), m_recorder(recorder), m_prompter(prompter)
{
    setObjectName(QStringLiteral("frmTraffic"));
    setWindowTitle(QStringLiteral("Traffic"));

    m_model = new TrafficTableModel(recorder, this);
    m_proxy = new QSortFilterProxyModel(this);
    m_proxy->setSourceModel(m_model);
    m_proxy->setFilterKeyColumn(TrafficTableModel::SummaryColumn);
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);

    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("tblTraffic"));
    // The table reads through the proxy, so its row numbers are proxy rows and must be mapped
    // before asking the model for an entry.
    m_table->setModel(m_proxy);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setWordWrap(false);
    m_table->setTextElideMode(Qt::ElideRight);
    m_table->verticalHeader()->hide();
    // Fixed row heights and column widths: measuring thousands of rows for
    // every update would cost more than the whole link.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Each row is one text line plus 4 pixels.
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 4);
    QHeaderView *header = m_table->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    const int digit = m_table->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    // Widths are counted in digit advances, so 14 digits hold the 12-character time; the hex
    // column takes whatever width remains.
    header->resizeSection(TrafficTableModel::TimeColumn, 14 * digit);
    header->resizeSection(TrafficTableModel::DirectionColumn, 4 * digit);
    header->resizeSection(TrafficTableModel::ChannelColumn, 10 * digit);
    header->resizeSection(TrafficTableModel::SummaryColumn, 58 * digit);
    header->setStretchLastSection(true);

    m_pause = new QPushButton(QStringLiteral("Pause"), this);
    m_pause->setObjectName(QStringLiteral("cmdTrafficPause"));
    m_pause->setCheckable(true);
    // A recorder that is already paused shows a checked button from the start.
    m_pause->setChecked(recorder.isPaused());
    connect(m_pause, &QPushButton::toggled, this, [this](bool paused) { m_recorder.setPaused(paused); });
    m_clear = new QPushButton(QStringLiteral("Clear"), this);
    m_clear->setObjectName(QStringLiteral("cmdTrafficClear"));
    connect(m_clear, &QPushButton::clicked, this, [this] { m_recorder.clear(); });
    // A clear empties the table at once instead of at the next tick, even while the timer is
    // stopped.
    connect(&m_recorder, &TrafficRecorder::cleared, this, &TrafficWindow::refresh);
    m_save = new QPushButton(QStringLiteral("Save as text"), this);
    m_save->setObjectName(QStringLiteral("cmdTrafficSave"));
    connect(m_save, &QPushButton::clicked, this, &TrafficWindow::askAndSave);
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("txtTrafficFilter"));
    m_filter->setPlaceholderText(QStringLiteral("Filter"));
    m_filter->setClearButtonEnabled(true);
    // Filtering changes which rows the proxy shows, so the view jumps to the newest match and the
    // count is rewritten.
    connect(m_filter, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_proxy->setFilterFixedString(text);
        m_table->scrollToBottom();
        updateCount();
    });
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("lblTrafficCount"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_pause);
    buttons->addWidget(m_clear);
    buttons->addWidget(m_save);
    buttons->addWidget(m_filter, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_count);
    resize(130 * digit, 480);

    // The timer is only set up here; showEvent() starts it.
    m_refresh.setInterval(kRefreshMs);
    connect(&m_refresh, &QTimer::timeout, this, &TrafficWindow::refresh);
    updateCount();
}

TrafficWindow::~TrafficWindow() = default;

int TrafficWindow::shownRows() const
{
    return m_proxy->rowCount();
}

void TrafficWindow::refresh()
{
    QScrollBar *bar = m_table->verticalScrollBar();
    // Following the newest row unless the engineer scrolled away from it.
    const bool following = bar->value() >= bar->maximum();
    const bool added = m_model->sync();
    if (added && following)
        m_table->scrollToBottom();
    updateCount();
}

void TrafficWindow::updateCount()
{
    // Example: "120 of 10000 entries shown, 37 older entries dropped, paused"; the first number
    // counts filtered rows, the second all rows.
    QString text = QStringLiteral("%1 of %2 entries shown").arg(m_proxy->rowCount()).arg(m_model->rowCount());
    if (m_recorder.dropped() > 0)
        text += QStringLiteral(", %1 older entries dropped").arg(m_recorder.dropped());
    if (m_recorder.isPaused())
        text += QStringLiteral(", paused");
    m_count->setText(text);
}

void TrafficWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refresh();
    // Scrolls down even when refresh() added nothing, so reopening the window shows the newest
    // rows.
    m_table->scrollToBottom();
    m_refresh.start();
}

void TrafficWindow::hideEvent(QHideEvent *event)
{
    // A hidden window does no work per tick, while entries keep collecting in the recorder.
    m_refresh.stop();
    QWidget::hideEvent(event);
}

void TrafficWindow::askAndSave()
{
    const std::optional<QString> path = m_prompter.saveFile(
        QStringLiteral("Save as text"), QStringLiteral("Text files (*.txt)"), QStringLiteral("traffic.txt"));
    // A cancelled dialog gives no value and an empty path is ignored; neither one writes anything.
    if (path && !path->isEmpty())
        saveAsText(*path);
}

bool TrafficWindow::saveAsText(const QString &path)
{
    // Refreshing first puts entries recorded since the last tick into the file.
    refresh();
    QByteArray text;
    for (int row = 0; row < m_proxy->rowCount(); ++row) {
        // Rows are taken in proxy order and mapped back to model rows; a row whose entry the
        // recorder no longer holds is skipped.
        const QModelIndex source = m_proxy->mapToSource(m_proxy->index(row, 0));
        if (const TrafficEntry *entry = m_model->entry(source.row())) {
            text += formatTrafficLine(*entry).toUtf8();
            text += '\n';
        }
    }
    // The whole text is written in one call; on failure the error text is shown and false is
    // returned.
    const FileWriteResult written = writeFileSafely(path, text);
    if (!written) {
        m_prompter.message(QStringLiteral("Error"), QStringLiteral("Save file error: ") + written.errorText,
                           PromptIcon::Critical);
        return false;
    }
    return true;
}

} // namespace ondrix
