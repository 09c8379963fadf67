#pragma once

#include <QImage>
#include <QWidget>

#include <array>
#include <optional>

namespace ondrix
{

class TrendChart;

// The strip chart of the trend window: four stacked tracks over one time
// axis in workstation clock time, drawn like a paper recorder. The lines live
// in a picture that scrolls left by whole pixel columns as time goes on; a
// sample only adds its segment at the right edge, so a tick costs the same
// whatever the buffers hold. Anything else that changes the picture (a
// colour, a scale, the span, a resize, "Continue") draws it again from the
// buffers, one vertical stroke per pixel column. While the chart is paused
// the picture stands still.
//
// Hovering shows a cursor line with the time and each visible series'
// value at that time.
class StripChart : public QWidget
{
    Q_OBJECT
public:
    explicit StripChart(const TrendChart &chart, QWidget *parent = nullptr);

    // The area of the tracks and of one track, in widget coordinates.
    QRect plotRect() const;
    QRect trackRect(int track) const;
    // Time range shown, ms since the epoch: [left, right).
    qint64 leftTime() const;
    qint64 rightTime() const;
    // Time at the end of the pixel column under x; empty outside the plot.
    std::optional<qint64> timeAt(int x) const;
    // The cursor read-out at x, one line per entry: the time, then each
    // visible series' name and value. Empty outside the plot.
    QStringList readOutLines(int x) const;

    // The chart as a PNG file, written through a temporary file; the reason
    // when that failed.
    std::optional<QString> savePicture(const QString &path);

    QSize sizeHint() const override { return {800, 560}; }
    QSize minimumSizeHint() const override { return {320, 240}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    struct LastVertex {
        bool valid = false;
        qint64 column = 0;
        double y = 0;
        qint64 ms = 0;
    };

    void onAdvanced();
    void invalidate();
    void layoutPlot();
    double msPerPixel() const;
    qint64 columnOf(qint64 ms) const;
    double xOfColumn(qint64 column) const;
    qint64 computeRightColumn() const;
    QRect imageTrackRect(int track) const;
    double yOf(int track, double value) const;
    void renderAll();
    void scrollImage(int columns);
    void drawNewSamples();
    void paintTimeAxis(QPainter &p);
    void paintValueAxes(QPainter &p);
    void paintReadOut(QPainter &p);

    const TrendChart &m_chart;
    QRect m_plot;
    std::array<QRect, 4> m_tracks{}; // in image coordinates
    QImage m_image;
    bool m_dirty = true;
    qint64 m_rightColumn = 0;
    double m_msPerPixel = 1;
    std::array<LastVertex, 50> m_last{};
    int m_hoverX = -1;
};

} // namespace ondrix
