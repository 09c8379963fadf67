/*
 * Implements the bench Candidate with Qt Charts: one QChart with a date-time X axis and a value Y
 * axis per track, each in its own QChartView, stacked in a vertical layout. The kSeries line
 * series are attached to the chart that trackOf picks. fill and append change only the per-series
 * sample deques. push then rebuilds every series' point list from those deques and sets all X
 * ranges to end at m_last. Digital series get an extra point per sample because a line series
 * draws straight segments only.
 */
#include "scope_bench_candidates.h"

#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QVBoxLayout>
#include <QValueAxis>

#include <array>
#include <deque>

namespace bench
{

namespace
{

class QtChartsCandidate : public Candidate
{
public:
    QtChartsCandidate()
    {
        // The layout takes m_widget as parent, and each view added to it is reparented into
        // m_widget.
        auto *layout = new QVBoxLayout(&m_widget);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        for (int track = 0; track < kTracks; ++track) {
            auto *chart = new QChart;
            // No animation and no antialiasing, so a redraw measures drawing alone.
            chart->setAnimationOptions(QChart::NoAnimation);
            chart->legend()->hide();
            chart->setMargins(QMargins(2, 2, 2, 2));
            auto *x = new QDateTimeAxis;
            x->setFormat(QStringLiteral("HH:mm:ss"));
            x->setTickCount(6);
            auto *y = new QValueAxis;
            if (track == 0)
                y->setRange(0, 100);
            else
                y->setRange(-0.2, 1.2);
            chart->addAxis(x, Qt::AlignBottom);
            chart->addAxis(y, Qt::AlignLeft);
            m_x[size_t(track)] = x;
            auto *view = new QChartView(chart);
            view->setRenderHint(QPainter::Antialiasing, false);
            // The first track's view stretches twice as much as each of the others.
            layout->addWidget(view, track == 0 ? 2 : 1);
            m_views[size_t(track)] = view;
            m_charts[size_t(track)] = chart;
        }
        for (int k = 0; k < kSeries; ++k) {
            auto *series = new QLineSeries;
            series->setColor(QColor::fromHsv((k * 37) % 360, 220, 200));
            QChart *chart = m_charts[size_t(trackOf(k))];
            chart->addSeries(series);
            // The series is attached to both axes the chart holds. This needs addSeries to have
            // run first, since attachAxis needs the series to be in the chart.
            for (QAbstractAxis *axis : chart->axes())
                series->attachAxis(axis);
            m_series[size_t(k)] = series;
        }
    }

    QString name() const override { return QStringLiteral("Qt Charts 6.4 (QLineSeries)"); }
    QString key() const override { return QStringLiteral("qtcharts"); }
    QWidget *widget() override { return &m_widget; }

    void fill(qint64 endMs) override
    {
        for (int k = 0; k < kSeries; ++k) {
            auto &samples = m_samples[size_t(k)];
            samples.clear();
            // Counting i down keeps each deque in ascending time, the oldest at the front.
            for (int i = kPoints - 1; i >= 0; --i) {
                const qint64 t = endMs - qint64(i) * kTickMs;
                // X is kept in milliseconds since the epoch, the unit QDateTimeAxis ranges and
                // points use.
                samples.emplace_back(double(t), sampleOf(k, t));
            }
        }
        m_last = endMs;
        push();
    }

    void append(qint64 ms) override
    {
        for (int k = 0; k < kSeries; ++k) {
            auto &samples = m_samples[size_t(k)];
            // Precondition: fill has run, so every deque holds kPoints samples. Popping one and
            // pushing one keeps that count.
            samples.pop_front();
            samples.emplace_back(double(ms), sampleOf(k, ms));
        }
        m_last = ms;
        push();
    }

    void redraw() override
    {
        // repaint paints at once, unlike update, so the tick's time includes the painting.
        for (QChartView *view : m_views)
            view->viewport()->repaint();
    }

private:
    // replace() is the series' fast path: one signal, no per-point work.
    void push()
    {
        for (int k = 0; k < kSeries; ++k) {
            const auto &samples = m_samples[size_t(k)];
            QList<QPointF> points;
            const bool digital = k >= kAnalogSeries;
            // A digital series needs 2n-1 points for n samples; reserving 2n covers that.
            points.reserve(qsizetype(samples.size() * (digital ? 2 : 1)));
            for (size_t i = 0; i < samples.size(); ++i) {
                // The extra point holds the previous value at the new time: samples (0,0),(100,1)
                // become points (0,0),(100,0),(100,1), a flat run and then a vertical rise.
                if (digital && i > 0)
                    points.append(QPointF(samples[i].first, samples[i - 1].second));
                points.append(QPointF(samples[i].first, samples[i].second));
            }
            m_series[size_t(k)]->replace(points);
        }
        // The window spans kPoints ticks ending at the newest sample, m_last.
        const QDateTime from = QDateTime::fromMSecsSinceEpoch(m_last - qint64(kPoints) * kTickMs);
        const QDateTime to = QDateTime::fromMSecsSinceEpoch(m_last);
        for (QDateTimeAxis *x : m_x)
            x->setRange(from, to);
    }

    QWidget m_widget;
    std::array<QChart *, kTracks> m_charts{};
    std::array<QChartView *, kTracks> m_views{};
    std::array<QDateTimeAxis *, kTracks> m_x{};
    std::array<QLineSeries *, kSeries> m_series{};
    // Per-series (time in ms, value) pairs; a deque makes dropping the oldest sample cheap.
    std::array<std::deque<std::pair<double, double>>, kSeries> m_samples;
    // Time of the newest sample, set by fill and append before push reads it.
    qint64 m_last = 0;
};

} // namespace

std::unique_ptr<Candidate> makeQtChartsCandidate()
{
    return std::make_unique<QtChartsCandidate>();
}

} // namespace bench
