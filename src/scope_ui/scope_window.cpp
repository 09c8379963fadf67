/*
 * Builds the Scope window around a Scope core: three combo boxes, colour and action buttons, a
 * channel grid and a StripChart, all placed by hand from hundredths of the window size rather than
 * by a layout manager. Button clicks and combo choices go straight to the core or its
 * ChannelPicker. The core's signals come back through refreshSelectors, refreshGrid and
 * refreshPauseCaption, which copy its state into the widgets. An event filter on the grid's
 * viewport records the last mouse release, which decides where the channel information dialog
 * opens when the core asks for it. The range and channel information dialogs are created on first
 * use and kept afterwards.
 */
#include "scope_ui/scope_window.h"

#include "monitor/channel_address.h"
#include "scope/trend_export.h"
#include "scope_ui/channel_info_dialog.h"
#include "scope_ui/scope_output_sender.h"
#include "scope_ui/scope_range_dialog.h"
#include "scope_ui/strip_chart.h"

#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include <algorithm>

namespace ondrix
{

namespace
{

// Where the Channel Information window opens, from the mouse: 1300 and 800
// twips at 15 twips a pixel.
const QPoint kInfoOffset(87, 53);
// Column widths of the grid in shares of d.
constexpr std::array<double, 5> kColumnShares = {0.7, 1.2, 0.8, 0.8, 1.0};
// Item data role that holds a channel's visible flag for the Visible column. refreshGrid sets it
// and VisibleCellDelegate reads it; being above UserRole, it stays apart from the cell's display
// text.
constexpr int kVisibleRole = Qt::UserRole + 1;

// Takes the three low bytes of a 0xRRGGBB value and ignores anything above bit 23, so 0x12FF8000
// gives (255, 128, 0).
QColor rgbColor(uint32_t rgb)
{
    return QColor(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
}

// Draws the style's own check box indicator, on or off, into a transparent square pixmap whose
// side is the style's indicator width. The grid can then show a platform-looking box without its
// cells being checkable.
QPixmap checkBoxPicture(const QWidget &widget, bool checked)
{
    QStyleOptionButton option;
    option.initFrom(&widget);
    const int size = widget.style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, &widget);
    option.rect = QRect(0, 0, size, size);
    option.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    widget.style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &p, &widget);
    return picture;
}

// The "Visible" column shows the checked or unchecked picture, centred.
class VisibleCellDelegate : public QStyledItemDelegate
{
public:
    // Keeps references to the two hidden picture labels and reads their pixmaps at each paint, so
    // the labels must outlive the delegate.
    VisibleCellDelegate(const QLabel &checked, const QLabel &unchecked, QObject *parent)
        : QStyledItemDelegate(parent), m_checked(checked), m_unchecked(unchecked)
    {
    }
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The base paint comes first so the cell's background and text are drawn, then the picture
        // goes on top, centred in the cell with the layout direction respected.
        QStyledItemDelegate::paint(painter, option, index);
        const QPixmap picture = index.data(kVisibleRole).toBool() ? m_checked.pixmap() : m_unchecked.pixmap();
        const QRect at(QPoint(), picture.size());
        painter->drawPixmap(QStyle::alignedRect(option.direction, Qt::AlignCenter, at.size(), option.rect),
                            picture);
    }

private:
    const QLabel &m_checked;
    const QLabel &m_unchecked;
};

} // namespace

ScopeWindow::ScopeWindow(const MappingTables &tables, ScopePolling &polling, ModbusLink &link,
                         Prompter &prompter, QWidget *parent)
    : QWidget(parent, Qt::Window), m_scope(tables, polling, prompter), m_link(link), m_prompter(prompter)
{
    // The object names match the ones the tool uses for this form and its controls.
    setObjectName(QStringLiteral("frmScope"));
    setWindowTitle(QStringLiteral("Scope"));
    buildControls();

    // Each change in the core reaches the window only through these four connections; the window
    // never polls the core.
    connect(&m_scope.picker(), &ChannelPicker::changed, this, &ScopeWindow::refreshSelectors);
    connect(&m_scope, &Scope::channelsChanged, this, &ScopeWindow::refreshGrid);
    connect(&m_scope, &Scope::channelInfoRequested, this, &ScopeWindow::showChannelInfo);
    connect(&m_scope.chart(), &TrendChart::pausedChanged, this, &ScopeWindow::refreshPauseCaption);

    // Opened only after the connections above, so any change signal it emits already reaches the
    // refresh slots.
    m_scope.open();
    // The window is never narrower than its top row of controls.
    const QFontMetrics fm(font());
    // Widens in 10-pixel steps from 600 until the top row, whose widths grow with the window, fits
    // inside it. The 3000 cap ends the loop if it never fits. For example, if topRowRight(600) is
    // 640 and topRowRight(650) is 650, narrowest stops at 650.
    int narrowest = 600;
    while (narrowest < 3000 && topRowRight(narrowest) > narrowest)
        narrowest += 10;
    // The minimum height is 34 text lines in the window's font.
    setMinimumSize(narrowest, fm.height() * 34);
    // Opens at 1200 by 740 unless the minimum size is larger.
    resize(std::max(1200, minimumWidth()), std::max(740, minimumHeight()));
}

ScopeWindow::~ScopeWindow() = default;

void ScopeWindow::buildControls()
{
    // Makes a child label with an object name; it is reused below for the two hidden picture
    // labels.
    auto label = [this](const char *name, const char *text) {
        auto *l = new QLabel(QString::fromLatin1(text), this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    m_selectLabel = label("lblSelectIO", "Select I/O");
    m_addressLabel = label("lblAddress", "Address");
    m_colorLabel = label("lblLineColor", "Line Color");
    m_trackLabel = label("lblTrack", "Track");

    auto combo = [this](const char *name) {
        auto *c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        return c;
    };
    m_io = combo("cmbIO");
    m_address = combo("cmbAddress");
    m_track = combo("cmbTrack");
    // activated fires only on a user choice, not on the setCurrentIndex calls in refreshSelectors,
    // so refreshing the combos does not feed back into the picker.
    connect(m_io, &QComboBox::activated, &m_scope.picker(), &ChannelPicker::chooseClass);
    connect(m_address, &QComboBox::activated, &m_scope.picker(), &ChannelPicker::chooseAddress);
    connect(m_track, &QComboBox::activated, &m_scope.picker(), &ChannelPicker::chooseTrack);

    auto button = [this](const char *name, const char *caption) {
        auto *b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    // The colour button has no caption; refreshSelectors paints its background with the picker's
    // line colour.
    m_color = button("cmdColor", "");
    m_add = button("cmdAdd", "Add");
    m_clear = button("cmdClear", "Clear");
    m_pause = button("cmdPause", "Pause");
    m_axis = button("cmdAxis", "Axis");
    m_exportCsv = button("cmdExportCsv", "Export CSV");
    m_savePicture = button("cmdSavePicture", "Save picture");
    connect(m_color, &QPushButton::clicked, &m_scope, &Scope::chooseLineColor);
    connect(m_add, &QPushButton::clicked, &m_scope, &Scope::add);
    connect(m_clear, &QPushButton::clicked, &m_scope, &Scope::clear);
    connect(m_pause, &QPushButton::clicked, &m_scope, &Scope::togglePause);
    connect(m_axis, &QPushButton::clicked, this, &ScopeWindow::showRangeDialog);
    connect(m_exportCsv, &QPushButton::clicked, this, &ScopeWindow::askExportCsv);
    connect(m_savePicture, &QPushButton::clicked, this, &ScopeWindow::askSavePicture);

    // The checked and unchecked pictures live in hidden labels, and the Visible column's delegate
    // takes its pixmaps from them.
    m_checked = label("picChecked", "");
    m_checked->setPixmap(checkBoxPicture(*this, true));
    m_checked->hide();
    m_unchecked = label("picUnchecked", "");
    m_unchecked->setPixmap(checkBoxPicture(*this, false));
    m_unchecked->hide();

    // The column count and header texts both come from Scope::gridHeaders, which layoutControls
    // also uses to size the columns.
    m_grid = new QTableWidget(0, int(Scope::gridHeaders().size()), this);
    m_grid->setObjectName(QStringLiteral("gridChannelList"));
    m_grid->setHorizontalHeaderLabels(Scope::gridHeaders());
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_grid->horizontalHeader()->setSectionsClickable(false);
    m_grid->horizontalHeader()->setHighlightSections(false);
    m_grid->verticalHeader()->hide();
    // Each row is the font height plus 6 pixels.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    // The grid is display only: no selection, editing or focus. Clicks reach the core only through
    // cellClicked.
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setFocusPolicy(Qt::NoFocus);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The vertical scroll bar is always shown because layoutControls always subtracts its width
    // from the grid before sharing out the columns.
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_grid->setItemDelegateForColumn(Scope::GridVisibleColumn,
                                     new VisibleCellDelegate(*m_checked, *m_unchecked, m_grid));
    // Lets eventFilter see mouse releases inside the cells. The filter runs before the view
    // handles the release, and so before cellClicked is emitted.
    m_grid->viewport()->installEventFilter(this);
    // The core numbers grid rows from 1 and the table from 0, hence row + 1; refreshGrid maps the
    // other way.
    connect(m_grid, &QTableWidget::cellClicked, this,
            [this](int row, int column) { m_scope.gridClicked(row + 1, column); });

    // The strip chart draws the core's TrendChart and follows its signals on its own.
    m_chart = new StripChart(m_scope.chart(), this);
    m_chart->setObjectName(QStringLiteral("stripChart"));
}

// Copies the picker's three item lists, their current indices and its line colour into the window.
void ScopeWindow::refreshSelectors()
{
    const ChannelPicker &picker = m_scope.picker();
    auto fill = [](QComboBox *combo, const QStringList &items, int index) {
        // Blocks the combo's signals while it is rewritten, so clearing and refilling it emits
        // nothing.
        const QSignalBlocker block(combo);
        QStringList present;
        for (int i = 0; i < combo->count(); ++i)
            present << combo->itemText(i);
        // The items are rebuilt only when their texts differ, so a refresh that changes only the
        // index leaves the list alone.
        if (present != items) {
            combo->clear();
            combo->addItems(items);
        }
        combo->setCurrentIndex(index);
    };
    fill(m_io, picker.classTexts(), picker.classIndex());
    fill(m_address, picker.addressTexts(), picker.addressIndex());
    fill(m_track, picker.trackTexts(), picker.trackIndex());
    // A style sheet keyed on the button's object name sets its background; for example, a line
    // colour of 0xFF0000 gives "#ff0000".
    m_color->setStyleSheet(QStringLiteral("QPushButton#cmdColor { background-color: %1; }")
                               .arg(rgbColor(picker.lineColor()).name()));
}

// Brings the table to the core's channel list. setRowCount drops surplus rows when the list
// shrinks, and existing items are reused rather than recreated.
void ScopeWindow::refreshGrid()
{
    const int count = m_scope.channelCount();
    m_grid->setRowCount(count);
    for (int row = 1; row <= count; ++row) {
        const QStringList cells = m_scope.gridRow(row);
        const ScopeChannel &channel = m_scope.channels().at(row - 1);
        for (int column = 0; column < cells.size(); ++column) {
            // An item is created centred the first time its cell is filled; later refreshes only
            // change its text and data.
            QTableWidgetItem *item = m_grid->item(row - 1, column);
            if (!item) {
                item = new QTableWidgetItem;
                item->setTextAlignment(Qt::AlignCenter);
                m_grid->setItem(row - 1, column, item);
            }
            item->setText(cells.at(column));
            // The colour cell shows the channel's colour as its background, next to whatever text
            // the core puts there.
            if (column == Scope::GridColorColumn)
                item->setBackground(rgbColor(channel.color));
            // The Visible cell stores the flag under kVisibleRole, where the delegate reads it to
            // choose the picture.
            if (column == Scope::GridVisibleColumn)
                item->setData(kVisibleRole, channel.visible);
        }
    }
}

void ScopeWindow::refreshPauseCaption()
{
    m_pause->setText(m_scope.chart().isPaused() ? QStringLiteral("Continue") : QStringLiteral("Pause"));
}

bool ScopeWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Only a release on the grid's viewport is recorded, in screen coordinates and moved by
    // kInfoOffset, as the place where the information window opens.
    if (watched == m_grid->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        m_lastRelease = mouse->globalPosition().toPoint() + kInfoOffset;
    }
    // The event is always passed on, so the table still receives the release and emits
    // cellClicked.
    return QWidget::eventFilter(watched, event);
}

void ScopeWindow::showChannelInfo()
{
    // The dialog is built once, on the core's channel information. Each output write it asks for
    // goes through sendScopeOutput with the window's link and prompter.
    if (!m_infoDialog) {
        m_infoDialog = new ChannelInfoDialog(
            m_scope.channelInfo(),
            [this](const ScopeOutputWrite &write) { sendScopeOutput(m_link, m_prompter, write); }, this);
    }
    // A null point means no release has been recorded yet, and the dialog keeps its default
    // position.
    if (!m_lastRelease.isNull())
        m_infoDialog->move(m_lastRelease);
    m_infoDialog->show();
    m_infoDialog->raise();
}

void ScopeWindow::showRangeDialog()
{
    if (!m_rangeDialog)
        m_rangeDialog = new ScopeRangeDialog(m_scope, this);
    // The boxes are refilled and the dialog centred on the screen only when it is hidden, so an
    // open dialog keeps the user's edits and position.
    if (!m_rangeDialog->isVisible()) {
        m_rangeDialog->fill();
        if (const QScreen *screen = this->screen())
            m_rangeDialog->move(screen->availableGeometry().center() - m_rangeDialog->rect().center());
    }
    m_rangeDialog->show();
    m_rangeDialog->raise();
}

// Writes the chart's samples for the current channels to a CSV file; the result holds a reason
// only when writing failed.
std::optional<QString> ScopeWindow::exportCsv(const QString &path)
{
    return writeTrendCsv(path, m_scope.chart(), m_scope.channels());
}

std::optional<QString> ScopeWindow::savePicture(const QString &path)
{
    return m_chart->savePicture(path);
}

// A cancelled file prompt gives no path or an empty one, and nothing is written. A failed write is
// reported in a critical message.
void ScopeWindow::askExportCsv()
{
    const std::optional<QString> path =
        m_prompter.saveFile(QStringLiteral("Export CSV"), QString::fromLatin1(kTrendCsvFilter),
                            QString::fromLatin1(kTrendCsvFileName));
    if (!path || path->isEmpty())
        return;
    if (const auto failure = exportCsv(*path))
        m_prompter.message(QStringLiteral("Error"), *failure, PromptIcon::Critical);
}

void ScopeWindow::askSavePicture()
{
    const std::optional<QString> path = m_prompter.saveFile(
        QStringLiteral("Save picture"), QStringLiteral("PNG pictures (*.png)"), QStringLiteral("Trend.png"));
    if (!path || path->isEmpty())
        return;
    if (const auto failure = savePicture(*path))
        m_prompter.message(QStringLiteral("Error"), *failure, PromptIcon::Critical);
}

void ScopeWindow::closeEvent(QCloseEvent *event)
{
    // Stops the core's timer first, so no sample arrives while the window is closing. Then it
    // closes the core's channel information and the range dialog.
    m_scope.timer().stop();
    m_scope.channelInfo().close();
    if (m_rangeDialog)
        m_rangeDialog->close();
    QWidget::closeEvent(event);
}

// The window is laid out again after every resize, including the first one before it is shown.
void ScopeWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutControls();
}

std::vector<ScopeWindow::TopRowItem> ScopeWindow::topRow(int windowWidth) const
{
    // Widths in hundredths of the window, never narrower than the text needs.
    const int a = std::max(1, qRound(windowWidth / 100.0));
    // Here a is a hundredth of the window width. A combo gets room for its widest expected text
    // plus arrow pixels for the drop-down button.
    const QFontMetrics fm(font());
    const int arrow = 36;
    std::vector<TopRowItem> row = {
        {m_selectLabel, m_io,
         std::max(10 * a, fm.horizontalAdvance(QStringLiteral("Digital Output")) + arrow)},
        {m_addressLabel, m_address,
         std::max(8 * a, fm.horizontalAdvance(QStringLiteral("000 [000]")) + arrow)},
        {m_colorLabel, m_color, 10 * a},
        {m_trackLabel, m_track, std::max(10 * a, fm.horizontalAdvance(QStringLiteral("4")) + arrow)},
    };
    // Every button is at least as wide as "Continue", the longer pause caption, so switching
    // between Pause and Continue never changes the row. At width 1200, a is 12 and each button is
    // max(120, that text + 24).
    for (QPushButton *b : {m_add, m_clear, m_pause, m_axis})
        row.push_back({nullptr, b, std::max(10 * a, fm.horizontalAdvance(QStringLiteral("Continue")) + 24)});
    return row;
}

// Must follow the same margins as layoutControls: 2a before the first item and 2a after each one.
// With eight items this is 2a + the sum of the widths + 16a.
int ScopeWindow::topRowRight(int windowWidth) const
{
    const int a = std::max(1, qRound(windowWidth / 100.0));
    int x = 2 * a;
    for (const TopRowItem &item : topRow(windowWidth))
        x += item.width + 2 * a;
    return x;
}

void ScopeWindow::layoutControls()
{
    // Proportions of the window: a hundredth of its width and height. A
    // control never gets narrower than its text needs.
    const int a = std::max(1, qRound(width() / 100.0));
    // Here t is a hundredth of the height, at least 1. The labels sit t from the top, and the
    // controls sit t below the labels.
    const int t = std::max(1, qRound(height() / 100.0));
    const QFontMetrics fm(font());
    const int labelHeight = fm.height() + 2;
    const int comboHeight = m_io->sizeHint().height();
    const int labelsTop = t;
    const int controlsTop = labelsTop + labelHeight + t;

    int x = 2 * a;
    for (const TopRowItem &item : topRow(width())) {
        if (item.label) {
            item.label->setGeometry(x, labelsTop, item.width, labelHeight);
            item.control->setGeometry(x, controlsTop, item.width, comboHeight);
        } else {
            // The unlabelled buttons start t higher and are t taller than the combos, so their
            // tops rise into the label row's gap.
            item.control->setGeometry(x, controlsTop - t, item.width, comboHeight + t);
        }
        x += item.width + 2 * a;
    }

    // The grid's columns are 0.7d, 1.2d, 0.8d, 0.8d and d, with d a fifth
    // of what the scroll bar leaves; d grows until every header and address
    // fits.
    const int chrome = m_grid->verticalScrollBar()->sizeHint().width() + 2 * m_grid->frameWidth();
    // d must be large enough for each column's text plus 14 pixels at that column's share. For
    // example, a 70-pixel header in the 0.7 column needs d = 84 / 0.7 = 120. The address column is
    // also measured against "000 [000]".
    const QStringList headers = Scope::gridHeaders();
    double dNeeded = 0;
    for (int i = 0; i < headers.size(); ++i) {
        int text = fm.horizontalAdvance(headers.at(i));
        if (i == Scope::GridAddressColumn)
            text = std::max(text, fm.horizontalAdvance(QStringLiteral("000 [000]")));
        dNeeded = std::max(dNeeded, (text + 14) / kColumnShares[size_t(i)]);
    }
    const int gridTop = controlsTop + comboHeight + t;
    // The grid is at least 20a wide. chrome, the scroll bar width plus both frames, is added on
    // top of the columns' 5d.
    const int gridWidth = std::max(20 * a, int(std::ceil(5 * dNeeded)) + chrome);
    // The grid keeps at least four combo heights; otherwise it takes the height left after the
    // label, the combos and 10t of margins.
    const int gridHeight = std::max(4 * comboHeight, height() - labelHeight - comboHeight - 10 * t);
    m_grid->setGeometry(2 * a, gridTop, gridWidth, gridHeight);
    const double d = double(gridWidth - chrome) / 5;
    int used = 0;
    for (int i = 0; i < headers.size(); ++i) {
        // The last column takes whatever the others leave, so truncation never leaves a gap. With
        // 500 pixels for the columns, d is 100: the first four get 70, 120, 80 and 80, and the
        // last gets 150.
        const int w = i + 1 == headers.size() ? gridWidth - chrome - used : int(kColumnShares[size_t(i)] * d);
        m_grid->setColumnWidth(i, w);
        used += w;
    }

    // The chart starts 2a right of the grid and ends 4a before the window's right edge, but is
    // never narrower than 200 pixels.
    const int chartLeft = 2 * a + gridWidth + 2 * a;
    const int chartWidth = std::max(200, width() - gridWidth - 8 * a);
    m_chart->setGeometry(chartLeft, gridTop, chartWidth, gridHeight);

    // "Export CSV" and "Save picture" sit under the chart, at its right.
    const int buttonTop = gridTop + gridHeight + t;
    // The buttons are one to two pixels taller than a combo, and shrink only when less room than
    // that is left below the chart.
    const int buttonHeight = std::min(comboHeight + 2, std::max(comboHeight, height() - buttonTop - t));
    int right = chartLeft + chartWidth;
    // The buttons are placed right to left: Save picture sits flush with the chart's right edge,
    // and Export CSV sits 2a to its left.
    for (QPushButton *b : {m_savePicture, m_exportCsv}) {
        const int w = std::max(10 * a, fm.horizontalAdvance(b->text()) + 24);
        b->setGeometry(right - w, buttonTop, w, buttonHeight);
        right -= w + 2 * a;
    }
}

} // namespace ondrix
