/*
 * Implements the bench Candidate on a single QCustomPlot with kTracks axis rects stacked in its
 * layout and kSeries graphs, each placed on the rect that trackOf gives. fill loads every graph
 * with kPoints samples ending at a given time. append adds one sample per graph and drops the
 * samples that have left the window. redraw replots at once. After fill and after each append,
 * setRange moves the X range of every rect to end at the newest sample time, and the samples stay
 * in each graph's own data container.
 */
#include "scope_bench_candidates.h"

#include <qcustomplot.h>

#include <array>

namespace bench
{

namespace
{

class QCustomPlotCandidate : public Candidate
{
public:
    QCustomPlotCandidate()
    {
        // Antialiasing is off for every element, so a replot pays for no smoothing.
        m_plot.setNoAntialiasingOnDrag(true);
        m_plot.setNotAntialiasedElements(QCP::aeAll);
        // Clearing the default layout leaves room for only the rects added below.
        m_plot.plotLayout()->clear();
        // One date-time ticker is shared by all bottom axes, so they all print HH:mm:ss from keys
        // in seconds.
        QSharedPointer<QCPAxisTickerDateTime> ticker(new QCPAxisTickerDateTime);
        ticker->setDateTimeFormat(QStringLiteral("HH:mm:ss"));
        for (int track = 0; track < kTracks; ++track) {
            auto *rect = new QCPAxisRect(&m_plot);
            m_plot.plotLayout()->addElement(track, 0, rect);
            // The first track gets twice the height of each other track.
            m_plot.plotLayout()->setRowStretchFactor(track, track == 0 ? 2 : 1);
            rect->axis(QCPAxis::atBottom)->setTicker(ticker);
            rect->axis(QCPAxis::atLeft)->setRange(track == 0 ? QCPRange(0, 100) : QCPRange(-0.2, 1.2));
            m_rects[size_t(track)] = rect;
        }
        for (int k = 0; k < kSeries; ++k) {
            QCPAxisRect *rect = m_rects[size_t(trackOf(k))];
            auto *graph = m_plot.addGraph(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft));
            // Hues step by 37 degrees and wrap: series 10 gets (370 % 360) = 10.
            graph->setPen(QPen(QColor::fromHsv((k * 37) % 360, 220, 200)));
            // Series from kAnalogSeries upward are drawn step-left, the others as plain lines.
            graph->setLineStyle(k >= kAnalogSeries ? QCPGraph::lsStepLeft : QCPGraph::lsLine);
            graph->setAdaptiveSampling(true);
            m_graphs[size_t(k)] = graph;
        }
    }

    QString name() const override { return QStringLiteral("QCustomPlot 2.1 (QCPGraph)"); }
    QString key() const override { return QStringLiteral("qcustomplot"); }
    QWidget *widget() override { return &m_plot; }

    void fill(qint64 endMs) override
    {
        for (int k = 0; k < kSeries; ++k) {
            QVector<QCPGraphData> data;
            data.reserve(kPoints);
            // Counting i down makes the keys ascend; the oldest key is endMs -
            // (kPoints-1)*kTickMs.
            for (int i = kPoints - 1; i >= 0; --i) {
                const qint64 t = endMs - qint64(i) * kTickMs;
                data.append(QCPGraphData(double(t) / 1000.0, sampleOf(k, t)));
            }
            // The second argument tells QCustomPlot the data is already sorted, so set skips
            // sorting.
            m_graphs[size_t(k)]->data()->set(data, true);
        }
        setRange(endMs);
    }

    void append(qint64 ms) override
    {
        const double key = double(ms) / 1000.0;
        // Keys below this are removed, so each graph keeps its last kPoints samples after the new
        // one is added.
        const double oldest = double(ms - qint64(kPoints - 1) * kTickMs) / 1000.0;
        for (int k = 0; k < kSeries; ++k) {
            QCPGraph *graph = m_graphs[size_t(k)];
            graph->addData(key, sampleOf(k, ms));
            graph->data()->removeBefore(oldest);
        }
        setRange(ms);
    }

    void redraw() override { m_plot.replot(QCustomPlot::rpImmediateRefresh); }

private:
    void setRange(qint64 lastMs)
    {
        // The range spans kPoints ticks, one tick wider than the kPoints-1 spacing between the
        // oldest and newest sample.
        const QCPRange range(double(lastMs - qint64(kPoints) * kTickMs) / 1000.0, double(lastMs) / 1000.0);
        for (QCPAxisRect *rect : m_rects)
            rect->axis(QCPAxis::atBottom)->setRange(range);
    }

    QCustomPlot m_plot;
    std::array<QCPAxisRect *, kTracks> m_rects{};
    std::array<QCPGraph *, kSeries> m_graphs{};
};

} // namespace

std::unique_ptr<Candidate> makeQCustomPlotCandidate()
{
    return std::make_unique<QCustomPlotCandidate>();
}

} // namespace bench
