/*
 * Presents the Scope window's TrendChart, shown through a StripChart view, as a bench Candidate.
 * The constructor sizes the buffer and time span and styles each series. fill and append feed
 * samples through addPoint and then move the current time, and redraw paints synchronously.
 */
#include "scope_bench_candidates.h"

#include "scope/trend_chart.h"
#include "scope_ui/strip_chart.h"

namespace bench
{

namespace
{

// The chart of the Scope window on the same load: the sampler's work per
// tick is one addPoint per series and the current time.
class ScopeWindowCandidate : public Candidate
{
public:
    ScopeWindowCandidate() : m_view(m_chart)
    {
        m_chart.setBufferSize(kPoints);
        // The span covers the whole buffer: 10000 points × 100 ms = 1,000,000 ms ≈ 0.01157 days.
        m_chart.setXSpanDays(double(kPoints) * kTickMs / 86400000.0);
        for (int k = 0; k < kSeries; ++k) {
            m_chart.setSeriesName(k, QStringLiteral("series %1").arg(k));
            m_chart.setSeriesTrack(k, trackOf(k));
            if (k >= kAnalogSeries)
                m_chart.setSeriesDrawing(k, 1, 2);
            // Hues step by 37 degrees; the mask keeps only the RGB bits.
            m_chart.setSeriesColor(k, QColor::fromHsv((k * 37) % 360, 220, 200).rgb() & 0xFFFFFFu);
        }
    }

    QString name() const override { return QStringLiteral("Scope window strip chart"); }
    QString key() const override { return QStringLiteral("window"); }
    QWidget *widget() override { return &m_view; }

    void fill(qint64 endMs) override
    {
        // Oldest first: t runs from endMs − 999,900 up to endMs.
        for (int i = kPoints - 1; i >= 0; --i) {
            const qint64 t = endMs - qint64(i) * kTickMs;
            for (int k = 0; k < kSeries; ++k)
                m_chart.addPoint(k, t, sampleOf(k, t));
        }
        m_chart.setCurrentTime(endMs);
    }

    void append(qint64 ms) override
    {
        for (int k = 0; k < kSeries; ++k)
            m_chart.addPoint(k, ms, sampleOf(k, ms));
        m_chart.setCurrentTime(ms);
    }

    void redraw() override { m_view.repaint(); }

private:
    // Declared before m_view, so it exists when m_view's constructor takes it.
    ondrix::TrendChart m_chart;
    ondrix::StripChart m_view;
};

} // namespace

std::unique_ptr<Candidate> makeScopeWindowCandidate()
{
    return std::make_unique<ScopeWindowCandidate>();
}

} // namespace bench
