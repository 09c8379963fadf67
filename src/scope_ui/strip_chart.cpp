/*
 * Draws a TrendChart as a strip chart: stacked tracks inside a plot rectangle, value and time
 * axes, track names, a paused badge and a hover read-out. The traces live in an off-screen image
 * the size of the plot, with time mapped to whole pixel columns of m_msPerPixel milliseconds each.
 * A new sample normally only scrolls the image left by the elapsed columns, then draws each series
 * onward from its last vertex. A change of series, scales, data, pause or size marks the image
 * dirty, and the next paint rebuilds it from the buffers in renderAll. Axes, frames and labels are
 * painted over the image on every paint.
 */
#include "scope_ui/strip_chart.h"

#include "scope/trend_chart.h"

#include <QDateTime>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

namespace ondrix
{

namespace
{

// Vertical gap in pixels between neighbouring tracks.
constexpr int kTrackGap = 6;
// Lines two pixels wide stay readable on a busy track and in a picture. A
// wide pen goes through the stroker, which is slow on a polyline of a few
// thousand turns; the one-pixel line drawn again one pixel over is not.
constexpr std::array<QPointF, 3> kLineOffsets = {QPointF(0, 0), QPointF(1, 0), QPointF(0, 1)};
// Share of the plot height: the analog track is as high as two digital ones.
constexpr std::array<int, 4> kTrackWeights = {2, 1, 1, 1};
// Far-off coordinates are cut back before they reach the rasterizer.
constexpr double kFarX = 30000;
const QColor kGridColor(205, 205, 205);
const QColor kFrameColor(150, 150, 150);

QColor rgbColor(uint32_t rgb)
{
    return QColor(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
}

// A step of 1, 2 or 5 times a power of ten that gives at most maxTicks.
double niceStep(double range, int maxTicks)
{
    // For example, a range of 100 with 6 ticks gives raw = 16.7 and magnitude 10. A step of 10 is
    // too small, so 20 is chosen.
    const double raw = range / std::max(1, maxTicks);
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double m : {1.0, 2.0, 5.0, 10.0})
        if (m * magnitude >= raw)
            return m * magnitude;
    return 10 * magnitude;
}

// Residue left near zero by summing steps, such as 1e-17, is printed as 0 rather than in exponent
// form.
QString valueLabel(double value, double step)
{
    if (std::abs(value) < step * 1e-9)
        value = 0;
    return QString::number(value, 'g', 7);
}

struct TimeStep {
    qint64 ms;
    const char *format;
};

// Steps of the time axis and the label format of each: "%H:%M:%S" below a
// minute, "%H:%M" below a day, "%Y/%m/%d" from a day on.
constexpr std::array<TimeStep, 21> kTimeSteps = {{
    {1000, "HH:mm:ss"},        {2000, "HH:mm:ss"},        {5000, "HH:mm:ss"},
    {10000, "HH:mm:ss"},       {15000, "HH:mm:ss"},       {30000, "HH:mm:ss"},
    {60000, "HH:mm"},          {120000, "HH:mm"},         {300000, "HH:mm"},
    {600000, "HH:mm"},         {900000, "HH:mm"},         {1800000, "HH:mm"},
    {3600000, "HH:mm"},        {7200000, "HH:mm"},        {10800000, "HH:mm"},
    {21600000, "HH:mm"},       {43200000, "HH:mm"},       {86400000, "yyyy/MM/dd"},
    {172800000, "yyyy/MM/dd"}, {604800000, "yyyy/MM/dd"}, {2592000000, "yyyy/MM/dd"},
}};

} // namespace

// Mouse tracking gives hover moves without a pressed button. The widget is opaque because
// paintEvent fills its whole rectangle. Only advanced takes the incremental path; every other
// chart signal forces a full redraw.
StripChart::StripChart(const TrendChart &chart, QWidget *parent) : QWidget(parent), m_chart(chart)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&m_chart, &TrendChart::advanced, this, &StripChart::onAdvanced);
    connect(&m_chart, &TrendChart::seriesChanged, this, &StripChart::invalidate);
    connect(&m_chart, &TrendChart::dataCleared, this, &StripChart::invalidate);
    connect(&m_chart, &TrendChart::scalesChanged, this, &StripChart::invalidate);
    connect(&m_chart, &TrendChart::pausedChanged, this, &StripChart::invalidate);
    layoutPlot();
}

QRect StripChart::plotRect() const
{
    return m_plot;
}

// m_tracks are in image coordinates, relative to the plot, so they are shifted by the plot's
// corner into widget coordinates.
QRect StripChart::trackRect(int track) const
{
    return m_tracks[size_t(track)].translated(m_plot.topLeft());
}

void StripChart::layoutPlot()
{
    const QFontMetrics fm(font());
    // The left margin fits value labels as wide as "-0000.00". The bottom margin fits two text
    // lines, a time and a date.
    const int left = fm.horizontalAdvance(QStringLiteral("-0000.00")) + 12;
    const int bottom = 2 * fm.height() + 8;
    m_plot = QRect(left, 6, std::max(10, width() - left - 12), std::max(40, height() - 6 - bottom));
    const int weights = std::accumulate(kTrackWeights.begin(), kTrackWeights.end(), 0);
    // The height left after the gaps is shared out by kTrackWeights, and the last track takes the
    // rest. With four tracks and a plot height of 318, free is 300, so the tracks get 120, 60 and
    // 60, and the last gets 318 − 312 = 60.
    const int free = m_plot.height() - kTrackGap * (TrendChart::kTrackCount - 1);
    int top = 0;
    for (int i = 0; i < TrendChart::kTrackCount; ++i) {
        const int h = i + 1 == TrendChart::kTrackCount ? m_plot.height() - top
                                                       : free * kTrackWeights[size_t(i)] / weights;
        m_tracks[size_t(i)] = QRect(0, top, m_plot.width(), std::max(4, h));
        top += h + kTrackGap;
    }
    // Any relayout forces a full redraw at the next paint.
    m_dirty = true;
}

// The span shared over the plot width, with a floor of 1e-3 ms so dividing by it stays finite.
double StripChart::msPerPixel() const
{
    return std::max(1e-3, double(m_chart.xSpanMs()) / double(std::max(1, m_plot.width())));
}

// Columns are counted from the epoch. floor keeps times before a column boundary in that column,
// negative times included.
qint64 StripChart::columnOf(qint64 ms) const
{
    return qint64(std::floor(double(ms) / m_msPerPixel));
}

// The right column sits at x = width − 1, and earlier columns lie further left, down to negative
// x.
double StripChart::xOfColumn(qint64 column) const
{
    return double(m_plot.width() - 1) - double(m_rightColumn - column);
}

qint64 StripChart::computeRightColumn() const
{
    // The strip fills from the left until the span is full, then scrolls.
    const qint64 now =
        m_chart.currentTime() > 0 ? m_chart.currentTime() : QDateTime::currentMSecsSinceEpoch();
    // Without samples, or with a first time later than now, the strip starts at now.
    const qint64 first = m_chart.firstTime() > 0 ? std::min(m_chart.firstTime(), now) : now;
    // Until the span fills, the first sample's column stays at the left edge; after that, now's
    // column is the right edge. With a 500-pixel plot and the first sample at column 1000, now at
    // 1200 gives 1499, and now at 1600 gives 1600.
    return std::max(columnOf(first) + m_plot.width() - 1, columnOf(now));
}

// The start of the leftmost column. rightTime is the start of the column after the rightmost one,
// an exclusive end.
qint64 StripChart::leftTime() const
{
    return qint64(double(m_rightColumn - m_plot.width() + 1) * m_msPerPixel);
}

qint64 StripChart::rightTime() const
{
    return qint64(double(m_rightColumn + 1) * m_msPerPixel);
}

// Returns the last millisecond that falls in the column under x, or nothing when x lies outside
// the plot.
std::optional<qint64> StripChart::timeAt(int x) const
{
    if (x < m_plot.left() || x > m_plot.right())
        return std::nullopt;
    const qint64 column = m_rightColumn - (m_plot.right() - x);
    return qint64(double(column + 1) * m_msPerPixel) - 1;
}

QRect StripChart::imageTrackRect(int track) const
{
    return m_tracks[size_t(std::clamp(track, 0, TrendChart::kTrackCount - 1))];
}

// yMax maps to the track's top and yMin to its last row. An empty or inverted range, or a
// non-finite value, is drawn on the bottom row.
double StripChart::yOf(int track, double value) const
{
    const QRect r = imageTrackRect(track);
    const TrendChart::Track &t = m_chart.track(std::clamp(track, 0, TrendChart::kTrackCount - 1));
    const double range = t.yMax - t.yMin;
    if (!(range > 0) || !std::isfinite(value))
        return r.bottom();
    const double y = r.top() + (t.yMax - value) / range * double(r.height() - 1);
    // A value off the scale is drawn just outside the track, where the clip
    // hides it: the line leaves at the edge.
    return std::clamp(y, double(r.top() - 2), double(r.bottom() + 2));
}

void StripChart::invalidate()
{
    m_dirty = true;
    update();
}

void StripChart::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutPlot();
}

void StripChart::onAdvanced()
{
    // A paused chart stays frozen; new samples remain in the buffers until the next full render.
    if (m_chart.isPaused())
        return;
    // A pending rebuild is left to paintEvent instead of being drawn twice.
    if (m_dirty || m_image.size() != m_plot.size()) {
        update();
        return;
    }
    const qint64 right = computeRightColumn();
    const qint64 shift = right - m_rightColumn;
    // Time running backwards, or a jump of a full width or more, leaves nothing worth scrolling,
    // so the image is rebuilt.
    if (shift < 0 || shift >= m_plot.width()) {
        invalidate();
        return;
    }
    if (shift > 0) {
        scrollImage(int(shift));
        m_rightColumn = right;
    }
    drawNewSamples();
    update();
}

// Assumes 0 < columns < width, which onAdvanced guarantees. Each RGB32 row moves left by memmove,
// because the ranges overlap, and the freed right columns are painted white.
void StripChart::scrollImage(int columns)
{
    const int bytesPerPixel = 4;
    const int keep = m_image.width() - columns;
    for (int y = 0; y < m_image.height(); ++y) {
        uchar *line = m_image.scanLine(y);
        std::memmove(line, line + columns * bytesPerPixel, size_t(keep) * bytesPerPixel);
        std::fill_n(reinterpret_cast<QRgb *>(line) + keep, columns, qRgb(255, 255, 255));
    }
}

void StripChart::renderAll()
{
    m_dirty = false;
    // A paused chart keeps its right edge in time, whatever the new scale.
    const bool keepEdge = m_chart.isPaused() && m_image.size() == m_plot.size() && m_rightColumn != 0;
    // Computed with the old pixel scale, before m_msPerPixel changes, so a paused chart keeps the
    // same moment at its right edge after a rescale. A right column of 0 means nothing has been
    // rendered yet.
    const qint64 edge = rightTime() - 1;
    m_msPerPixel = msPerPixel();
    m_image = QImage(m_plot.size(), QImage::Format_RGB32);
    m_image.fill(Qt::white);
    m_rightColumn = keepEdge ? columnOf(edge) : computeRightColumn();
    // The last vertices are cleared and refilled below; drawNewSamples continues from them.
    m_last.fill({});
    QPainter p(&m_image);
    const qint64 leftColumn = m_rightColumn - m_plot.width() + 1;
    const qint64 from = qint64(double(leftColumn) * m_msPerPixel);
    const qint64 to = rightTime();
    for (int k = 0; k < TrendChart::kSeriesCount; ++k) {
        const TrendChart::Series &s = m_chart.series(k);
        if (!s.visible || s.buffer.isEmpty())
            continue;
        const bool step = m_chart.isStepSeries(k);
        // One sample before the left edge carries the line in from outside.
        const int begin = std::max(0, s.buffer.indexAtOrAfter(from) - 1);
        const int end = s.buffer.indexAtOrAfter(to);
        QPolygonF line;
        line.reserve(4 * m_plot.width() + 8);
        qint64 column = 0;
        double first = 0, low = 0, high = 0, last = 0;
        bool open = false;
        // Each column becomes its first, extreme and last y, with repeats dropped. Thousands of
        // samples in one column therefore give at most four vertices, or five for a step series. A
        // step series first runs horizontally at the previous y.
        auto flush = [&] {
            if (!open)
                return;
            // The carried-in sample can lie far left of the image, so its x is clamped to −kFarX.
            const double x = std::max(-kFarX, xOfColumn(column));
            if (step && !line.isEmpty())
                line << QPointF(x, line.last().y());
            line << QPointF(x, first);
            if (low != first)
                line << QPointF(x, low);
            if (high != low)
                line << QPointF(x, high);
            if (last != high)
                line << QPointF(x, last);
        };
        for (int i = begin; i < end; ++i) {
            const TrendPoint &point = s.buffer.at(i);
            const qint64 c = columnOf(point.ms);
            const double y = yOf(s.track, point.value);
            if (!open || c != column) {
                flush();
                column = c;
                first = low = high = last = y;
                open = true;
            } else {
                low = std::min(low, y);
                high = std::max(high, y);
                last = y;
            }
        }
        flush();
        // Records the newest drawn vertex of the series for drawNewSamples to continue from.
        if (end > begin) {
            const TrendPoint &newest = s.buffer.at(end - 1);
            m_last[size_t(k)] = {true, columnOf(newest.ms), yOf(s.track, newest.value), newest.ms};
        }
        // Clipping to the series' own track hides the parts drawn just outside it for off-scale
        // values.
        p.setClipRect(imageTrackRect(s.track));
        p.setPen(QPen(rgbColor(s.color), 0));
        for (const QPointF &offset : kLineOffsets) {
            // A one-vertex polyline draws nothing, so a lone sample is drawn as a point.
            if (line.size() == 1)
                p.drawPoint(line.first() + offset);
            else
                p.drawPolyline(line.translated(offset));
        }
    }
}

void StripChart::drawNewSamples()
{
    QPainter p(&m_image);
    for (int k = 0; k < TrendChart::kSeriesCount; ++k) {
        const TrendChart::Series &s = m_chart.series(k);
        if (!s.visible || s.buffer.isEmpty())
            continue;
        LastVertex &last = m_last[size_t(k)];
        // Starts after the last drawn millisecond, so samples at or before it are not drawn again.
        // Without a last vertex, it starts at the beginning of the buffer.
        const int begin = last.valid ? s.buffer.indexAtOrAfter(last.ms + 1) : 0;
        if (begin >= s.buffer.size())
            continue;
        const bool step = m_chart.isStepSeries(k);
        p.setClipRect(imageTrackRect(s.track));
        p.setPen(QPen(rgbColor(s.color), 0));
        for (int i = begin; i < s.buffer.size(); ++i) {
            const TrendPoint &point = s.buffer.at(i);
            const qint64 column = columnOf(point.ms);
            const QPointF to(xOfColumn(column), yOf(s.track, point.value));
            // The first sample of a series has nothing to join, so it is drawn as a point.
            if (!last.valid) {
                for (const QPointF &offset : kLineOffsets)
                    p.drawPoint(to + offset);
            } else {
                QPointF from(xOfColumn(last.column), last.y);
                if (from.x() < -kFarX) {
                    // Cut a far-off start back along its line.
                    const double f = (to.x() + kFarX) / std::max(1.0, to.x() - from.x());
                    // The start is moved onto the line at x = −kFarX. For to.x = 10 and from.x =
                    // −50000, f = 30010 / 50010 ≈ 0.6 of the way from to.y toward from.y. A step
                    // series keeps its level.
                    from = QPointF(-kFarX, step ? from.y() : to.y() + (from.y() - to.y()) * f);
                }
                // A step series goes horizontally to the new column at the old level, then
                // vertically to the new value.
                const QPointF corner(to.x(), from.y());
                for (const QPointF &offset : kLineOffsets) {
                    if (step) {
                        p.drawLine(from + offset, corner + offset);
                        p.drawLine(corner + offset, to + offset);
                    } else {
                        p.drawLine(from + offset, to + offset);
                    }
                }
            }
            last = {true, column, to.y(), point.ms};
        }
    }
}

void StripChart::paintEvent(QPaintEvent *)
{
    // The image is rebuilt when it is dirty or its size no longer matches the plot, such as after
    // a resize.
    if (m_dirty || m_image.size() != m_plot.size())
        renderAll();
    QPainter p(this);
    // The widget is opaque, so everything outside the image is cleared to white here.
    p.fillRect(rect(), Qt::white);
    p.drawImage(m_plot.topLeft(), m_image);
    paintValueAxes(p);
    paintTimeAxis(p);
    p.setPen(kFrameColor);
    for (int i = 0; i < TrendChart::kTrackCount; ++i)
        p.drawRect(trackRect(i).adjusted(0, 0, -1, -1));
    const QFontMetrics fm(font());
    for (int i = 0; i < TrendChart::kTrackCount; ++i) {
        const QRect r = trackRect(i);
        const QString name = m_chart.track(i).name;
        // Each track's name sits in a translucent box in its top-left corner.
        const QRect box(r.left() + 1, r.top() + 1, fm.horizontalAdvance(name) + 8, fm.height() + 2);
        p.fillRect(box, QColor(255, 255, 255, 220));
        p.setPen(Qt::darkGray);
        p.drawText(box, Qt::AlignCenter, name);
    }
    if (m_chart.isPaused()) {
        const QString text = tr("Paused");
        const QRect box(m_plot.right() - fm.horizontalAdvance(text) - 12, m_plot.top() + 1,
                        fm.horizontalAdvance(text) + 10, fm.height() + 2);
        p.fillRect(box, QColor(255, 236, 179));
        p.setPen(Qt::black);
        p.drawText(box, Qt::AlignCenter, text);
    }
    // The read-out is painted last, so it lies over everything else.
    paintReadOut(p);
}

void StripChart::paintValueAxes(QPainter &p)
{
    const QFontMetrics fm(font());
    QPen grid(kGridColor, 0, Qt::DotLine);
    for (int i = 0; i < TrendChart::kTrackCount; ++i) {
        const QRect r = trackRect(i);
        const TrendChart::Track &t = m_chart.track(i);
        std::vector<double> ticks;
        double step = 1;
        // Only the first track, the analog one by the weights, gets nice-step ticks. They are
        // spaced so labels are about two text lines apart. The other tracks get fixed lines at 0
        // and 1.
        if (i == 0) {
            const double range = t.yMax - t.yMin;
            if (!(range > 0))
                continue;
            step = niceStep(range, std::max(2, r.height() / (fm.height() * 2)));
            // The 1e-9 tolerance keeps a tick at yMax when the summed steps fall just short of it.
            for (double v = std::ceil(t.yMin / step) * step; v <= t.yMax + step * 1e-9; v += step)
                ticks.push_back(v);
        } else {
            ticks = {0.0, 1.0};
        }
        for (const double v : ticks) {
            const int y = m_plot.top() + int(std::lround(yOf(i, v)));
            p.setPen(grid);
            p.drawLine(r.left() + 1, y, r.right() - 1, y);
            p.setPen(Qt::black);
            const QString label = valueLabel(v, step);
            const QRect box(0, y - fm.height() / 2, r.left() - 6, fm.height());
            p.drawText(box, Qt::AlignRight | Qt::AlignVCenter, label);
        }
    }
}

void StripChart::paintTimeAxis(QPainter &p)
{
    const QFontMetrics fm(font());
    const double pxPerMs = 1.0 / m_msPerPixel;
    const int labelWidth = fm.horizontalAdvance(QStringLiteral("0000/00/00")) + 16;
    const TimeStep *step = &kTimeSteps.back();
    // Picks the smallest step whose pixel width is at least one label width, or the largest step
    // if none is. At 60 ms per pixel with a 90-pixel label, 5 s gives 83 pixels and 10 s gives
    // 167, so 10 s is chosen.
    for (const TimeStep &s : kTimeSteps) {
        if (double(s.ms) * pxPerMs >= labelWidth) {
            step = &s;
            break;
        }
    }
    const qint64 left = leftTime();
    const qint64 right = rightTime();
    // Ticks fall on whole steps of local time.
    const qint64 offset = qint64(QDateTime::fromMSecsSinceEpoch(left).offsetFromUtc()) * 1000;
    // Rounds left up to a whole step in local time, using the UTC offset at left. With a one-day
    // step, ticks then fall on local midnight.
    qint64 tick = ((left + offset + step->ms - 1) / step->ms) * step->ms - offset;
    const int bottom = trackRect(TrendChart::kTrackCount - 1).bottom();
    QString lastDate;
    const QPen grid(kGridColor, 0, Qt::DotLine);
    const QString format = QString::fromLatin1(step->format);
    for (; tick < right; tick += step->ms) {
        const int x = m_plot.left() + int(std::floor(double(tick - left) * pxPerMs));
        if (x < m_plot.left() || x > m_plot.right())
            continue;
        p.setPen(grid);
        for (int i = 0; i < TrendChart::kTrackCount; ++i) {
            const QRect r = trackRect(i);
            p.drawLine(x, r.top() + 1, x, r.bottom() - 1);
        }
        p.setPen(Qt::black);
        p.drawLine(x, bottom, x, bottom + 4);
        const QDateTime when = QDateTime::fromMSecsSinceEpoch(tick);
        const QString text = when.toString(format);
        const int textWidth = fm.horizontalAdvance(text);
        // A label that would run off the chart is left out, not cut.
        if (x - textWidth / 2 < 0 || x + textWidth / 2 + 1 > width())
            continue;
        // A label that would run off the widget is skipped above; the others are centred under
        // their tick.
        const QRect first(x - labelWidth / 2, bottom + 5, labelWidth, fm.height());
        p.drawText(first, Qt::AlignHCenter | Qt::AlignTop, text);
        const QString date = when.toString(QStringLiteral("yyyy/MM/dd"));
        // Below sub-day steps, the date is written under the first tick of each new day. Day steps
        // already show it.
        if (step->ms < 86400000 && date != lastDate) {
            p.drawText(first.translated(0, fm.height()), Qt::AlignHCenter | Qt::AlignTop, date);
            lastDate = date;
        }
    }
}

// The first line is the full time down to milliseconds, followed by one line per read-out entry.
QStringList StripChart::readOutLines(int x) const
{
    const std::optional<qint64> t = timeAt(x);
    if (!t)
        return {};
    QStringList lines;
    lines << QDateTime::fromMSecsSinceEpoch(*t).toString(QStringLiteral("yyyy/MM/dd HH:mm:ss.zzz"));
    for (const TrendChart::ReadOut &r : m_chart.readOut(*t))
        lines << r.name + QStringLiteral("  ") + QString::number(r.value, 'g', 7);
    return lines;
}

void StripChart::paintReadOut(QPainter &p)
{
    if (m_hoverX < m_plot.left() || m_hoverX > m_plot.right())
        return;
    const std::optional<qint64> t = timeAt(m_hoverX);
    if (!t)
        return;
    p.setPen(QPen(QColor(60, 60, 60), 0, Qt::DashLine));
    p.drawLine(m_hoverX, m_plot.top(), m_hoverX, m_plot.bottom());

    const QFontMetrics fm(font());
    const QStringList lines = readOutLines(m_hoverX);
    const std::vector<TrendChart::ReadOut> values = m_chart.readOut(*t);
    const int lineHeight = fm.height();
    // Lines that do not fit the plot height are dropped, with at least one kept.
    const int maxLines = std::max(1, (m_plot.height() - 8) / lineHeight);
    const int shown = std::min(int(lines.size()), maxLines);
    int width = 0;
    for (int i = 0; i < shown; ++i)
        width = std::max(width, fm.horizontalAdvance(lines.at(i)));
    const int swatch = lineHeight - 4;
    QRect box(0, 0, width + swatch + 18, shown * lineHeight + 8);
    // The box sits right of the cursor unless it would pass the plot's right edge; then it moves
    // to the left, but never past the plot's left edge.
    int x = m_hoverX + 12;
    if (x + box.width() > m_plot.right())
        x = m_hoverX - 12 - box.width();
    box.moveTo(std::max(m_plot.left(), x), m_plot.top() + 4);
    p.fillRect(box, QColor(255, 255, 255, 235));
    p.setPen(kFrameColor);
    p.drawRect(box.adjusted(0, 0, -1, -1));
    for (int i = 0; i < shown; ++i) {
        const QRect line(box.left() + 6, box.top() + 4 + i * lineHeight, box.width() - 12, lineHeight);
        QRect text = line;
        if (i > 0) {
            const uint32_t rgb = values[size_t(i - 1)].color;
            p.fillRect(QRect(line.left(), line.top() + 2, swatch, swatch), rgbColor(rgb));
            text.setLeft(line.left() + swatch + 6);
        }
        p.setPen(Qt::black);
        p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, lines.at(i));
    }
}

// Repaints only when the pixel column under the mouse changes.
void StripChart::mouseMoveEvent(QMouseEvent *event)
{
    const int x = int(event->position().x());
    if (x != m_hoverX) {
        m_hoverX = x;
        update();
    }
    QWidget::mouseMoveEvent(event);
}

// −1 lies outside any plot, which hides the read-out line and box.
void StripChart::leaveEvent(QEvent *event)
{
    m_hoverX = -1;
    update();
    QWidget::leaveEvent(event);
}

std::optional<QString> StripChart::savePicture(const QString &path)
{
    // Grabs the widget as shown, axes and any hover read-out included.
    const QImage picture = grab().toImage();
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit. cancelWriting
    // discards it, so a failed save leaves any existing file untouched.
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("Cannot create %1: %2").arg(path, file.errorString());
    if (!picture.save(&file, "PNG")) {
        file.cancelWriting();
        return QStringLiteral("Cannot write %1: the picture could not be encoded").arg(path);
    }
    if (!file.commit())
        return QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
    return std::nullopt;
}

} // namespace ondrix
